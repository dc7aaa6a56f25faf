/*
 * Builds a side-by-side view of chosen parameter values across several monitor sessions. The free
 * functions supply the parameter lists and turn the units' models into one row per parameter with
 * a difference flag. tcCompareChooser shows every comparable parameter as a checkable, filterable
 * list and hands back the checked ones. tcFleetCompareDlg keeps the units and the chosen
 * parameters, and rebuilds its whole table through compare_units whenever it is built, refreshed,
 * filtered or given new parameters. Default-constructed SETTINGS and GLOBALS objects serve only as
 * catalogues of names, kinds and ids, never as sources of values.
 */
#include "fleet/tcFleetCompare.h"

#include "model/tcParamIds.h"
#include "model/tcParamText.h"
#include "model/tcSettings.h"
#include "presets/tcDeviceBackup.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Built once, on first use, and shared read-only; it is asked only for ids, names and kinds, so
// its own values never reach the table.
const SETTINGS& definitions() {
    static const SETTINGS set;
    return set;
}
const GLOBALS& global_definitions() {
    static const GLOBALS set;
    return set;
}
// Passwords, the login check value and access codes are never shown.
bool hidden(const tsCompareParam& p) {
    // Only global parameters can be hidden, so a preset-scope id is never filtered out here.
    return p.global && (global_definitions().is_secret(p.id) || backup_skips_global(p.id));
}
// Both branches are cast to the common base so the conditional has one type and returns a
// reference to the matching catalogue.
const tcParamSet& set_of(const tsCompareParam& p) {
    return p.global ? static_cast<const tcParamSet&>(global_definitions()) : definitions();
}

} // namespace

// The array order is the row order of a fresh compare dialog, and every entry is preset scope
// (global false).
std::vector<tsCompareParam> default_compare_params() {
    const uint16_t ids[] = {
        VALUE_ID_INPUT_SRC,   VALUE_ID_INPUT_ANA_GAIN, VALUE_ID_INPUT_DIG_GAIN, VALUE_ID_AGC_IN,
        VALUE_ID_COMP_IN,     VALUE_ID_COMP_DRV,       VALUE_ID_MB_IN,          VALUE_ID_MB_DRV,
        VALUE_ID_OUT_LIM_DRV, VALUE_ID_CLIP_BYPASS,    VALUE_ID_FM_EMP,         VALUE_ID_FM_PILOT,
        VALUE_ID_FM_TX1,      VALUE_ID_FM_TX2,         VALUE_ID_FM_BS412_I,     VALUE_ID_FM_BS412_L,
        VALUE_ID_DELAY,       VALUE_ID_DELAY_TIME,
    };
    std::vector<tsCompareParam> out;
    for (uint16_t id : ids) out.push_back({false, id});
    return out;
}

// Walks each catalogue from first_id through next_id until PARAM_ID_END. Hidden globals are
// dropped here, so the chooser can never list or tick them.
std::vector<tsCompareParam> all_compare_params() {
    std::vector<tsCompareParam> out;
    for (uint16_t id = definitions().first_id(); id != PARAM_ID_END; id = definitions().next_id(id))
        out.push_back({false, id});
    const GLOBALS& g = global_definitions();
    for (uint16_t id = g.first_id(); id != PARAM_ID_END; id = g.next_id(id))
        if (!hidden({true, id})) out.push_back({true, id});
    return out;
}

// The " (global)" suffix keeps a global apart from a preset parameter of the same name in the list
// and in the table.
QString compare_param_label(const tsCompareParam& p) {
    const QString name = QString::fromUtf8(set_of(p).name(p.id)).trimmed();
    return p.global ? name + QStringLiteral(" (global)") : name;
}

// Ids whose kind is PARAM_NONE or that are hidden produce no row, so a stale or secret id in
// `params` simply vanishes. Raw values are compared, not texts. For example, A=3, B offline, C=3
// gives texts "…", "offline", "…" and differs false; A=3, C=4 gives true.
std::vector<tsCompareRow> compare_units(const std::vector<tcMonitorSession*>& units,
                                        const std::vector<tsCompareParam>& params) {
    std::vector<tsCompareRow> rows;
    for (const tsCompareParam& p : params) {
        if (set_of(p).kind(p.id) == PARAM_NONE || hidden(p)) continue;
        tsCompareRow row;
        row.param = p;
        row.label = compare_param_label(p);
        bool first = true;
        uint32_t seen = 0;
        for (tcMonitorSession* s : units) {
            if (!s->online()) {
                row.texts << QStringLiteral("offline");
                continue;
            }
            tcParamModel& m = s->model();
            // Globals come from the unit's global set; everything else comes from the settings of
            // the live current slot. A null there is shown as "offline" as well.
            const tcParamSet* set =
                p.global ? static_cast<const tcParamSet*>(&m.globals()) : m.live().settings(m.live().current_slot());
            if (!set) {
                row.texts << QStringLiteral("offline");
                continue;
            }
            const uint32_t raw = set->get_raw(p.id);
            row.texts << QString::fromStdString(trimmed_text(set->current_text(p.id)));
            // Each online value is compared only with the previous online one. Equality carries
            // over from one to the next, so any mismatch anywhere in the row sets the flag, and
            // offline units neither reset nor trip it.
            if (!first && raw != seen) row.differs = true;
            seen = raw;
            first = false;
        }
        rows.push_back(row);
    }
    return rows;
}

// List item i always stands for m_all[i]. The Defaults handler and chosen() both depend on this,
// so the list must never be sorted or reordered.
tcCompareChooser::tcCompareChooser(const std::vector<tsCompareParam>& chosen, QWidget* parent)
    : QDialog(parent), m_all(all_compare_params()) {
    setWindowTitle(QStringLiteral("Compare: parameters"));
    m_filter = new QLineEdit(this);
    m_filter->setPlaceholderText(QStringLiteral("Filter"));
    m_filter->setClearButtonEnabled(true);
    m_list = new QListWidget(this);
    for (const tsCompareParam& p : m_all) {
        auto* item = new QListWidgetItem(compare_param_label(p), m_list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setToolTip(QString::fromUtf8(set_of(p).id_name(p.id)));
        // A chosen parameter that is not in m_all, such as a hidden global, has no item and drops
        // out of the selection.
        item->setCheckState(std::find(chosen.begin(), chosen.end(), p) != chosen.end() ? Qt::Checked : Qt::Unchecked);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    QPushButton* defaults = buttons->addButton(QStringLiteral("Defaults"), QDialogButtonBox::ResetRole);
    // Defaults only resets the ticks; nothing reaches the dialog's caller unless OK is pressed.
    connect(defaults, &QPushButton::clicked, this, [this] {
        const auto d = default_compare_params();
        for (int i = 0; i < m_list->count(); ++i)
            m_list->item(i)->setCheckState(
                std::find(d.begin(), d.end(), m_all[static_cast<size_t>(i)]) != d.end() ? Qt::Checked : Qt::Unchecked);
    });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_filter, &QLineEdit::textChanged, this, &tcCompareChooser::filter);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(m_filter);
    lay->addWidget(m_list, 1);
    lay->addWidget(buttons);
    resize(360, 480);
}

// An item is hidden only when both its label and its id name (the tooltip) lack the text, compared
// without case; an empty filter shows all. Hidden items keep their tick, so chosen() still returns
// them.
void tcCompareChooser::filter(const QString& text) {
    for (int i = 0; i < m_list->count(); ++i) {
        QListWidgetItem* item = m_list->item(i);
        item->setHidden(!text.isEmpty() && !item->text().contains(text, Qt::CaseInsensitive) &&
                        !item->toolTip().contains(text, Qt::CaseInsensitive));
    }
}

// The result follows m_all order, not the order in which items were ticked.
std::vector<tsCompareParam> tcCompareChooser::chosen() const {
    std::vector<tsCompareParam> out;
    for (int i = 0; i < m_list->count(); ++i)
        if (m_list->item(i)->checkState() == Qt::Checked) out.push_back(m_all[static_cast<size_t>(i)]);
    return out;
}

tcFleetCompareDlg::tcFleetCompareDlg(std::vector<tcMonitorSession*> units, QWidget* parent)
    : QDialog(parent), m_units(std::move(units)), m_params(default_compare_params()) {
    setWindowTitle(QStringLiteral("Compare"));
    // The dialog frees itself on close, so a pointer to it is only good while it is open.
    setAttribute(Qt::WA_DeleteOnClose);
    m_table = new QTableWidget(this);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->verticalHeader()->setVisible(false);
    m_table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    m_only_diff = new QCheckBox(QStringLiteral("Only differences"), this);
    m_summary = new QLabel(this);
    auto* choose_btn = new QPushButton(QStringLiteral("Parameters..."), this);
    auto* refresh_btn = new QPushButton(QStringLiteral("Refresh"), this);
    auto* close_btn = new QPushButton(QStringLiteral("Close"), this);
    connect(choose_btn, &QPushButton::clicked, this, &tcFleetCompareDlg::choose);
    connect(refresh_btn, &QPushButton::clicked, this, &tcFleetCompareDlg::refresh);
    connect(close_btn, &QPushButton::clicked, this, &QDialog::close);
    // Toggling "Only differences" reruns the whole comparison, which also picks up the latest
    // values.
    connect(m_only_diff, &QCheckBox::toggled, this, &tcFleetCompareDlg::refresh);
    auto* row = new QHBoxLayout;
    row->addWidget(choose_btn);
    row->addWidget(m_only_diff);
    row->addWidget(m_summary, 1);
    row->addWidget(refresh_btn);
    row->addWidget(close_btn);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(m_table, 1);
    lay->addLayout(row);
    refresh();
    // Width grows with the unit count and is capped: 3 units give 260 + 450 = 710; 7 units would
    // give 1310, so 1200 is used.
    resize(std::min(1200, 260 + 150 * static_cast<int>(m_units.size())), 520);
}

void tcFleetCompareDlg::set_params(const std::vector<tsCompareParam>& params) {
    m_params = params;
    refresh();
}

void tcFleetCompareDlg::choose() {
    tcCompareChooser dlg(m_params, this);
    if (dlg.exec() == QDialog::Accepted) set_params(dlg.chosen());
}

// Recomputes every row from the models, then clears the table (headers included) and fills it
// again from scratch.
void tcFleetCompareDlg::refresh() {
    const std::vector<tsCompareRow> rows = compare_units(m_units, m_params);
    QStringList head{QStringLiteral("Parameter")};
    for (tcMonitorSession* s : m_units) head << QString::fromStdString(s->device().name);
    m_table->clear();
    m_table->setColumnCount(head.size());
    m_table->setHorizontalHeaderLabels(head);
    m_table->setRowCount(0);
    int differing = 0;
    const QColor mark(0xff, 0xe0, 0x82);
    for (const tsCompareRow& r : rows) {
        // The count is taken before the "only differences" skip, so the summary covers every row
        // even while matching rows are hidden.
        differing += r.differs;
        if (m_only_diff->isChecked() && !r.differs) continue;
        const int at = m_table->rowCount();
        m_table->insertRow(at);
        auto* name = new QTableWidgetItem(r.differs ? QStringLiteral("\u2260 ") + r.label : r.label);
        name->setData(DIFFERS_ROLE, r.differs);
        if (r.differs) name->setToolTip(QStringLiteral("The values differ"));
        m_table->setItem(at, 0, name);
        // compare_units adds one text per unit in m_units order, so text c belongs under header
        // column c + 1.
        for (int c = 0; c < r.texts.size(); ++c) m_table->setItem(at, c + 1, new QTableWidgetItem(r.texts[c]));
        if (r.differs)
            for (int c = 0; c < m_table->columnCount(); ++c) {
                QTableWidgetItem* item = m_table->item(at, c);
                item->setBackground(mark);
                item->setForeground(Qt::black);
                QFont f = item->font();
                f.setBold(true);
                item->setFont(f);
            }
    }
    // The total is the number of rows built, which excludes PARAM_NONE and hidden ids and so can
    // be smaller than m_params.
    m_summary->setText(QStringLiteral("%1 of %2 parameters differ").arg(differing).arg(rows.size()));
}
