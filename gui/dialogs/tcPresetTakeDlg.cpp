#include "dialogs/tcPresetTakeDlg.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <utility>

tcPresetTakeDlg::tcPresetTakeDlg(QWidget* parent, const std::array<tsPresetSummary, 80>& summaries, QString file_folder)
    : QDialog(parent), m_list(new QListWidget(this)), m_folder(std::move(file_folder)) {
    setWindowTitle(QStringLiteral("Take Preset"));
    for (int n = 0; n < 80; ++n) {
        const tsPresetSummary& s = summaries[static_cast<size_t>(n)];
        if (!s.in_use) continue;
        auto* item =
            new QListWidgetItem(QString::asprintf("%03d  ", n + 1) + QString::fromStdString(s.name_text()), m_list);
        item->setData(Qt::UserRole, n);
    }
    auto* box = new QVBoxLayout(this);
    box->addWidget(m_list);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(QStringLiteral("Take"), QDialogButtonBox::AcceptRole);
    QPushButton* from_file = buttons->addButton(QStringLiteral("From File..."), QDialogButtonBox::ActionRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    box->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &tcPresetTakeDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &tcPresetTakeDlg::reject);
    connect(from_file, &QPushButton::clicked, this, &tcPresetTakeDlg::choose_file);
    connect(m_list, &QListWidget::itemDoubleClicked, this, &tcPresetTakeDlg::accept);
    if (m_list->count() > 0) m_list->setCurrentRow(0);
    resize(320, 420);
}

void tcPresetTakeDlg::accept() {
    QListWidgetItem* item = m_list->currentItem();
    if (!item) return;
    m_number = item->data(Qt::UserRole).toInt();
    m_file.clear();
    QDialog::accept();
}

void tcPresetTakeDlg::choose_file() {
    const QString path =
        QFileDialog::getOpenFileName(this, QStringLiteral("Take Preset"), m_folder, QStringLiteral("Presets (*.zp90)"));
    if (path.isEmpty()) return;
    m_file = path;
    m_number = -1;
    QDialog::accept();
}
