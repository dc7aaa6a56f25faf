/*
 * "Devices" dialog over a tcDeviceList and an optional locator. A stacked widget holds two pages.
 * The located page (index 0) is a table of configured devices followed by found processors at
 * other addresses; the manual page (index 1) is a list of the configured devices. slot_rebuild
 * regenerates m_rows and both views. It runs at construction, after each add, edit or delete, and
 * through queued connections whenever the locator reports a unit added, removed or replaced.
 * slot_select turns the selection into a device index, creating a device for a found processor,
 * and accepts.
 */
#include "dialogs/tcDevicesDlg.h"
#include "dialogs/tcDialogTitles.h"

#include "appcore/tcApLocatorClient.h"
#include "dialogs/tcDeviceEditDlg.h"
#include "locator/tcDevice.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// Creates a button owned by parent and appends it to row; button() later finds it among the page's
// children by its text.
QPushButton* add_button(QWidget* parent, QBoxLayout* row, const QString& text) {
    auto* b = new QPushButton(text, parent);
    row->addWidget(b);
    return b;
}

} // namespace

tcDevicesDlg::tcDevicesDlg(tcDeviceList& devices, QWidget* parent, tcApLocatorClient* locator)
    : QDialog(parent), m_devices(devices), m_locator(locator) {
    setWindowTitle(QLatin1String(dialog_title::DEVICES));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    resize(460, 320);
    auto* layout = new QVBoxLayout(this);
    m_stack = new QStackedWidget(this);
    layout->addWidget(m_stack);

    // Located view.
    auto* located = new QWidget(m_stack);
    auto* lv = new QVBoxLayout(located);
    lv->setContentsMargins(0, 0, 0, 0);
    m_located = new QTableWidget(0, 2, located);
    m_located->horizontalHeader()->hide();
    m_located->verticalHeader()->hide();
    m_located->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_located->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    m_located->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_located->setSelectionMode(QAbstractItemView::SingleSelection);
    m_located->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_located->setShowGrid(false);
    lv->addWidget(m_located);
    m_link = new QLabel(located);
    lv->addWidget(m_link);
    auto* lrow = new QHBoxLayout;
    auto* refresh = add_button(located, lrow, QStringLiteral("Refresh"));
    m_manage = add_button(located, lrow, QStringLiteral("Manage"));
    auto* manual = add_button(located, lrow, QStringLiteral("Manual"));
    lrow->addStretch();
    m_select = add_button(located, lrow, QStringLiteral("Select"));
    m_select->setDefault(true);
    auto* located_close = add_button(located, lrow, QStringLiteral("Close"));
    lv->addLayout(lrow);
    m_stack->addWidget(located);

    // Manual view.
    auto* page = new QWidget(m_stack);
    auto* mv = new QVBoxLayout(page);
    mv->setContentsMargins(0, 0, 0, 0);
    m_manual = new QListWidget(page);
    mv->addWidget(m_manual);
    auto* mrow = new QHBoxLayout;
    auto* add = add_button(page, mrow, QStringLiteral("Add..."));
    auto* edit = add_button(page, mrow, QStringLiteral("Edit..."));
    auto* del = add_button(page, mrow, QStringLiteral("Delete"));
    mrow->addStretch();
    m_manual_select = add_button(page, mrow, QStringLiteral("Select"));
    auto* close = add_button(page, mrow, QStringLiteral("Close"));
    mv->addLayout(mrow);
    m_stack->addWidget(page);

    connect(refresh, &QPushButton::clicked, this, &tcDevicesDlg::slot_refresh);
    // Calls the function given to set_manage, with this dialog as parent; without one the lambda
    // does nothing.
    connect(m_manage, &QPushButton::clicked, this, [this] {
        if (m_manage_fn) m_manage_fn(this);
    });
    connect(manual, &QPushButton::clicked, this, &tcDevicesDlg::slot_manual_view);
    connect(m_select, &QPushButton::clicked, this, &tcDevicesDlg::slot_select);
    connect(m_manual_select, &QPushButton::clicked, this, &tcDevicesDlg::slot_select);
    connect(add, &QPushButton::clicked, this, &tcDevicesDlg::slot_add);
    connect(edit, &QPushButton::clicked, this, &tcDevicesDlg::slot_edit);
    connect(del, &QPushButton::clicked, this, &tcDevicesDlg::slot_delete);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(located_close, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_located, &QTableWidget::itemSelectionChanged, this, &tcDevicesDlg::update_buttons);
    connect(m_manual, &QListWidget::itemSelectionChanged, this, &tcDevicesDlg::update_buttons);
    // A double click chooses the row only when Select is enabled, so the current device cannot be
    // re-chosen this way.
    connect(m_located, &QTableWidget::cellDoubleClicked, this, [this] {
        if (m_select->isEnabled()) slot_select();
    });
    // Queued, so each locator change rebuilds the views later from this dialog's event loop rather
    // than inside the locator's call.
    if (m_locator) {
        const auto qc = Qt::QueuedConnection;
        connect(m_locator, &tcApLocatorClient::sig_add_dev_info, this, &tcDevicesDlg::slot_rebuild, qc);
        connect(m_locator, &tcApLocatorClient::sig_del_dev_info, this, &tcDevicesDlg::slot_rebuild, qc);
        connect(m_locator, &tcApLocatorClient::sig_rep_dev_info, this, &tcDevicesDlg::slot_rebuild, qc);
    }
    m_manage->setEnabled(false);
    // Queries the locator and builds both views for the first time.
    slot_refresh();
}

void tcDevicesDlg::set_manage(std::function<void(QWidget*)> manage) {
    m_manage_fn = std::move(manage);
    // An empty function disables Manage again.
    m_manage->setEnabled(static_cast<bool>(m_manage_fn));
}

void tcDevicesDlg::set_connected(bool connected) {
    m_connected = connected;
    // Rebuilds so the mark text switches at once between "connected" and "current, not connected".
    slot_rebuild();
}

QString tcDevicesDlg::link_text() const { return m_link->text(); }

bool tcDevicesDlg::manual_view() const { return m_stack->currentIndex() == 1; }

// Searches only the page on show, so "Select" and "Close", which both pages have, resolve to that
// page; returns nullptr when no button there has the text.
QPushButton* tcDevicesDlg::button(const QString& text) const {
    QWidget* page = m_stack->currentWidget();
    for (auto* b : page->findChildren<QPushButton*>())
        if (b->text() == text) return b;
    return nullptr;
}

void tcDevicesDlg::slot_refresh() {
    // Without a locator, only the configured devices are rebuilt.
    if (m_locator) m_locator->query();
    slot_rebuild();
}

void tcDevicesDlg::slot_rebuild() {
    // Keep the selected row across the rebuild; without one, select the
    // current device's row.
    const int sel = m_located->currentRow();
    // A row counts as selected only if the selection model has one and currentRow still indexes
    // m_rows. Otherwise keep stands for the current device (for example index 2) with an empty
    // name and address.
    const bool had_sel =
        m_located->selectionModel()->hasSelection() && sel >= 0 && static_cast<size_t>(sel) < m_rows.size();
    const tsRow keep = had_sel ? m_rows[static_cast<size_t>(sel)] : tsRow{m_devices.current_index(), {}, {}};
    // Configured rows match by device index alone. Found processors all have device -1, so they
    // also need the same address.
    auto matches = [&](const tsRow& row) {
        if (row.device != keep.device) return false;
        return row.device >= 0 || row.address == keep.address;
    };

    m_rows.clear();
    QSet<QString> configured;
    // Configured devices come first, in list order, so table row i is device i; the marking below
    // relies on this.
    for (int i = 0; i < m_devices.count(); ++i) {
        m_rows.push_back({i, q(m_devices.name(i)), q(m_devices.address(i))});
        configured.insert(q(m_devices.address(i)));
    }
    if (m_locator) {
        QSet<QString> shown; // a unit listed under two check values shows once
        for (const auto& key : m_locator->dev_infos()) {
            IddTlnkLocator::tsDevInfo info;
            if (!m_locator->dev_info(key.first, key.second, info)) continue;
            const QString address = q(IddTlnkLocator::ipv4_text(key.first));
            // A processor at an address already used by a configured device, or already listed, is
            // not added again.
            if (configured.contains(address) || shown.contains(address)) continue;
            shown.insert(address);
            QString name = q(IddTlnkLocator::reported_name(info));
            if (name.isEmpty()) name = QStringLiteral("name not set");
            m_rows.push_back({-1, name, address});
        }
    }

    // Signals are blocked while rows are replaced, so selection changes made here do not run
    // update_buttons on half-built rows.
    m_located->blockSignals(true);
    m_located->clearSelection();
    m_located->setRowCount(static_cast<int>(m_rows.size()));
    int select_row = -1;
    for (size_t r = 0; r < m_rows.size(); ++r) {
        const auto& row = m_rows[r];
        auto* name = new QTableWidgetItem(row.name);
        auto* addr = new QTableWidgetItem(row.address);
        addr->setData(Qt::UserRole, row.address);
        m_located->setItem(static_cast<int>(r), 0, name);
        m_located->setItem(static_cast<int>(r), 1, addr);
        // Only the first match is reselected. With no earlier selection, a row is reselected only
        // when there is a current device.
        if (select_row < 0 && (had_sel || keep.device >= 0) && matches(row)) select_row = static_cast<int>(r);
    }
    if (select_row >= 0) m_located->selectRow(select_row);
    // The current device's row stands out, and the line below the table
    // says whether the program is connected to it.
    const int current = m_devices.current_index();
    // Because configured rows lead the table, the current device's index is also its row; -1 when
    // no device is current.
    m_marked_row = current >= 0 && current < static_cast<int>(m_rows.size()) ? current : -1;
    const QString mark = m_connected ? QStringLiteral("connected") : QStringLiteral("current, not connected");
    for (int c = 0; c < 2 && m_marked_row >= 0; ++c) {
        QTableWidgetItem* item = m_located->item(m_marked_row, c);
        QFont bold = item->font();
        bold.setBold(true);
        item->setFont(bold);
        item->setToolTip(QStringLiteral("The device the program works with (%1)").arg(mark));
    }
    if (m_marked_row >= 0) {
        const tsRow& row = m_rows[static_cast<size_t>(m_marked_row)];
        // The dot is added only to the cell text; m_rows keeps the plain name.
        m_located->item(m_marked_row, 0)->setText(QStringLiteral("\u25CF ") + row.name);
        m_link->setText(QStringLiteral("\u25CF %1 (%2): %3").arg(row.name, row.address, mark));
    } else {
        m_link->setText(QStringLiteral("No device selected."));
    }
    m_located->blockSignals(false);

    m_manual->blockSignals(true);
    // The manual list's selected row is remembered before clear() and restored if still in range;
    // otherwise the current device's row is selected.
    const int manual_sel = m_manual->currentRow();
    m_manual->clear();
    for (int i = 0; i < m_devices.count(); ++i)
        m_manual->addItem(QStringLiteral("%1  (%2)").arg(q(m_devices.name(i)), q(m_devices.address(i))));
    if (current >= 0 && current < m_manual->count()) {
        QListWidgetItem* item = m_manual->item(current);
        QFont bold = item->font();
        bold.setBold(true);
        item->setFont(bold);
        item->setText(QStringLiteral("\u25CF ") + item->text() + QStringLiteral(": ") + mark);
    }
    if (manual_sel >= 0 && manual_sel < m_manual->count())
        m_manual->setCurrentRow(manual_sel);
    else if (m_devices.current_index() >= 0)
        m_manual->setCurrentRow(m_devices.current_index());
    m_manual->blockSignals(false);
    // Called explicitly because both widgets' signals were blocked during the rebuild.
    update_buttons();
}

// Only the manual list's selection counts; on the located page the result is -1.
int tcDevicesDlg::selected_device() const {
    if (manual_view()) {
        const auto items = m_manual->selectedItems();
        return items.isEmpty() ? -1 : m_manual->row(items.first());
    }
    return -1;
}

void tcDevicesDlg::update_buttons() {
    // A found processor can always be selected; a configured row only when it is not already the
    // current device.
    const auto rows = m_located->selectionModel()->selectedRows();
    bool located_ok = false;
    if (!rows.isEmpty()) {
        const auto& row = m_rows[static_cast<size_t>(rows.first().row())];
        located_ok = row.device < 0 || row.device != m_devices.current_index();
    }
    m_select->setEnabled(located_ok);
    const int dev = selected_device();
    m_manual_select->setEnabled(dev >= 0 && dev != m_devices.current_index());
    // Edit and Delete are found on the manual page by their texts, and both need a selected
    // device.
    for (auto* b : m_stack->widget(1)->findChildren<QPushButton*>())
        if (b->text() == QStringLiteral("Edit...") || b->text() == QStringLiteral("Delete")) b->setEnabled(dev >= 0);
}

QString tcDevicesDlg::unused_name(const QString& reported) const {
    // clean_name reduces the reported name, and an empty result becomes "Device". If that name is
    // taken, suffixes _2, _3 and so on are tried until find_by_name finds no device, and the base
    // is cut so base plus suffix stays within NAME_CHARS. With "Lab" and "Lab_2" taken, the result
    // is "Lab_3".
    std::string base = tcDevice::clean_name(reported.toStdString());
    if (base.empty()) base = "Device";
    std::string name = base;
    for (int n = 2; m_devices.find_by_name(name) >= 0; ++n) {
        const std::string tail = "_" + std::to_string(n);
        name = base.substr(0, tcDevice::NAME_CHARS - tail.size()) + tail;
    }
    return q(name);
}

void tcDevicesDlg::slot_select() {
    int chosen = -1;
    if (manual_view()) {
        chosen = selected_device();
    } else {
        const auto rows = m_located->selectionModel()->selectedRows();
        if (rows.isEmpty()) return;
        const tsRow row = m_rows[static_cast<size_t>(rows.first().row())];
        chosen = row.device;
        // For a found processor, a configured device at the same address is reused before a new
        // one is created.
        if (chosen < 0) chosen = m_devices.find_by_address(row.address.toStdString());
        if (chosen < 0) {
            // The new device gets an unused name built from the reported one, plus the processor's
            // address. add returns -1 when the device file cannot be written; that is reported and
            // the dialog stays open.
            auto device = m_devices.create(unused_name(row.name).toStdString());
            device->set_address(row.address.toStdString());
            chosen = m_devices.add(std::move(device));
            if (chosen < 0) {
                QMessageBox::warning(this, QStringLiteral("Devices"),
                                     QStringLiteral("The device file for \"%1\" could not be written.").arg(row.name));
                return;
            }
        }
    }
    // Covers the manual view, where no selection gives -1.
    if (chosen < 0) return;
    // The caller reads m_chosen through chosen_index after exec returns Accepted.
    m_chosen = chosen;
    accept();
}

void tcDevicesDlg::slot_manual_view() {
    m_stack->setCurrentIndex(1);
    setWindowTitle(QLatin1String(dialog_title::DEVICES_MANUAL));
    update_buttons();
}

void tcDevicesDlg::slot_add() {
    tcDeviceEditDlg dlg(QString(), QString(), this);
    if (dlg.exec() != QDialog::Accepted) return;
    const std::string name = dlg.name().toStdString();
    // Names must be unique in the list, so a duplicate is refused before any device is created.
    if (m_devices.find_by_name(name) >= 0) {
        QMessageBox::warning(this, QLatin1String(dialog_title::ADD_DEVICE),
                             QStringLiteral("A device named \"%1\" already exists.").arg(dlg.name()));
        return;
    }
    auto device = m_devices.create(name);
    device->set_address(dlg.address().toStdString());
    const int index = m_devices.add(std::move(device));
    if (index < 0)
        QMessageBox::warning(this, QLatin1String(dialog_title::ADD_DEVICE),
                             QStringLiteral("The device file for \"%1\" could not be written.").arg(dlg.name()));
    // Rebuilds even when writing failed; on success the new device is then selected in the manual
    // list.
    slot_rebuild();
    if (index >= 0) m_manual->setCurrentRow(index);
}

void tcDevicesDlg::slot_edit() {
    tcDevice* device = m_devices.device(selected_device());
    if (!device) return;
    tcDeviceEditDlg dlg(q(device->name()), q(device->address()), this, true);
    if (dlg.exec() != QDialog::Accepted) return;
    // Only the address can change here, since the edit dialog fixes the name; a nonzero result
    // means the device file was not written.
    if (device->set_address(dlg.address().toStdString()) != 0)
        QMessageBox::warning(this, QStringLiteral("Edit Device"),
                             QStringLiteral("The device file for \"%1\" could not be written.").arg(q(device->name())));
    slot_rebuild();
}

void tcDevicesDlg::slot_delete() {
    tcDevice* device = m_devices.device(selected_device());
    if (!device) return;
    // No is the default answer, so pressing Enter keeps the device.
    const auto answer =
        QMessageBox::question(this, QStringLiteral("Delete Device"),
                              QStringLiteral("Are you sure you want to delete the \"%1\" ?").arg(q(device->name())),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes) return;
    m_devices.remove(device);
    slot_rebuild();
}
