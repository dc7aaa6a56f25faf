/*
 * Shows the change history read through tcHistoryAccess, newest first, filtered by parameter text
 * and source, and offers undo, set-back and CSV export for the selected row. refresh reloads all
 * records into m_all and calls show_filtered, which rebuilds m_shown and the table from it. Table
 * rows index m_shown, which is how selected() maps a selection back to a record. Each change made
 * through m_access is followed by refresh, and the export writes exactly the shown records, oldest
 * first.
 */
#include "dialogs/tcHistoryDlg.h"

#include "history/tcHistoryLog.h"
#include "util/tcAtomicFile.h"

#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// COL_COUNT is both the table's column count and the size of each row's cell array.
enum { COL_TIME, COL_SOURCE, COL_PARAM, COL_OLD, COL_NEW, COL_COUNT };

QString text_of(const std::string& s) { return QString::fromStdString(s); }

} // namespace

tcHistoryDlg::tcHistoryDlg(tcHistoryAccess& access, QWidget* parent) : QDialog(parent), m_access(access) {
    setWindowTitle(QStringLiteral("History - %1").arg(access.device()));
    auto* layout = new QVBoxLayout(this);
    auto* filters = new QHBoxLayout;
    filters->addWidget(new QLabel(QStringLiteral("Parameter:")));
    m_param = new QLineEdit;
    m_param->setPlaceholderText(QStringLiteral("all"));
    m_param->setClearButtonEnabled(true);
    filters->addWidget(m_param, 1);
    filters->addWidget(new QLabel(QStringLiteral("Source:")));
    m_source = new QComboBox;
    // Item data of -1 means no source filter; the other items carry the enum value, which is used
    // as a bit index.
    m_source->addItem(QStringLiteral("All"), -1);
    // Adds one item per source value from 0 through COMMAND_LINE, so the enum values must be
    // contiguous.
    for (int s = 0; s <= static_cast<int>(teHistorySource::COMMAND_LINE); ++s)
        m_source->addItem(QString::fromLatin1(history_source_text(static_cast<teHistorySource>(s))), s);
    filters->addWidget(m_source);
    layout->addLayout(filters);

    m_table = new QTableWidget(0, COL_COUNT);
    m_table->setHorizontalHeaderLabels({QStringLiteral("Time"), QStringLiteral("Source"), QStringLiteral("Parameter"),
                                        QStringLiteral("Old"), QStringLiteral("New")});
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_table, 1);
    m_status = new QLabel;
    layout->addWidget(m_status);

    auto* buttons = new QHBoxLayout;
    m_undo = new QPushButton(QStringLiteral("Undo"));
    m_set_back = new QPushButton(QStringLiteral("Set Back..."));
    auto* export_button = new QPushButton(QStringLiteral("Export CSV..."));
    auto* refresh_button = new QPushButton(QStringLiteral("Refresh"));
    auto* close = new QPushButton(QStringLiteral("Close"));
    for (QPushButton* b : {m_undo, m_set_back, export_button, refresh_button}) buttons->addWidget(b);
    buttons->addStretch(1);
    buttons->addWidget(close);
    layout->addLayout(buttons);

    connect(m_param, &QLineEdit::textChanged, this, &tcHistoryDlg::show_filtered);
    connect(m_source, QOverload<int>::of(&QComboBox::currentIndexChanged), this, &tcHistoryDlg::show_filtered);
    connect(m_table, &QTableWidget::itemSelectionChanged, this, &tcHistoryDlg::update_buttons);
    connect(m_undo, &QPushButton::clicked, this, &tcHistoryDlg::on_undo);
    connect(m_set_back, &QPushButton::clicked, this, &tcHistoryDlg::on_set_back);
    connect(export_button, &QPushButton::clicked, this, &tcHistoryDlg::on_export);
    connect(refresh_button, &QPushButton::clicked, this, &tcHistoryDlg::refresh);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    resize(860, 600);
    refresh();
}

void tcHistoryDlg::refresh() {
    QString why;
    m_all.clear();
    // On a read error the reason stays in the status line, and whatever m_all holds is still
    // shown.
    if (m_access.read(m_all, why) != 0)
        m_status->setText(QStringLiteral("The history could not be read: ") + why);
    else
        m_status->clear();
    show_filtered();
}

void tcHistoryDlg::show_filtered() {
    tsHistoryFilter filter;
    filter.param = m_param->text().trimmed().toStdString();
    const int source = m_source->currentData().toInt();
    // Example: source 3 gives the mask 0b1000; with All selected the filter keeps its default
    // sources.
    if (source >= 0) filter.sources = 1u << source;
    // The parameter filter also finds part of a name.
    const QString part = m_param->text().trimmed();
    m_shown.clear();
    // m_all is walked from its end, so its last record becomes the first row.
    for (auto it = m_all.rbegin(); it != m_all.rend(); ++it) {
        // This copy, with the parameter cleared, applies every filter except the parameter text.
        tsHistoryFilter f = filter;
        f.param.clear();
        if (!f.matches(*it)) continue;
        // With text entered, a record is kept if the full filter matches or if its display or
        // parameter name contains the text in any case; "gain" finds "Input Gain", for example.
        if (!part.isEmpty() && !filter.matches(*it) && !text_of(it->display_name).contains(part, Qt::CaseInsensitive) &&
            !text_of(it->param_name).contains(part, Qt::CaseInsensitive))
            continue;
        m_shown.push_back(*it);
    }
    m_table->setRowCount(static_cast<int>(m_shown.size()));
    for (int row = 0; row < static_cast<int>(m_shown.size()); ++row) {
        const tsHistoryRecord& r = m_shown[static_cast<size_t>(row)];
        // To the second; the cell's tip has the full time with its offset.
        const QString cells[COL_COUNT] = {text_of(r.time_text).left(19).replace(QLatin1Char('T'), QLatin1Char(' ')),
                                          QString::fromLatin1(history_source_text(r.source)), text_of(r.display_name),
                                          text_of(r.old_text), text_of(r.new_text)};
        for (int c = 0; c < COL_COUNT; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            if (c == COL_PARAM) item->setToolTip(text_of(r.param_name));
            if (c == COL_TIME) item->setToolTip(text_of(r.time_text));
            m_table->setItem(row, c, item);
        }
    }
    m_table->resizeColumnsToContents();
    // Only an empty status or an earlier count is overwritten, so a read error stays visible.
    if (m_status->text().isEmpty() || m_status->text().startsWith(QStringLiteral("Records")))
        m_status->setText(QStringLiteral("Records: %1 of %2").arg(m_shown.size()).arg(m_all.size()));
    update_buttons();
}

const tsHistoryRecord* tcHistoryDlg::selected() const {
    const QList<QTableWidgetItem*> items = m_table->selectedItems();
    if (items.isEmpty()) return nullptr;
    const int row = items.front()->row();
    // Guards against a selection that no longer matches m_shown.
    return row >= 0 && row < static_cast<int>(m_shown.size()) ? &m_shown[static_cast<size_t>(row)] : nullptr;
}

void tcHistoryDlg::update_buttons() {
    const tsHistoryRecord* r = selected();
    // Undo is offered only for sources that this program's own actions write, with a nonzero step
    // that the access object agrees it can undo.
    const bool ours = r && (r->source == teHistorySource::THIS_WINDOW || r->source == teHistorySource::TAKE ||
                            r->source == teHistorySource::QUICK_SAVE || r->source == teHistorySource::RESTORE);
    m_undo->setEnabled(ours && r->step != 0 && m_access.can_undo_step(r->step));
    // A hidden old value cannot be written back.
    m_set_back->setEnabled(r != nullptr && r->old_text != "(hidden)");
}

void tcHistoryDlg::on_undo() {
    const tsHistoryRecord* r = selected();
    if (!r) return;
    // r points into m_shown, which refresh rebuilds, so it is used before the refresh.
    m_access.undo_step(r->step);
    refresh();
}

void tcHistoryDlg::on_set_back() {
    const tsHistoryRecord* r = selected();
    if (!r) return;
    // Copied before the question box, because anything that rebuilt m_shown while the box was open
    // would leave r dangling.
    const tsHistoryRecord record = *r;
    const QString question = QStringLiteral("Set %1 back from %2 to %3?")
                                 .arg(text_of(record.display_name), text_of(record.new_text), text_of(record.old_text));
    if (QMessageBox::question(this, QStringLiteral("Set Back"), question, QMessageBox::Yes | QMessageBox::No,
                              QMessageBox::No) != QMessageBox::Yes)
        return;
    m_access.set_back(record);
    refresh();
}

int tcHistoryDlg::export_csv(const QString& path, QString& why) const {
    std::string text = csv_line(history_header());
    // m_shown is newest first; walking it in reverse writes the file oldest first.
    for (auto it = m_shown.rbegin(); it != m_shown.rend(); ++it) text += csv_line(history_row(*it));
    if (atomic_write_file(path.toStdString(), text.data(), text.size()) != 0) {
        why = QStringLiteral("cannot write ") + path;
        return -1;
    }
    return 0;
}

void tcHistoryDlg::on_export() {
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Export History"),
                                                      m_access.device() + QStringLiteral(" history.csv"),
                                                      QStringLiteral("CSV files (*.csv)"));
    // An empty path means the user cancelled the save dialog.
    if (path.isEmpty()) return;
    QString why;
    if (export_csv(path, why) != 0) QMessageBox::warning(this, QStringLiteral("Export History"), why);
}
