/*
 * Builds two read-only preset dialogs. CPresetsViewDlg fills a flat tree widget with one item per
 * row of strings, under the given column headings. tcPresetsDiffDlg parses tab-separated
 * difference lines into a three-column table. It marks differing rows with bold text, a tinted
 * background and a sign, and stores the differ flag in each item's user data. A checkbox reads
 * that flag back to hide matching rows. Both dialogs delete themselves when closed, so a caller
 * must not keep their pointers past that.
 */
#include "dialogs/CPresetsViewDlg.h"
#include "dialogs/tcDialogTitles.h"

#include <QDialogButtonBox>
#include <QTableWidget>
#include <QLabel>
#include <QHBoxLayout>
#include <QCheckBox>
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
    // The items never get children, so with no root decoration the tree reads as a plain table.
    m_table->setRootIsDecorated(false);
    m_table->setAlternatingRowColors(true);
    QFont mono(QStringLiteral("Monospace"));
    mono.setStyleHint(QFont::TypeWriter);
    for (const std::vector<std::string>& row : rows) {
        auto* item = new QTreeWidgetItem(m_table);
        for (size_t k = 0; k < row.size(); ++k) {
            item->setText(static_cast<int>(k), QString::fromStdString(row[k]));
            // Only the first column keeps the default font. Later columns use a fixed-width face,
            // with TypeWriter as the fallback hint, so values line up.
            if (k > 0) item->setFont(static_cast<int>(k), mono);
        }
    }
    // Runs after all items exist, so each column is measured against its real contents.
    for (int c = 0; c < heads.size(); ++c) m_table->resizeColumnToContents(c);
    layout->addWidget(m_table);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    layout->addWidget(buttons);
    // More than two columns gets the wide size. For example, three headings give 900×520 and two
    // give 420×520.
    resize(heads.size() > 2 ? 900 : 420, 520);
}

tcPresetsDiffDlg::tcPresetsDiffDlg(QWidget* parent, const QStringList& lines)
    : QDialog(parent), m_table(new QTableWidget(this)),
      m_only(new QCheckBox(QStringLiteral("Show only differences"), this)), m_count(new QLabel(this)) {
    setWindowTitle(QLatin1String(dialog_title::PRESET_DIFFERENCE));
    setAttribute(Qt::WA_DeleteOnClose);
    // Each line: a two-character marker ("**" where the sides differ), the
    // label after a blank, then an empty field and the two values.
    struct tsRow {
        bool differs;
        QString label, a, b;
    };
    QList<tsRow> rows;
    for (const QString& line : lines) {
        const QStringList f = line.split(QLatin1Char('\t'));
        // A line is dropped if it has fewer than four tab fields or is too short to hold the
        // marker and blank. The second field is never read.
        if (f.size() < 4 || line.size() < 3) continue;
        // For example, "** Gain\t\t3.0\t4.5" splits into four fields. That gives differs = true,
        // label "Gain" (text after the first three characters), a "3.0" and b "4.5".
        rows.push_back({line.startsWith(QLatin1String("**")), f[0].mid(3).trimmed(), f[2].trimmed(), f[3].trimmed()});
    }
    QString name_a = QStringLiteral("Preset A"), name_b = QStringLiteral("Preset B");
    // A leading "Name" row supplies the value-column headings. Empty names keep the defaults, and
    // the row itself stays in the table.
    if (!rows.isEmpty() && rows.first().label == QLatin1String("Name")) {
        if (!rows.first().a.isEmpty()) name_a = rows.first().a;
        if (!rows.first().b.isEmpty()) name_b = rows.first().b;
        // Identical names get side suffixes so the two headings can still be told apart, e.g.
        // "Live (A)" and "Live (B)".
        if (name_a == name_b) {
            name_a += QStringLiteral(" (A)");
            name_b += QStringLiteral(" (B)");
        }
    }
    m_table->setColumnCount(3);
    m_table->setHorizontalHeaderLabels({QStringLiteral("Parameter"), name_a, name_b});
    m_table->horizontalHeaderItem(1)->setToolTip(QStringLiteral("The first preset"));
    m_table->horizontalHeaderItem(2)->setToolTip(QStringLiteral("The second preset"));
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setRowCount(static_cast<int>(rows.size()));
    // Differing rows: bold, on the palette's selection colour faded, and a
    // mark in the first column, so they stand out in every skin and in
    // print-outs of the screen alike.
    QColor mark = palette().color(QPalette::Highlight);
    // An alpha of 70 out of 255 keeps the highlight colour light enough for the text to stay
    // readable.
    mark.setAlpha(70);
    int differing = 0;
    for (int r = 0; r < rows.size(); ++r) {
        const tsRow& row = rows[r];
        const QString texts[3] = {(row.differs ? QStringLiteral("\u2260 ") : QStringLiteral("   ")) + row.label, row.a,
                                  row.b};
        for (int c = 0; c < 3; ++c) {
            auto* item = new QTableWidgetItem(texts[c]);
            // The flag goes on every cell. row_differs reads it back from column 0, and
            // update_rows uses that to filter.
            item->setData(Qt::UserRole, row.differs);
            if (row.differs) {
                QFont bold = item->font();
                bold.setBold(true);
                item->setFont(bold);
                item->setBackground(mark);
            }
            if (c > 0) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            m_table->setItem(r, c, item);
        }
        differing += row.differs ? 1 : 0;
    }
    m_table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_table->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    // The total counts every parsed row, including a "Name" row if there is one.
    m_count->setText(QStringLiteral("%1 of %2 rows differ").arg(differing).arg(rows.size()));

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addWidget(m_only);
    top->addStretch(1);
    top->addWidget(m_count);
    layout->addLayout(top);
    layout->addWidget(m_table);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    QPushButton* print = buttons->addButton(QStringLiteral("Print..."), QDialogButtonBox::ActionRole);
    // The dialog does not print anything itself. The button only emits sig_print for the owner to
    // handle.
    connect(print, &QPushButton::clicked, this, &tcPresetsDiffDlg::sig_print);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);
    connect(m_only, &QCheckBox::toggled, this, &tcPresetsDiffDlg::update_rows);
    layout->addWidget(buttons);
    resize(720, 560);
}

bool tcPresetsDiffDlg::row_differs(int row) const {
    const QTableWidgetItem* item = m_table->item(row, 0);
    // An out-of-range row has no item, so it reports false.
    return item && item->data(Qt::UserRole).toBool();
}

void tcPresetsDiffDlg::update_rows() {
    // When the box is unchecked, every row is shown again. When it is checked, only rows flagged
    // as differing stay visible.
    for (int r = 0; r < m_table->rowCount(); ++r) m_table->setRowHidden(r, m_only->isChecked() && !row_differs(r));
}
