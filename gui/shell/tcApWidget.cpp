/*
 * Builds and runs the main window. setup_with creates the configuration, model, meters, device
 * list and helpers, gives the connection controller a context of pointers to them, and passes the
 * controller's reports on as the window's own signals and status text. A meter timer moves the
 * newest meter record to the surface and drives the heartbeat and the bench's tick; a check timer
 * compares the current preset's checksums with its summary. Device changes go through
 * sync_current_device, which hands the name, address and login value to the controller. shut_down
 * tears everything down once, in a fixed order.
 */
#include "tcApWidget.h"

#include "dialogs/CPresetsDlg.h"
#include "appcore/tcApDevices.h"
#include "dialogs/tcDeviceDialogs.h"
#include "dialogs/tcAboutDlg.h"
#include "dialogs/tcDeviceVersionDlg.h"
#include "dialogs/tcFilePathsDlg.h"
#include "dialogs/tcUserGuideDlg.h"
#include "dialogs/tcPswdEntryDlg.h"
#include "screens/tcControlGroupMain.h"
#include "locator/tcDevice.h"
#include "link/tcApIface.h"
#include "link/tcMeterIface.h"
#include "model/tcParamIds.h"
#include "os/tcPrint.h"
#include "os/tcSock.h"
#include "shell/tcAccessActions.h"
#include "shell/tcPresetActions.h"
#include "shell/tcUndoActions.h"
#include "shell/tcMaintenanceActions.h"
#include "shell/tcSplash.h"
#include "skin/tcBench.h"
#include "skin/tcGuiKnobs.h"
#include "skin/tcGuiObject.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>

#include <functional>

namespace {

// One row per link look: the text and kind that show_connection passes to set_connection_status.
struct tsStateLook {
    const char* text;
    int kind;
};

// Status text and kind of each link look (tcControlGroupMain::teLinkLook):
// online, connecting, logging in, stalled, offline, rejected, off-line
// mode, no meters.
const tsStateLook k_link_look[] = {
    {"Online", 0},  {"Connecting", 2}, {"Logging in", 0},    {"Stalled", 1},
    {"Offline", 1}, {"Rejected", 1},   {"Off-line mode", 0}, {"No meters", 2},
};

// Runs `fn` once from the event loop after `widget` has painted for the
// first time (the paint itself is not held up). Owned by the widget.
class tcAfterFirstPaint : public QObject {
public:
    // Parented to the widget, so it is deleted with the widget even if no paint ever comes.
    tcAfterFirstPaint(QWidget* widget, std::function<void()> fn) : QObject(widget), m_fn(std::move(fn)) {
        widget->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Only the watched widget's first paint triggers it; the filter is removed at once, so
        // later paints pass straight through.
        if (watched == parent() && event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                // The function is moved out before deleteLater, which only takes effect back in
                // the event loop; it therefore still runs, and a second run would find m_fn empty.
                const std::function<void()> fn = std::move(m_fn);
                deleteLater();
                if (fn) fn();
            });
        }
        // Returning false lets the paint reach the widget.
        return false;
    }

private:
    std::function<void()> m_fn;
};

} // namespace

tcApWidget::tcApWidget(QWidget* parent)
    : tcGQGuiWidget(nullptr, parent), m_meter_base_port(METERIFACE::DEFAULT_BASE_PORT) {
    setWindowTitle(QStringLiteral("ZP90 Pro"));
    resize(900, 560);
    // Queued, so the question box opens from the event loop and not inside whatever emitted the
    // signal.
    connect(this, &tcApWidget::sig_install_factory_presets, this, &tcApWidget::slot_install_factory_presets,
            Qt::QueuedConnection);
    connect(this, &tcApWidget::sig_reboot_enable, this, &tcApWidget::slot_reboot_enable);

    // The controller reports on the GUI thread; the window shows and
    // passes its reports on under its own signals.
    connect(&m_conn, &tcApConnection::sig_state_changed, this, &tcApWidget::show_connection);
    connect(&m_conn, &tcApConnection::sig_health_changed, this, &tcApWidget::show_connection);
    connect(&m_conn, &tcApConnection::sig_mirror_changed, this, &tcApWidget::show_connection);
    connect(&m_conn, &tcApConnection::sig_connect_accepted, this, &tcApWidget::sig_connect_accepted);
    // A rejection also turns on-line mode off in the menu and in the saved configuration, so the
    // next start does not connect again on its own.
    connect(&m_conn, &tcApConnection::sig_connect_rejected, this, [this] {
        if (m_online_action) m_online_action->setChecked(false);
        if (m_config) m_config->set_online(false);
        emit sig_connect_rejected();
    });
    // Queued, so the password dialog's own event loop does not run inside the controller's login
    // handling.
    connect(&m_conn, &tcApConnection::sig_login_refused, this, &tcApWidget::slot_connect_rejected,
            Qt::QueuedConnection);
    connect(&m_conn, &tcApConnection::sig_disconnect, this, &tcApWidget::sig_disconnect);
    connect(&m_conn, &tcApConnection::sig_summary_changed, this, &tcApWidget::sig_summary_changed);
    connect(&m_conn, &tcApConnection::sig_recv_version, this, &tcApWidget::sig_recv_version);
    connect(&m_conn, &tcApConnection::sig_recv_macaddr, this, &tcApWidget::sig_recv_macaddr);
    connect(&m_conn, &tcApConnection::sig_reboot_enable, this, &tcApWidget::sig_reboot_enable);
    connect(&m_conn, &tcApConnection::sig_install_factory_presets, this, &tcApWidget::sig_install_factory_presets);
    connect(&m_conn, &tcApConnection::sig_crc_check, this, &tcApWidget::slot_crc_check);
    connect(&m_conn, &tcApConnection::sig_sgmap_version_update, this, &tcApWidget::slot_sgmap_version_update);
    m_maintenance = new tcMaintenanceActions(this);
    connect(&m_notice_timer, &QTimer::timeout, this, &tcApWidget::show_connection);
    m_access = new tcAccessActions(this);
    // A typed login the user asked to keep is written to the device entry only now that the
    // processor has accepted it; the bench's lock then takes the entry's settings.
    connect(this, &tcApWidget::sig_connect_accepted, this, [this] {
        if (m_keep_typed_login) {
            m_keep_typed_login = false;
            set_login_value(m_typed_login, true);
        }
        m_access->on_connect_accepted();
    });
}

tcApWidget::~tcApWidget() { shut_down(); }

int tcApWidget::setup() { return setup_with(QCoreApplication::arguments()); }

int tcApWidget::setup_with(const QStringList& args) {
    m_command_line = scan_command_line(args);
    setWindowTitle(QStringLiteral("ZP90 Pro"));
    setWindowIcon(QIcon(QStringLiteral(":/Resources/telmax_vee.png")));

    m_config = std::make_unique<tcApConfig>(m_command_line);
    tcGuiObject::set_debug_text(m_config->debug_skin_text());
    tcGuiKnombo::set_timeout_ms(m_config->knombo_timeout());

    // The stores are cleared and announced, so version and MAC displays start empty.
    m_version.clear();
    m_mac.clear();
    emit sig_recv_version();
    emit sig_recv_macaddr();

    // Creates m_menu with File only; the other menus are appended once their helpers exist.
    build_menu();

    const auto q = Qt::QueuedConnection;
    connect(this, &tcApWidget::sig_map_settings_dirty, this, &tcApWidget::slot_map_settings_dirty, q);
    connect(this, &tcApWidget::sig_gui_settings_dirty, this, &tcApWidget::slot_gui_settings_dirty, q);
    connect(this, &tcApWidget::sig_map_globals_dirty, this, &tcApWidget::slot_map_globals_dirty, q);
    connect(this, &tcApWidget::sig_gui_globals_dirty, this, &tcApWidget::slot_gui_globals_dirty, q);
    connect(this, &tcApWidget::sig_crc_check, this, &tcApWidget::slot_crc_check, q);
    connect(this, &tcApWidget::sig_startup_connect, this, &tcApWidget::slot_startup_connect, q);
    connect(this, &tcApWidget::sig_request_meters, this, &tcApWidget::slot_request_meters, q);
    connect(this, &tcApWidget::sig_sgmap_version_update, this, &tcApWidget::slot_sgmap_version_update, q);

    set_connection_status(QStringLiteral("OffLine "), 0);
    set_device_text(QStringLiteral("--------"));
    set_preset_text(QStringLiteral("--------"), 0);

    os_sock_startup();
    m_sockets_started = true;

    m_model = std::make_unique<tcParamModel>(this);
    m_meters = std::make_unique<METERIFACE>(m_meter_base_port);
    // Any helpers from an earlier call are replaced; deleting a null pointer does nothing.
    delete m_presets;
    m_presets = new tcPresetActions(this);
    delete m_undo;
    m_undo = new tcUndoActions(this);
    // File, Edit, Presets, Hardware, "?".
    m_undo->add_menu(m_menu);
    m_presets->add_menu(m_menu);
    add_hardware_and_help_menus();
    connect(this, &tcApWidget::sig_preset_pkg_install, m_presets, &tcPresetActions::slot_preset_pkg_install, q);
    // The context holds pointers into this window's members and helpers. shut_down closes the link
    // before deleting the presets helper, the meters and the model, so the interface never
    // outlives what they point to.
    tsApIfaceContext ctx;
    ctx.model = m_model.get();
    ctx.summaries = &m_summaries;
    ctx.version = &m_version;
    ctx.mac = &m_mac;
    ctx.meters = m_meters.get();
    ctx.grabber = m_presets->grabber();
    ctx.pusher = m_presets->pusher();
    m_conn.set_context(ctx);
    m_conn.set_force_connect(m_config->force_connect() != 0);

    // The device list and the current device: -devname (which also turns
    // on-line mode on) or the remembered DEVICE name.
    m_devices = std::make_unique<tcApDevices>(*m_config);
    zp90_install_platform_adapters();
    m_devices->set_busy_hook([](bool busy) {
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    });
    // Returns true when the command line forces on-line mode; sync_current_device then hands the
    // chosen device to the controller.
    const bool forced_online = m_devices->startup(m_command_line);
    sync_current_device();
    set_device_text(forced_online ? m_device.name : m_config->device_name());
    // Passing false only records the wish: no link is built until slot_startup_connect calls
    // set_online, which checks for a bench and a model.
    m_conn.set_online(forced_online || m_config->online(), false);
    m_conn.set_tcp_meters(m_config->tcp_meters());
    // Deferred to the event loop, after setup has finished.
    if (m_command_line.fleet) QTimer::singleShot(0, this, &tcApWidget::slot_fleet);

    m_meter_timer.setInterval(METER_MS);
    // A direct connection: the batch, the heartbeat and the tick all run inside the timer's own
    // call.
    connect(&m_meter_timer, &QTimer::timeout, this, &tcApWidget::slot_meter_timer, Qt::DirectConnection);
    m_check_timer.setInterval(CHECK_MS);
    connect(&m_check_timer, &QTimer::timeout, this, &tcApWidget::slot_crc_check);
    m_meter_timer.start();
    m_check_timer.start();

    // The locator listens from start-up on; it opens once the first frame
    // is on screen, as its bind may have to wait for the port.
    new tcAfterFirstPaint(this, [this] {
        // The window may have shut down before its first paint, so the locator opens only while
        // devices exist and m_shut_down is clear.
        if (m_devices && !m_shut_down) m_devices->locator();
    });

    m_summaries.clear_all();
    // These signals are queued, so they run in this order from the event loop after setup returns:
    // package install, startup connect, first checksum check.
    emit sig_preset_pkg_install();
    emit sig_startup_connect();
    emit sig_crc_check();
    return 0;
}

void tcApWidget::build_menu() {
    delete m_menu;
    m_menu = new QMenu(this);
    QMenu* file = m_menu->addMenu(QStringLiteral("File"));
    file->addSeparator();
    file->addAction(QStringLiteral("About..."), this, &tcApWidget::slot_about);
    file->addAction(QStringLiteral("User Guide..."), this, &tcApWidget::slot_user_guide);
    file->addAction(QStringLiteral("File Paths..."), this, &tcApWidget::slot_show_folder_paths);
    file->addSeparator();
    file->addAction(QStringLiteral("Choose Skin..."), this, &tcApWidget::slot_choose_skin);
    file->addSeparator();
    file->addAction(QStringLiteral("Exit"), this, &tcApWidget::slot_exitMenu);
}

// Appended after the Edit and Presets menus that the undo and preset helpers add, so the menu bar
// reads File, Edit, Presets, Hardware, "?".
void tcApWidget::add_hardware_and_help_menus() {
    QMenu* hardware = m_menu->addMenu(QStringLiteral("Hardware"));
    hardware->addAction(QStringLiteral("Devices..."), this, &tcApWidget::slot_device_dlg);
    hardware->addAction(QStringLiteral("Fleet..."), this, &tcApWidget::slot_fleet);
    hardware->addSeparator();
    m_online_action = hardware->addAction(QStringLiteral("On-Line Mode..."), this, &tcApWidget::slot_menu_on_line);
    m_online_action->setCheckable(true);
    // Starts checked when the configuration or the command line asked for on-line mode.
    m_online_action->setChecked(m_conn.online());
    hardware->addSeparator();
    m_access->add_menu_entries(hardware);
    hardware->addSeparator();
    m_maintenance->add_menu_entries(hardware);
    hardware->addSeparator();
    m_reboot_action =
        hardware->addAction(QStringLiteral("Reboot..."), m_maintenance, &tcMaintenanceActions::slot_reboot_dlg);
    // Reboot stays disabled until the processor enables it through sig_reboot_enable; set_online
    // and show_connection disable it again when the link leaves ONLINE.
    m_reboot_action->setEnabled(false);

    QMenu* help = m_menu->addMenu(QStringLiteral("?"));
    help->addAction(QStringLiteral("User Guide..."), this, &tcApWidget::slot_user_guide);
    help->addAction(QStringLiteral("About ZP90 Pro..."), this, &tcApWidget::slot_about);
}

void tcApWidget::context_menu(const QPoint& global_pos) {
    // A locked GUI asks for its code first.
    if (!m_menu || !m_access->menu_allowed()) return;
    m_menu->popup(global_pos);
}

// An empty list before setup or after shut-down.
tcFolderList tcApWidget::folder_list() const { return m_config ? m_config->folder_list() : tcFolderList(); }

// ---- status lines -----------------------------------------------------------

void tcApWidget::set_connection_status(const QString& text, int kind) {
    // Only stored; whatever draws the status reads these members.
    m_status_text = text;
    m_status_kind = kind;
}

void tcApWidget::set_device_text(const QString& text) { m_device_text = text; }

void tcApWidget::set_preset_text(const QString& text, int kind) {
    m_preset_text = text;
    m_preset_kind = kind;
}

void tcApWidget::show_meters(const uint8_t*) {}

void tcApWidget::show_meter_data(bool has_data) { m_meter_data = has_data; }

// The result indexes k_link_look, so the LOOK_ values must keep that table's order. For example,
// ONLINE and STALLED gives LOOK_STALLED even before mirroring, and ONLINE but not yet mirrored
// gives LOOK_LOGGING_IN.
int tcApWidget::link_look() const {
    using tcMain = tcControlGroupMain;
    const teConnState state = m_conn.state();
    // With on-line mode off, only a rejection or the user's offline look is shown.
    if (!m_conn.online()) return state == teConnState::REJECTED ? tcMain::LOOK_REJECTED : tcMain::LOOK_USER_OFFLINE;
    switch (state) {
    case teConnState::IDLE:
    case teConnState::CONNECTING: return tcMain::LOOK_CONNECTING;
    case teConnState::PENDING: return tcMain::LOOK_LOGGING_IN;
    case teConnState::ONLINE:
        if (m_conn.health() == teLinkHealth::STALLED) return tcMain::LOOK_STALLED;
        if (!m_conn.mirrored()) return tcMain::LOOK_LOGGING_IN;
        if (m_conn.health() == teLinkHealth::METERS_MISSING) return tcMain::LOOK_NO_METERS;
        return tcMain::LOOK_ONLINE;
    case teConnState::REJECTED: return tcMain::LOOK_REJECTED;
    default: return tcMain::LOOK_OFFLINE;
    }
}

void tcApWidget::show_notice(const QString& text) {
    m_notice = text;
    set_connection_status(text, 0);
    m_notice_timer.setSingleShot(true);
    // After five seconds the single-shot timer calls show_connection, which puts back the link's
    // status in place of the notice.
    m_notice_timer.start(5000);
}

bool tcApWidget::surface_live() const {
    // The surface counts as live only with all three: an ONLINE link, a mirrored model and health
    // short of STALLED.
    return m_conn.state() == teConnState::ONLINE && m_conn.mirrored() && m_conn.health() != teLinkHealth::STALLED;
}

void tcApWidget::show_connection() {
    const int look = link_look();
    set_connection_status(QString::fromLatin1(k_link_look[look].text), k_link_look[look].kind);
    if (m_conn.state() != teConnState::ONLINE && m_reboot_action) m_reboot_action->setEnabled(false);
}

// ---- on-line mode and the device interface ---------------------------------

void tcApWidget::set_online(bool on) {
    if (m_online_action) m_online_action->setChecked(on);
    if (m_config) m_config->set_online(on);
    if (m_reboot_action) m_reboot_action->setEnabled(false);
    // A link is allowed only with a bench and a model; without a bench yet, on-line mode is
    // recorded but no link is made.
    m_conn.set_online(on, bench() != nullptr && m_model != nullptr);
    show_connection();
}

void tcApWidget::set_tcp_meters(bool on) {
    if (m_config) m_config->set_tcp_meters(on);
    m_conn.set_tcp_meters(on);
}

void tcApWidget::slot_menu_on_line() { set_online(!m_conn.online()); }
// Applies the remembered on-line state again now that setup is done, because only set_online may
// build the link.
void tcApWidget::slot_startup_connect() { set_online(m_conn.online()); }

void tcApWidget::slot_reboot_enable(bool enabled) {
    if (m_reboot_action) m_reboot_action->setEnabled(enabled);
}

// ---- dirty routing ----------------------------------------------------------

void tcApWidget::map_settings_dirty(uint16_t slot) { emit sig_map_settings_dirty(slot); }
void tcApWidget::gui_settings_dirty(uint16_t slot) {
    // Only GUI-side changes count as activity on the link.
    m_conn.note_activity();
    emit sig_gui_settings_dirty(slot);
}
void tcApWidget::map_globals_dirty() { emit sig_map_globals_dirty(); }
void tcApWidget::gui_globals_dirty() {
    m_conn.note_activity();
    emit sig_gui_globals_dirty();
}

void tcApWidget::slot_map_settings_dirty(int live_index) {
    // With no link, the change is not sent.
    if (tcApIface* iface = m_conn.iface()) iface->send_settings_dirty(static_cast<uint16_t>(live_index));
}

void tcApWidget::slot_map_globals_dirty() {
    if (tcApIface* iface = m_conn.iface(); iface && m_model) iface->send_globals(&m_model->map_globals_dirty());
}

void tcApWidget::slot_sgmap_version_update(int live_index, int version) {
    if (!m_model) return;
    tcLiveSettings& live = m_model->live();
    tsPresetSummary summary;
    // A negative index or a failed summary read ends here; an unchanged version ends at the next
    // test, so nothing is re-sent.
    if (live_index < 0 || live.get_summary(static_cast<uint16_t>(live_index), summary) != 0) return;
    if (summary.map_version == version) return;
    summary.map_version = static_cast<uint16_t>(version);
    // The summary is stored locally even when no link exists to send it on.
    live.store_summary(static_cast<uint16_t>(live_index), summary);
    if (tcApIface* iface = m_conn.iface())
        iface->send_sgmap_version_msg(0, static_cast<uint16_t>(live_index), static_cast<uint16_t>(version));
}

// ---- timers -----------------------------------------------------------------

void tcApWidget::slot_request_meters() { m_conn.request_meters(); }

void tcApWidget::slot_meter_timer() {
    tcBench* b = bench();
    if (!b) {
        // Without a bench the meters and the heartbeat still run, with nothing to batch.
        show_newest_meters();
        m_conn.heartbeat_tick();
        return;
    }
    // The record's, the heartbeat's and the tick's repaints reach the
    // window as one, painted before the timer's slot returns.
    tcBench::tcRepaintBatch batch(*b, tcBench::NOW);
    show_newest_meters();
    m_conn.heartbeat_tick();
    b->tick();
}

void tcApWidget::show_newest_meters() {
    const bool running = m_conn.state() == teConnState::ONLINE && m_meters;
    uint8_t record[METER_RECORD_BYTES];
    // A zero return means a record was taken; it marks the time and is shown at once.
    if (running && m_meters->take_record(record) == 0) {
        m_last_meter.restart();
        ++m_meter_records_shown;
        show_meter_data(true);
        show_meters(record);
        return;
    }
    // Levels that stopped coming are not shown as if they were current.
    if (!running || !m_last_meter.isValid() || m_last_meter.elapsed() >= m_conn.heartbeat().meter_silence_ms) {
        m_last_meter.invalidate();
        show_meter_data(false);
    }
}

void tcApWidget::slot_crc_check() {
    // Only while online and with a model; otherwise the preset text keeps its last look.
    if (m_conn.state() != teConnState::ONLINE || !m_model) return;
    tcLiveSettings& live = m_model->live();
    tsPresetSummary summary;
    if (live.get_summary(live.current_slot(), summary) != 0) return;
    SETTINGS* set = live.settings(live.current_slot());
    if (!set) return;
    uint32_t main_crc = 0, follow_crc = 0;
    uint16_t count = 0;
    set->checksum_main(main_crc, count);
    set->checksum_follow(follow_crc, count);
    bool unchanged = summary.main_crc == main_crc;
    // The follow checksum counts only while the follow global is on; a matching main CRC then
    // gives kind 0 even if the follow CRC differs, and any mismatch gives kind 1.
    if (m_model->globals().get_bool(GLOBAL_ID_SYS_FOLLOW)) unchanged = unchanged && summary.follow_crc == follow_crc;
    set_preset_text(QString::fromStdString(summary.name_text()), unchanged ? 0 : 1);
}

// ---- menu actions -----------------------------------------------------------

void tcApWidget::slot_exitMenu() { QApplication::closeAllWindows(); }
void tcApWidget::slot_minimize() { showMinimized(); }

void tcApWidget::slot_about() {
    tsAboutProcessor processor;
    processor.connected = m_conn.state() == teConnState::ONLINE;
    processor.name = m_has_device ? m_device.name : QString();
    processor.address = m_has_device ? m_device.address : QString();
    // Version lines are gathered only while connected; otherwise the dialog shows name and address
    // alone.
    if (processor.connected) processor.version_lines = tcDeviceVersionDlg::record_lines(m_version.get(), m_mac.get());
    tcAboutDlg dlg(this, processor);
    // Queued, so the guide is opened from the event loop rather than inside the about dialog's
    // signal.
    connect(&dlg, &tcAboutDlg::sig_user_guide, this, &tcApWidget::slot_user_guide, Qt::QueuedConnection);
    dlg.exec();
}

void tcApWidget::slot_user_guide() {
    // One guide window, brought to the front when asked again.
    if (!m_guide) {
        m_guide = new tcUserGuideDlg(this);
        m_guide->setAttribute(Qt::WA_DeleteOnClose);
    }
    m_guide->show();
    m_guide->raise();
    m_guide->activateWindow();
}

void tcApWidget::slot_install_factory_presets() {
    const auto answer = QMessageBox::question(
        this, QStringLiteral("Install Factory Presets"),
        QStringLiteral("There are no presets installed. Press Yes if you would like to install presets now."),
        QMessageBox::Yes | QMessageBox::No);
    // A No, or a missing preset helper, leaves the presets uninstalled.
    if (answer != QMessageBox::Yes || !m_presets) return;
    m_presets->slot_pset_library();
    // The library asks for the package once it is on screen.
    if (CPresetsDlg* library = m_presets->library())
        QTimer::singleShot(0, library, [library] { library->slot_install_factory_package(); });
}

void tcApWidget::slot_show_folder_paths() { tcFilePathsDlg::show_paths(folder_list(), this); }

// ---- shutdown ---------------------------------------------------------------

void tcApWidget::closeEvent(QCloseEvent* event) {
    // shut_down runs before the base handler; its guard makes the destructor's later call do
    // nothing.
    shut_down();
    tcGQGuiWidget::closeEvent(event);
}

void tcApWidget::shut_down() {
    if (m_shut_down) return;
    m_shut_down = true;
    // Timers first, so nothing fires into a half-closed window; then the
    // auxiliary dialogs and the menu; then the link, the meters and the
    // model; the configuration and the socket library last. The skinned
    // surface goes before the model rather than after it: the bench writes
    // its screen choice to the configuration and reads the model, so it
    // must go while both still exist.
    m_meter_timer.stop();
    m_check_timer.stop();
    set_bench(nullptr);
    delete m_about;
    // A modal dialog still runs its own loop further up the stack: it is
    // told to finish; the others (the preset library) simply go.
    for (QDialog* dialog : findChildren<QDialog*>(QString(), Qt::FindDirectChildrenOnly)) {
        if (dialog->isModal())
            dialog->reject();
        else
            delete dialog;
    }
    delete m_menu;
    m_menu = nullptr;
    // The link closes before the presets helper whose grabber and pusher it was given, and before
    // the meters and the model.
    m_conn.shut_down();
    delete m_presets;
    m_presets = nullptr;
    delete m_undo; // before the model it observes
    m_undo = nullptr;
    if (m_meters) m_meters->close();
    m_meters.reset();
    m_model.reset();
    m_devices.reset();
    // Flushed before the reset, so the configuration keeps what the bench wrote while it was torn
    // down.
    if (m_config) m_config->flush();
    m_config.reset();
    // Cleanup is paired with the startup in setup_with, and never runs twice.
    if (m_sockets_started) os_sock_cleanup();
    m_sockets_started = false;
}

// ---- devices ----------------------------------------------------------------

void tcApWidget::sync_current_device() {
    const tcDevice* d = m_devices ? m_devices->current() : nullptr;
    m_has_device = d != nullptr;
    // The name, address and login value are copied out of the entry, so later edits to the entry
    // are seen only at the next sync.
    m_device = d ? tsCurrentDevice{QString::fromStdString(d->name()), QString::fromStdString(d->address()), d->rcrc()}
                 : tsCurrentDevice{};
    if (m_has_device)
        m_conn.set_device(m_device.address, m_device.rcrc);
    else
        m_conn.clear_device();
    // The undo recorder is told the device name; with no device the name is empty.
    if (m_undo) m_undo->recorder().set_device(m_device.name);
}

tcDevice* tcApWidget::current_device_record() const { return m_devices ? m_devices->current() : nullptr; }

void tcApWidget::slot_device_dlg() {
    if (!m_devices) return;
    const bool chosen = zp90_run_devices_dialog(*m_devices, this, m_conn.state() == teConnState::ONLINE);
    if (!chosen) {
        // The current device may have changed or gone, so the copies are refreshed even without a
        // choice.
        sync_current_device(); // the dialog may have deleted the current device
        return;
    }
    switch_to_current_device();
}

void tcApWidget::switch_to_current_device() {
    // While on-line, the link is dropped, the device switched and the link rebuilt to the new
    // address; off-line, only the copies change.
    if (m_conn.online()) {
        set_online(false);
        sync_current_device();
        set_online(true);
    } else {
        sync_current_device();
    }
    set_device_text(m_device.name);
}

void tcApWidget::set_login_value(uint32_t value, bool remember) {
    // remember writes the value into the device entry for later runs; the window's copy and the
    // controller take it whenever a device is chosen.
    if (remember)
        if (tcDevice* d = current_device_record()) d->set_login(value);
    if (!m_has_device) return;
    m_device.rcrc = value;
    m_conn.set_device(m_device.address, value);
}

void tcApWidget::slot_connect_rejected() {
    // Ignores refusals delivered after shut-down or once the state has left PENDING, since the
    // signal is queued and may arrive late.
    if (m_shut_down || m_conn.state() != teConnState::PENDING) return;
    const bool hide = m_config ? m_config->dialog_hide_pswd() : true;
    tcPswdEntryDlg dlg(this, hide);
    dlg.set_refused(m_device.name, m_device.address);
    const bool entered = dlg.exec() == QDialog::Accepted;
    // The dialog's event loop may have run the shutdown, so the flag is checked again before
    // anything is touched.
    if (m_shut_down) return;
    if (m_config && dlg.hide_password() != hide) m_config->set_dialog_hide_pswd(dlg.hide_password());
    if (!entered) {
        // Cancelling ends the login: the link drops, the state becomes REJECTED and the rejection
        // handler turns on-line mode off.
        m_conn.end_login();
        return;
    }
    // Kept for later runs only once the processor has accepted it.
    m_typed_login = dlg.check_value();
    m_keep_typed_login = dlg.remember();
    // The typed value is used for this retry; it reaches the device entry only after acceptance,
    // and only when the user asked to keep it.
    m_device.rcrc = m_typed_login;
    m_conn.retry_login(m_typed_login);
}
