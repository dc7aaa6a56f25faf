/*
 * Lists the units a locator client has found and sends change requests to them. Every locator
 * signal, refresh, ping and clear ends in populate_ping_reply_table. That method rereads all
 * entries, keyed by an address and a 32-bit value, and restores the selection by key. It then
 * refreshes the detail table and the button states. The edit buttons take the Value and Detail
 * name fields, copy each selected unit's current info, apply one change and send it through
 * send_to_selected. The network interface is read and written only through the tsNicAccess
 * callbacks.
 */
#include "dialogs/tcApLocatorManageDlg.h"
#include "dialogs/tcDialogTitles.h"

#include "appcore/tcApLocatorClient.h"
#include "locator/tcLocatorTable.h"
#include "dialogs/tcNICSelectDlg.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

using namespace IddTlnkLocator;

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// Returns an empty cell when the unit reported no MAC. Otherwise it gives six uppercase hex bytes,
// e.g. 00:1A:2B:3C:4D:5E.
QString mac_text(const tsDevInfo& i) {
    if (!i.has_mac) return QString();
    return QString::asprintf("%02X:%02X:%02X:%02X:%02X:%02X", i.mac[0], i.mac[1], i.mac[2], i.mac[3], i.mac[4],
                             i.mac[5]);
}

// Leaves the cell empty when the unit did not report that field.
QString addr_text(bool has, uint32_t v) { return has ? q(ipv4_text(v)) : QString(); }

} // namespace

// These are the headings after the leading CRC column, so the reply table has 15 columns in all.
const char* const tcApLocatorManageDlg::COLUMNS[14] = {"MAC Addr",   "IP Addr",    "Netmask",   "Gateway", "Host Data",
                                                       "Location",   "Category",   "Vendor",    "Product", "Component",
                                                       "SW Version", "HW Version", "Server IP", "Reboot"};

tcApLocatorManageDlg::tcApLocatorManageDlg(tcApLocatorClient& locator, tsNicAccess nic, QWidget* parent)
    : QDialog(parent), m_locator(locator), m_nic_access(std::move(nic)) {
    setWindowTitle(QLatin1String(dialog_title::LOCATOR_MANAGE));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(980, 560);
    // The default asks Yes/No with No preselected. The member can be replaced, and
    // slot_button_req_reboot skips the question when it is empty.
    confirm_reboot = [](QWidget* p, const QString& unit) {
        return QMessageBox::question(p, QStringLiteral("Reboot"), QStringLiteral("Reboot the device at %1?").arg(unit),
                                     QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes;
    };
    auto* layout = new QVBoxLayout(this);

    auto* nic_row = new QHBoxLayout;
    nic_row->addWidget(new QLabel(QStringLiteral("Network Interface:"), this));
    m_nic = new QLabel(this);
    // The label uses rich text because show_nic writes coloured markers into it.
    m_nic->setTextFormat(Qt::RichText);
    nic_row->addWidget(m_nic);
    auto* nic_button = new QPushButton(QStringLiteral("Select NIC..."), this);
    nic_row->addWidget(nic_button);
    nic_row->addStretch();
    auto* ping = new QPushButton(QStringLiteral("Ping"), this);
    ping->setToolTip(QStringLiteral("Ask every unit on the network to report itself."));
    auto* clear = new QPushButton(QStringLiteral("Clear"), this);
    nic_row->addWidget(ping);
    nic_row->addWidget(clear);
    layout->addLayout(nic_row);

    m_replies = new QTableWidget(0, 15, this);
    QStringList labels{QStringLiteral("CRC")};
    for (const char* c : COLUMNS) labels << QString::fromLatin1(c);
    m_replies->setHorizontalHeaderLabels(labels);
    m_replies->verticalHeader()->hide();
    m_replies->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_replies->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_replies->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_replies->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    layout->addWidget(m_replies, 3);

    auto* lower = new QHBoxLayout;
    m_details = new QTableWidget(0, 2, this);
    m_details->setHorizontalHeaderLabels({QStringLiteral("Name"), QStringLiteral("Value")});
    m_details->verticalHeader()->hide();
    m_details->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_details->setSelectionMode(QAbstractItemView::SingleSelection);
    m_details->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_details->horizontalHeader()->setStretchLastSection(true);
    lower->addWidget(m_details, 2);

    auto* edits = new QVBoxLayout;
    auto* form = new QFormLayout;
    m_value = new QLineEdit(this);
    m_detail_name = new QLineEdit(this);
    form->addRow(QStringLiteral("Value:"), m_value);
    form->addRow(QStringLiteral("Detail name:"), m_detail_name);
    edits->addLayout(form);
    auto* grid = new QGridLayout;
    struct {
        const char* text;
        const char* tip;
        void (tcApLocatorManageDlg::*slot)();
    } actions[] = {
        {"Set Host Data", "Set the Host Data field on all selected entries.",
         &tcApLocatorManageDlg::slot_button_set_data},
        {"Set Name", "Set the Name on all selected entries", &tcApLocatorManageDlg::slot_button_set_name},
        {"Set Location", "Set the Location on all selected entries", &tcApLocatorManageDlg::slot_button_set_location},
        {"Set Detail", "Set the value for a detail entry with the specific Name.",
         &tcApLocatorManageDlg::slot_button_set_detail},
        {"Set IP Addr", "Set the IP address of the device", &tcApLocatorManageDlg::slot_button_set_ipaddr},
        {"Set Netmask", "Set the IP netmask of the device", &tcApLocatorManageDlg::slot_button_set_netmask},
        {"Set Gateway", "Set the IP gateway of the device", &tcApLocatorManageDlg::slot_button_set_gateway},
        {"Reboot", "Request a reboot of the device.", &tcApLocatorManageDlg::slot_button_req_reboot},
    };
    int n = 0;
    for (const auto& a : actions) {
        auto* b = new QPushButton(QString::fromLatin1(a.text), this);
        b->setToolTip(QString::fromLatin1(a.tip));
        // Buttons are laid out four per row at (n / 4, n % 4). For example, the fifth action (n =
        // 4) goes to row 1, column 0.
        grid->addWidget(b, n / 4, n % 4);
        connect(b, &QPushButton::clicked, this, a.slot);
        ++n;
    }
    edits->addLayout(grid);
    m_status = new QLabel(this);
    edits->addWidget(m_status);
    edits->addStretch();
    auto* close_row = new QHBoxLayout;
    close_row->addStretch();
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close_row->addWidget(close);
    edits->addLayout(close_row);
    lower->addLayout(edits, 3);
    layout->addLayout(lower, 2);

    connect(ping, &QPushButton::clicked, this, &tcApLocatorManageDlg::slot_button_ping);
    connect(clear, &QPushButton::clicked, this, &tcApLocatorManageDlg::slot_button_clear);
    connect(nic_button, &QPushButton::clicked, this, &tcApLocatorManageDlg::slot_button_select_nic);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_replies, &QTableWidget::itemSelectionChanged, this, &tcApLocatorManageDlg::slot_replies_selectionChanged);
    connect(m_details, &QTableWidget::itemSelectionChanged, this, &tcApLocatorManageDlg::slot_details_selectionChanged);
    // Queued connections make the locator's signals run these slots later from the dialog's event
    // loop, not inside the emitting call.
    const auto qc = Qt::QueuedConnection;
    connect(&m_locator, &tcApLocatorClient::sig_add_dev_info, this, &tcApLocatorManageDlg::slot_add_dev_info, qc);
    connect(&m_locator, &tcApLocatorClient::sig_del_dev_info, this, &tcApLocatorManageDlg::slot_del_dev_info, qc);
    connect(&m_locator, &tcApLocatorClient::sig_rep_dev_info, this, &tcApLocatorManageDlg::slot_rep_dev_info, qc);
    // Starts with no restart marker. The marker is only added after a NIC is chosen here.
    show_nic(false);
    slot_refresh();
}

QPushButton* tcApLocatorManageDlg::button(const QString& text) const {
    // Finds a button by its exact label. update_buttons depends on these texts matching the
    // actions table word for word.
    for (auto* b : findChildren<QPushButton*>())
        if (b->text() == text) return b;
    return nullptr;
}

void tcApLocatorManageDlg::show_nic(bool changed) {
    // A missing getter is treated the same as no interface selected.
    const QString addr = m_nic_access.get ? m_nic_access.get() : QString();
    // The address is escaped because the label renders rich text.
    QString text = addr.isEmpty() ? QStringLiteral("<font color='red'>not selected</font>") : addr.toHtmlEscaped();
    if (changed) text += QStringLiteral("&nbsp;&nbsp;<font color='red'>Restart App</font>");
    m_nic->setText(text);
}

void tcApLocatorManageDlg::slot_refresh() { populate_ping_reply_table(); }
// The signal arguments are ignored. Any change rebuilds the whole table.
void tcApLocatorManageDlg::slot_add_dev_info(quint32, quint32) { populate_ping_reply_table(); }
void tcApLocatorManageDlg::slot_del_dev_info(quint32, quint32) { populate_ping_reply_table(); }
void tcApLocatorManageDlg::slot_rep_dev_info(quint32, quint32, quint32) { populate_ping_reply_table(); }
void tcApLocatorManageDlg::slot_get_dev_infos() { populate_ping_reply_table(); }

void tcApLocatorManageDlg::slot_button_ping() {
    // A nonpositive result from query() only sets the status message. The table is refreshed
    // either way.
    if (m_locator.query() <= 0) m_status->setText(QStringLiteral("The locator is not open."));
    populate_ping_reply_table();
}

void tcApLocatorManageDlg::slot_button_clear() {
    m_locator.clear();
    populate_ping_reply_table();
}

void tcApLocatorManageDlg::populate_ping_reply_table() {
    // This must be read before m_keys is replaced, because selected_keys maps row numbers through
    // m_keys.
    const auto keep = selected_keys();
    m_keys = m_locator.dev_infos();
    // Signals are blocked so that reselecting rows does not rebuild the details once per row.
    // populate_details and update_buttons run once at the end.
    m_replies->blockSignals(true);
    m_replies->clearSelection();
    m_replies->setRowCount(static_cast<int>(m_keys.size()));
    for (size_t r = 0; r < m_keys.size(); ++r) {
        tsDevInfo i;
        m_locator.dev_info(m_keys[r].first, m_keys[r].second, i);
        // The CRC column shows the key's second value as eight hex digits. The IP column starts
        // with the key's first value.
        QStringList cells{QString::asprintf("%08X", m_keys[r].second), mac_text(i), q(ipv4_text(m_keys[r].first)),
                          addr_text(i.has_netmask, i.netmask), addr_text(i.has_gateway, i.gateway)};
        // The text slots fill the columns from "Host Data" onward, in slot order.
        for (unsigned s = 0; s < TEXT_SLOTS; ++s) cells << q(i.text[s]);
        cells << (i.reboot ? QStringLiteral("Yes") : QStringLiteral("No"));
        for (int c = 0; c < cells.size(); ++c)
            m_replies->setItem(static_cast<int>(r), c, new QTableWidgetItem(cells[c]));
        // The unit's own address entry, when it reports one, is what "IP Addr" shows.
        if (i.has_ipaddr) m_replies->item(static_cast<int>(r), 2)->setText(q(ipv4_text(i.ipaddr)));
        // Rows are reselected by key, so a unit keeps its selection even if its row index moves.
        for (const auto& k : keep)
            if (k == m_keys[r]) m_replies->selectRow(static_cast<int>(r));
    }
    m_replies->blockSignals(false);
    populate_details();
    update_buttons();
}

std::vector<std::pair<quint32, quint32>> tcApLocatorManageDlg::selected_keys() const {
    std::vector<std::pair<quint32, quint32>> out;
    if (!m_replies->selectionModel()) return out;
    // Rows outside m_keys are skipped.
    for (const auto& idx : m_replies->selectionModel()->selectedRows())
        if (idx.row() >= 0 && static_cast<size_t>(idx.row()) < m_keys.size())
            out.push_back(m_keys[static_cast<size_t>(idx.row())]);
    return out;
}

void tcApLocatorManageDlg::slot_replies_selectionChanged() {
    populate_details();
    update_buttons();
}

void tcApLocatorManageDlg::populate_details() {
    const auto keys = selected_keys();
    m_details->setRowCount(0);
    // Details are shown only when exactly one unit is selected. Otherwise the table stays empty.
    if (keys.size() != 1) return;
    tsDevInfo i;
    // If the unit is no longer known, the details stay empty.
    if (!m_locator.dev_info(keys[0].first, keys[0].second, i)) return;
    m_details->setRowCount(static_cast<int>(i.pairs.size()));
    for (size_t r = 0; r < i.pairs.size(); ++r) {
        m_details->setItem(static_cast<int>(r), 0, new QTableWidgetItem(q(i.pairs[r].name)));
        m_details->setItem(static_cast<int>(r), 1, new QTableWidgetItem(q(i.pairs[r].value)));
    }
}

void tcApLocatorManageDlg::slot_details_selectionChanged() {
    const auto rows = m_details->selectionModel()->selectedRows();
    if (rows.isEmpty()) return;
    // Copies the chosen pair into the edit fields, so Set Detail rewrites that entry.
    m_detail_name->setText(m_details->item(rows.first().row(), 0)->text());
    m_value->setText(m_details->item(rows.first().row(), 1)->text());
}

void tcApLocatorManageDlg::update_buttons() {
    const size_t n = selected_keys().size();
    // Text and detail edits apply to any number of selected units. Address changes and reboot need
    // exactly one.
    for (const char* t : {"Set Host Data", "Set Name", "Set Location", "Set Detail"})
        if (auto* b = button(QString::fromLatin1(t))) b->setEnabled(n >= 1);
    for (const char* t : {"Set IP Addr", "Set Netmask", "Set Gateway", "Reboot"})
        if (auto* b = button(QString::fromLatin1(t))) b->setEnabled(n == 1);
}

int tcApLocatorManageDlg::send_to_selected(const std::function<bool(tsDevInfo&)>& change, bool one_only) {
    const auto keys = selected_keys();
    // Returns 0 without sending when nothing is selected, or when a single-unit change has several
    // units selected.
    if (keys.empty() || (one_only && keys.size() != 1)) return 0;
    int sent = 0;
    for (const auto& k : keys) {
        tsDevInfo i;
        if (!m_locator.dev_info(k.first, k.second, i)) continue;
        // Marks and "added" flags from the stored info are cleared, so each request carries only
        // the marks this change sets.
        i.addr_marks = i.detail_marks = 0;
        for (auto& d : i.pairs) d.added = false;
        // A change that returns false skips that unit.
        if (!change(i)) continue;
        // Only sends that return a positive result are counted in the status line.
        if (m_locator.send_change(k.first, i, k.second) > 0) ++sent;
    }
    m_status->setText(QStringLiteral("%1 change request(s) sent.").arg(sent));
    return sent;
}

void tcApLocatorManageDlg::set_text_slot(unsigned slot) {
    const std::string text = m_value->text().toStdString();
    send_to_selected(
        [&](tsDevInfo& i) {
            // Replaces the whole slot text and flags the slot as set.
            i.text[slot] = text;
            i.text_set[slot] = true;
            return true;
        },
        false);
}

void tcApLocatorManageDlg::slot_button_set_data() { set_text_slot(SLOT_HOST_DATA); }
void tcApLocatorManageDlg::slot_button_set_location() { set_text_slot(SLOT_LOCATION); }

void tcApLocatorManageDlg::slot_button_set_name() {
    // Reuses the detail path with the fixed name "Name", then restores the user's Detail name
    // text.
    const QString keep = m_detail_name->text();
    m_detail_name->setText(QStringLiteral("Name"));
    slot_button_set_detail();
    m_detail_name->setText(keep);
}

void tcApLocatorManageDlg::slot_button_set_detail() {
    const std::string name = m_detail_name->text().toStdString();
    const std::string value = m_value->text().toStdString();
    // An empty name stops here, before any unit is touched.
    if (name.empty()) {
        m_status->setText(QStringLiteral("Enter the name of the detail entry."));
        return;
    }
    send_to_selected(
        [&](tsDevInfo& i) {
            // An existing entry gets its index bit, but only the first 32 entries have bits. For
            // example, index 2 sets 0x4.
            for (size_t n = 0; n < i.pairs.size(); ++n)
                if (i.pairs[n].name == name) {
                    i.pairs[n].value = value;
                    if (n < 32) i.detail_marks |= 1u << n;
                    return true;
                }
            // A new entry is appended with its index bit. For example, with 3 pairs it gets bit 3
            // (0x8). A unit that already has 32 pairs is skipped.
            if (i.pairs.size() >= 32) return false;
            i.detail_marks |= 1u << i.pairs.size();
            i.pairs.push_back({name, value, true});
            return true;
        },
        false);
}

void tcApLocatorManageDlg::set_address_entry(int entry) {
    uint32_t v = 0;
    // The trimmed Value text must parse as IPv4. Otherwise only the status line changes.
    if (!parse_ipv4(m_value->text().trimmed().toStdString(), v)) {
        m_status->setText(QStringLiteral("\"%1\" is not an IP address.").arg(m_value->text()));
        return;
    }
    send_to_selected(
        [&](tsDevInfo& i) {
            // Entry 0, 1 and 2 select the IP address, netmask and gateway respectively.
            uint32_t* field[3] = {&i.ipaddr, &i.netmask, &i.gateway};
            bool* has[3] = {&i.has_ipaddr, &i.has_netmask, &i.has_gateway};
            *field[entry] = v;
            *has[entry] = true;
            // Exactly one address bit is set. For example, gateway (entry 2) gives 0x4.
            i.addr_marks = 1u << entry;
            return true;
        },
        true);
}

void tcApLocatorManageDlg::slot_button_set_ipaddr() { set_address_entry(0); }
void tcApLocatorManageDlg::slot_button_set_netmask() { set_address_entry(1); }
void tcApLocatorManageDlg::slot_button_set_gateway() { set_address_entry(2); }

void tcApLocatorManageDlg::slot_button_req_reboot() {
    const auto keys = selected_keys();
    if (keys.size() != 1) return;
    // The question shows the unit's key address. Declining sends nothing.
    if (confirm_reboot && !confirm_reboot(this, q(ipv4_text(keys[0].first)))) return;
    send_to_selected(
        [](tsDevInfo& i) {
            i.reboot = true;
            return true;
        },
        true);
}

void tcApLocatorManageDlg::slot_button_select_nic() {
    // A local dialog. Nothing changes unless it returns Accepted.
    tcNICSelectDlg dlg(this);
    if (dlg.ShowNetworkAdapters(true) != QDialog::Accepted) return;
    // The choice is stored only through the setter, if there is one. The restart marker is shown
    // in either case.
    if (m_nic_access.set) m_nic_access.set(dlg.chosen().address);
    show_nic(true);
}
