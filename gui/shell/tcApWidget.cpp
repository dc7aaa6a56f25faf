#include "tcApWidget.h"

#include "dialogs/tcFilePathsDlg.h"
#include "link/tcApIface.h"
#include "link/tcMeterIface.h"
#include "skin/tcBench.h"
#include "skin/tcMeterView.h"
#include "model/tcParamIds.h"
#include "os/tcPrint.h"
#include "os/tcSock.h"
#include "shell/tcSplash.h"
#include "skin/tcBench.h"
#include "skin/tcGuiObject.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMenu>
#include <QMessageBox>

tcApWidget* g_main_window = nullptr;

namespace {

struct tsStateLook {
    const char* text;
    int kind;
};

// Status text and kind of each connection state (offline's kind depends on
// the on-line mode and is set where it is shown).
const tsStateLook k_state_look[] = {
    {"OffLine ", 0}, {"Trying..", 2}, {"Pending", 0}, {"Online", 0}, {"Offline", 1}, {"Rejected", 1},
};

} // namespace

tcApWidget::tcApWidget(QWidget* parent)
    : tcGQGuiWidget(nullptr, parent), m_device_port(AP_TCP_PORT),
      m_meter_base_port(METERIFACE::DEFAULT_BASE_PORT) {
    setWindowTitle(QStringLiteral("ZP90 Pro"));
    resize(900, 560);
    // The factory-preset installer comes with the preset library.
    connect(this, &tcApWidget::sig_install_factory_presets, this, [] {
        os_print("processor reports a live preset before any stored preset\n");
    });
    connect(this, &tcApWidget::sig_reboot_enable, this, &tcApWidget::slot_reboot_enable);
}

tcApWidget::~tcApWidget() {
    shut_down();
    if (g_main_window == this) g_main_window = nullptr;
}

int tcApWidget::setup() { return setup_with(QCoreApplication::arguments()); }

int tcApWidget::setup_with(const QStringList& args) {
    m_command_line = scan_command_line(args);
    setWindowTitle(QStringLiteral("ZP90 Pro"));
    setWindowIcon(QIcon(QStringLiteral(":/Resources/telmax_vee.png")));

    m_config = std::make_unique<tcApConfig>(m_command_line);
    tcGuiObject::set_debug_text(m_config->debug_skin_text());

    m_version.clear();
    m_mac.clear();
    emit sig_recv_version();
    emit sig_recv_macaddr();

    build_menu();

    const auto q = Qt::QueuedConnection;
    connect(this, &tcApWidget::sig_map_settings_dirty, this, &tcApWidget::slot_map_settings_dirty, q);
    connect(this, &tcApWidget::sig_gui_settings_dirty, this, &tcApWidget::slot_gui_settings_dirty, q);
    connect(this, &tcApWidget::sig_map_globals_dirty, this, &tcApWidget::slot_map_globals_dirty, q);
    connect(this, &tcApWidget::sig_gui_globals_dirty, this, &tcApWidget::slot_gui_globals_dirty, q);
    connect(this, &tcApWidget::sig_connecting, this, &tcApWidget::slot_connecting, q);
    connect(this, &tcApWidget::sig_connect, this, &tcApWidget::slot_connect, q);
    connect(this, &tcApWidget::sig_connect_accepted, this, &tcApWidget::slot_connect_accepted, q);
    connect(this, &tcApWidget::sig_connect_rejected, this, &tcApWidget::slot_connect_rejected, q);
    connect(this, &tcApWidget::sig_disconnect, this, &tcApWidget::slot_disconnect, q);
    connect(this, &tcApWidget::sig_crc_check, this, &tcApWidget::slot_crc_check, q);
    connect(this, &tcApWidget::sig_startup_connect, this, &tcApWidget::slot_startup_connect, q);
    connect(this, &tcApWidget::sig_request_meters, this, &tcApWidget::slot_request_meters, q);
    connect(this, &tcApWidget::sig_sgmap_version_update, this, &tcApWidget::slot_sgmap_version_update,
            q);

    set_connection_status(QStringLiteral("OffLine "), 0);
    set_device_text(QStringLiteral("--------"));
    set_preset_text(QStringLiteral("--------"), 0);

    os_sock_startup();
    m_sockets_started = true;

    m_model = std::make_unique<tcParamModel>(this);
    m_meters = std::make_unique<METERIFACE>(m_meter_base_port);

    // The current device. Until the device list exists only -devname names
    // one; without it the remembered name is shown and nothing connects.
    if (!m_command_line.dev_name.isEmpty()) {
        m_device.name = m_command_line.dev_name.left(tcApConfig::DEVICE_NAME_MAX);
        m_device.address = m_command_line.dev_ip;
        m_has_device = true;
        set_device_text(m_device.name);
        m_online = true;
    } else {
        set_device_text(m_config->device_name());
        m_online = m_config->online();
    }
    m_tcp_meters = m_config->tcp_meters();

    m_meter_timer.setInterval(METER_MS);
    connect(&m_meter_timer, &QTimer::timeout, this, &tcApWidget::slot_meter_timer, Qt::DirectConnection);
    m_animate_timer.setInterval(ANIMATE_MS);
    connect(&m_animate_timer, &QTimer::timeout, this, &tcApWidget::slot_animate_timer);
    m_ping_timer.setInterval(PING_MS);
    connect(&m_ping_timer, &QTimer::timeout, this, &tcApWidget::slot_ping_timer);
    m_check_timer.setInterval(CHECK_MS);
    connect(&m_check_timer, &QTimer::timeout, this, &tcApWidget::slot_crc_check);
    m_meter_timer.start();
    m_animate_timer.start();
    m_ping_timer.start();
    m_check_timer.start();

    m_summaries.clear_all();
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
    file->addAction(QStringLiteral("File Paths..."), this, &tcApWidget::slot_show_folder_paths);
    file->addSeparator();
    file->addAction(QStringLiteral("Exit"), this, &tcApWidget::slot_exitMenu);

    QMenu* hardware = m_menu->addMenu(QStringLiteral("Hardware"));
    m_online_action = hardware->addAction(QStringLiteral("On-Line Mode..."), this,
                                          &tcApWidget::slot_menu_on_line);
    m_online_action->setCheckable(true);
    m_online_action->setChecked(m_online);
    hardware->addSeparator();
    m_reboot_action = hardware->addAction(QStringLiteral("Reboot..."));
    m_reboot_action->setEnabled(false);
}

void tcApWidget::context_menu(const QPoint& global_pos) {
    if (m_menu) m_menu->popup(global_pos);
}

tcFolderList tcApWidget::folder_list() const {
    return m_config ? m_config->folder_list() : tcFolderList();
}

// ---- status lines -----------------------------------------------------------

void tcApWidget::set_connection_status(const QString& text, int kind) {
    m_status_text = text;
    m_status_kind = kind;
}

void tcApWidget::set_device_text(const QString& text) { m_device_text = text; }

void tcApWidget::set_preset_text(const QString& text, int kind) {
    m_preset_text = text;
    m_preset_kind = kind;
}

void tcApWidget::show_meters(const uint8_t*) {}

void tcApWidget::set_state(int state) {
    m_state = state;
    const tsStateLook& look = k_state_look[state];
    int kind = look.kind;
    if (state == CONN_OFFLINE) kind = m_online ? 1 : 0;
    set_connection_status(QString::fromLatin1(look.text), kind);
}

// ---- on-line mode and the device interface ---------------------------------

void tcApWidget::set_online(bool on) {
    m_online = on;
    if (m_online_action) m_online_action->setChecked(on);
    if (m_config) m_config->set_online(on);
    m_iface.reset();
    if (on && m_has_device && bench() && m_model) {
        m_state = CONN_CONNECTING;
        if (m_reboot_action) m_reboot_action->setEnabled(false);
        tsApIfaceContext ctx;
        ctx.model = m_model.get();
        ctx.summaries = &m_summaries;
        ctx.version = &m_version;
        ctx.mac = &m_mac;
        ctx.meters = m_meters.get();
        const QByteArray address = m_device.address.toLatin1();
        m_iface = std::make_unique<tcApIface>(address.constData(), ctx, this, m_device_port);
    }
}

void tcApWidget::set_tcp_meters(bool on) {
    m_tcp_meters = on;
    if (m_config) m_config->set_tcp_meters(on);
    emit sig_request_meters();
}

void tcApWidget::slot_menu_on_line() { set_online(!m_online); }
void tcApWidget::slot_startup_connect() { set_online(m_online); }

void tcApWidget::link_event(int event) {
    switch (event) {
    case TCP_EVENT_CONNECTED: emit sig_connect(); break;
    case TCP_EVENT_CONNECTING: emit sig_connecting(); break;
    case TCP_EVENT_DISCONNECTED:
    case TCP_EVENT_DESTROYED: emit sig_disconnect(); break;
    default: break;
    }
    m_version.clear();
    m_mac.clear();
    emit sig_recv_version();
    emit sig_recv_macaddr();
}

void tcApWidget::slot_connecting() { set_state(CONN_CONNECTING); }

void tcApWidget::slot_connect() {
    if (!bench() || !m_iface) return;
    if (m_config && m_config->force_connect() != 0) {
        emit sig_connect_accepted();
        return;
    }
    set_state(CONN_PENDING);
    m_iface->send_login(m_has_device ? m_device.rcrc : NO_DEVICE_LOGIN);
}

void tcApWidget::slot_connect_accepted() {
    set_state(CONN_ONLINE);
    emit sig_request_meters();
}

void tcApWidget::slot_connect_rejected() {
    // The login password dialog comes with access control; until then a
    // refusal ends the attempt.
    set_online(false);
    set_state(CONN_REJECTED);
}

void tcApWidget::slot_disconnect() {
    if (m_state != CONN_REJECTED) set_state(CONN_OFFLINE);
    m_summaries.clear_all();
    emit sig_summary_changed();
}

void tcApWidget::login_result(bool accepted) {
    if (accepted) emit sig_connect_accepted();
    else emit sig_connect_rejected();
}

void tcApWidget::summary_changed() { emit sig_summary_changed(); }
void tcApWidget::recv_version() { emit sig_recv_version(); }
void tcApWidget::recv_macaddr() { emit sig_recv_macaddr(); }
void tcApWidget::reboot_enable(bool enabled) { emit sig_reboot_enable(enabled); }
void tcApWidget::install_factory_presets() { emit sig_install_factory_presets(); }
void tcApWidget::crc_check() { emit sig_crc_check(); }
void tcApWidget::sgmap_version_update(int live_index, int version) {
    emit sig_sgmap_version_update(live_index, version);
}

void tcApWidget::slot_reboot_enable(bool enabled) {
    if (m_reboot_action) m_reboot_action->setEnabled(enabled);
}

// ---- dirty routing ----------------------------------------------------------

void tcApWidget::map_settings_dirty(uint16_t slot) { emit sig_map_settings_dirty(slot); }
void tcApWidget::gui_settings_dirty(uint16_t slot) { emit sig_gui_settings_dirty(slot); }
void tcApWidget::map_globals_dirty() { emit sig_map_globals_dirty(); }
void tcApWidget::gui_globals_dirty() { emit sig_gui_globals_dirty(); }

void tcApWidget::slot_map_settings_dirty(int live_index) {
    if (m_iface) m_iface->send_settings_dirty(static_cast<uint16_t>(live_index));
}

void tcApWidget::slot_map_globals_dirty() {
    if (m_iface && m_model) m_iface->send_globals(&m_model->map_globals_dirty());
}

void tcApWidget::slot_sgmap_version_update(int live_index, int version) {
    if (!m_model) return;
    tcLiveSettings& live = m_model->live();
    tsPresetSummary summary;
    if (live_index < 0 || live.get_summary(static_cast<uint16_t>(live_index), summary) != 0) return;
    if (summary.map_version == version) return;
    summary.map_version = static_cast<uint16_t>(version);
    live.store_summary(static_cast<uint16_t>(live_index), summary);
    if (m_iface)
        m_iface->send_sgmap_version_msg(0, static_cast<uint16_t>(live_index),
                                        static_cast<uint16_t>(version));
}

// ---- timers -----------------------------------------------------------------

void tcApWidget::slot_request_meters() {
    if (m_iface && m_meters) m_iface->send_meter_request(*m_meters, m_tcp_meters);
}

void tcApWidget::slot_meter_timer() {
    if (m_state != CONN_ONLINE || !m_meters) return;
    uint8_t record[METER_RECORD_BYTES];
    if (m_meters->take_record(record) != 0) return;
    ++m_meter_records_shown;
    if (tcBench* skin = bench()) meter_view::show_record(*skin, record, sizeof record);
    show_meters(record);
}

void tcApWidget::slot_animate_timer() {
    if (bench()) bench()->tick();
}

void tcApWidget::slot_ping_timer() {
    if (m_iface) m_iface->send_ping();
}

void tcApWidget::slot_crc_check() {
    if (m_state != CONN_ONLINE || !m_model) return;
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
    if (m_model->globals().get_bool(GLOBAL_ID_SYS_FOLLOW)) unchanged = unchanged && summary.follow_crc == follow_crc;
    set_preset_text(QString::fromStdString(summary.name_text()), unchanged ? 0 : 1);
}

// ---- menu actions -----------------------------------------------------------

void tcApWidget::slot_exitMenu() { QApplication::closeAllWindows(); }
void tcApWidget::slot_minimize() { showMinimized(); }

void tcApWidget::slot_about() {
    delete m_about;
    m_about = new tcSplash(QPixmap(QStringLiteral(":/Resources/splash.bmp")));
    m_about->setAttribute(Qt::WA_DeleteOnClose);
    m_about->show();
}

void tcApWidget::slot_show_folder_paths() { tcFilePathsDlg::show_paths(folder_list(), this); }

// ---- shutdown ---------------------------------------------------------------

void tcApWidget::closeEvent(QCloseEvent* event) {
    shut_down();
    tcGQGuiWidget::closeEvent(event);
}

void tcApWidget::shut_down() {
    if (m_shut_down) return;
    m_shut_down = true;
    m_meter_timer.stop();
    m_animate_timer.stop();
    m_ping_timer.stop();
    m_check_timer.stop();
    delete m_about;
    delete m_menu;
    m_menu = nullptr;
    m_iface.reset();
    if (m_meters) m_meters->close();
    m_meters.reset();
    m_model.reset();
    if (m_config) m_config->flush();
    m_config.reset();
    if (m_sockets_started) os_sock_cleanup();
    m_sockets_started = false;
}
