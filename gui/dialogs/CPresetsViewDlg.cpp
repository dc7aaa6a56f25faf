#include "dialogs/CPresetsViewDlg.h"
#include "dialogs/tcDialogTitles.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

CPresetsViewDlg::CPresetsViewDlg(QWidget* parent, const std::vector<std::string>& columns,
                                 const std::vector<std::vector<std::string>>& rows)
    : QDialog(parent), m_table(new QTreeWidget(this)) {
    setWindowTitle(QLatin1String(dialog_title::PRESET_VIEW));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    QStringList heads;
    for (const std::string& c : columns) heads << QString::fromStdString(c);
    m_table->setColumnCount(heads.size());
    m_table->setHeaderLabels(heads);
    m_table->setRootIsDecorated(false);
    m_table->setAlternatingRowColors(true);
    QFont mono(QStringLiteral("Monospace"));
    mono.setStyleHint(QFont::TypeWriter);
    for (const std::vector<std::string>& row : rows) {
        auto* item = new QTreeWidgetItem(m_table);
        for (size_t k = 0; k < row.size(); ++k) {
            item->setText(static_cast<int>(k), QString::fromStdString(row[k]));
            if (k > 0) item->setFont(static_cast<int>(k), mono);
        }
    }
    for (int c = 0; c < heads.size(); ++c) m_table->resizeColumnToContents(c);
    layout->addWidget(m_table);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    layout->addWidget(buttons);
    resize(heads.size() > 2 ? 900 : 420, 520);
}

tcPresetsDiffDlg::tcPresetsDiffDlg(QWidget* parent, const QStringList& lines)
    : QDialog(parent), m_text(new QPlainTextEdit(this)) {
    setWindowTitle(QLatin1String(dialog_title::PRESET_DIFFERENCE));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    m_text->setReadOnly(true);
    m_text->setLineWrapMode(QPlainTextEdit::NoWrap);
    QFont mono(QStringLiteral("Monospace"));
    mono.setStyleHint(QFont::TypeWriter);
    m_text->setFont(mono);
    m_text->setTabStopDistance(QFontMetricsF(mono).horizontalAdvance(' ') * 12);
    m_text->setPlainText(lines.join('\n'));
    layout->addWidget(m_text);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    QPushButton* print = buttons->addButton(QStringLiteral("Print..."), QDialogButtonBox::ActionRole);
    connect(print, &QPushButton::clicked, this, &tcPresetsDiffDlg::sig_print);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    layout->addWidget(buttons);
    resize(640, 520);
}
