// The application's only top-level window: a skinned window whose face is
// drawn by the bench of the loaded skin. It owns the run's objects (the
// configuration, the parameter model, the summary table and the meter
// interface), the connection lifecycle with the current processor, the
// periodic timers and the routing of dirty notifications between the model
// and the device interface. RK5Widget adds the skin.
//
// Threads: the device interface calls the tcApIfaceHost and tcModelEvents
// operations on its receive thread; each only emits a signal connected with
// a queued connection, so every slot, every send and every repaint runs on
// the GUI thread.
#pragma once

#include "link/tcApIfaceHost.h"
#include "link/tcApStores.h"
#include "model/tcParamModel.h"
#include "shell/tcApConfig.h"
#include "shell/tcCommandLine.h"
#include "skin/tcGQGuiWidget.h"

#include <QPointer>
#include <QTimer>
#include <memory>

class METERIFACE;
class QMenu;
class QAction;
class tcApIface;
class tcSplash;
class tcMaintenanceActions;

// Connection states; the status text and kind of each are in the window.
enum teConnState {
    CONN_IDLE = 0,
    CONN_CONNECTING = 1,
    CONN_PENDING = 2,
    CONN_ONLINE = 3,
    CONN_OFFLINE = 4,
    CONN_REJECTED = 5, // login refused and not retried
};

// The processor the window talks to. Until the device list exists the
// current device comes from -devname / -devip.
struct tsCurrentDevice {
    QString name;
    QString address;
    uint32_t rcrc = 0; // stored login password value
};

class tcApWidget : public tcGQGuiWidget, public tcApIfaceHost, public tcModelEvents {
    Q_OBJECT
public:
    // Timer periods in milliseconds.
    static constexpr int METER_MS = 101;
    static constexpr int ANIMATE_MS = 100;
    static constexpr int PING_MS = 15000;
    static constexpr int CHECK_MS = 1000;
    // Login value sent when no device is current.
    static constexpr uint32_t NO_DEVICE_LOGIN = 0xFFFFFFFFu;

    explicit tcApWidget(QWidget* parent = nullptr);
    ~tcApWidget() override;

    // Builds everything the window needs for the run from the program's
    // arguments; returns 0 on success.
    virtual int setup();
    // The same with an explicit argument list (element 0 is the program).
    virtual int setup_with(const QStringList& args);

    // Processor port; tests point it at a simulator's ephemeral port before
    // set-up. The meter interface's first UDP port likewise.
    void set_device_port(uint16_t port) { m_device_port = port; }
    void set_meter_base_port(uint16_t port) { m_meter_base_port = port; }

    const tsCommandLine& command_line() const { return m_command_line; }
    tcApConfig* config() const { return m_config.get(); }
    tcParamModel* model() const { return m_model.get(); }
    tcApIface* device_interface() const { return m_iface.get(); }
    METERIFACE* meters() const { return m_meters.get(); }
    tcSummaryTable& summaries() { return m_summaries; }
    tcVersionStore& version_store() { return m_version; }
    tcMacStore& mac_store() { return m_mac; }
    const tsCurrentDevice* current_device() const { return m_has_device ? &m_device : nullptr; }

    // Firmware update, front-panel loader, reboot and version commands.
    tcMaintenanceActions* maintenance() const { return m_maintenance; }
    QMenu* main_menu() const { return m_menu; }
    QAction* reboot_action() const { return m_reboot_action; }

    int connection_state() const { return m_state; }
    bool online_mode() const { return m_online; }
    bool tcp_meters() const { return m_tcp_meters; }
    // Number of meter records handed to the surface so far.
    int meter_records_shown() const { return m_meter_records_shown; }

    // Status lines: connection status, device name, running preset.
    QString connection_status() const { return m_status_text; }
    int connection_status_kind() const { return m_status_kind; }
    QString device_name() const { return m_device_text; }
    QString running_preset() const { return m_preset_text; }
    int running_preset_kind() const { return m_preset_kind; }

    // Label and path pairs for the "File Paths" report.
    virtual tcFolderList folder_list() const;

    // Stores the on-line mode, writes it to the INI file, destroys the
    // device interface and, when on with a current device and a bench,
    // creates a new one that starts connecting at once.
    void set_online(bool on);
    // Stores the TCP-meters option, writes it and asks for meters again.
    void set_tcp_meters(bool on);

signals:
    void sig_map_settings_dirty(int live_index);
    void sig_gui_settings_dirty(int live_index);
    void sig_map_globals_dirty();
    void sig_gui_globals_dirty();
    void sig_crc_check();
    void sig_connecting();
    void sig_connect();
    void sig_connect_accepted();
    void sig_connect_rejected();
    void sig_disconnect();
    void sig_summary_changed();
    void sig_recv_version();
    void sig_recv_macaddr();
    void sig_startup_connect();
    void sig_request_meters();
    void sig_sgmap_version_update(int live_index, int version);
    void sig_install_factory_presets();
    void sig_reboot_enable(bool enabled);

public slots:
    void slot_exitMenu();
    void slot_minimize();
    void slot_about();
    void slot_map_settings_dirty(int live_index);
    void slot_map_globals_dirty();
    virtual void slot_gui_settings_dirty(int live_index) = 0;
    virtual void slot_gui_globals_dirty() = 0;
    void slot_connecting();
    void slot_connect();
    void slot_connect_accepted();
    void slot_connect_rejected();
    void slot_disconnect();
    void slot_menu_on_line();
    void slot_startup_connect();
    void slot_request_meters();
    void slot_meter_timer();
    void slot_animate_timer();
    void slot_ping_timer();
    void slot_crc_check();
    void slot_sgmap_version_update(int live_index, int version);
    void slot_reboot_enable(bool enabled);
    void slot_show_folder_paths();

protected:
    // Status lines; the window keeps them and hands them to the surface.
    virtual void set_connection_status(const QString& text, int kind);
    virtual void set_device_text(const QString& text);
    virtual void set_preset_text(const QString& text, int kind);
    // A new meter record (612 bytes) for the surface.
    virtual void show_meters(const uint8_t* record);
    // Sends the status lines to the loaded skin.
    virtual void show_status_on_skin() {}

    void set_state(int state);
    void context_menu(const QPoint& global_pos) override;
    void closeEvent(QCloseEvent* event) override;

    // ---- tcApIfaceHost (receive thread): emit only
    void link_event(int event) override;
    void login_result(bool accepted) override;
    void summary_changed() override;
    void recv_version() override;
    void recv_macaddr() override;
    void reboot_enable(bool enabled) override;
    void install_factory_presets() override;
    void crc_check() override;
    void sgmap_version_update(int live_index, int version) override;

    // ---- tcModelEvents (writer's thread): emit only
    void map_settings_dirty(uint16_t slot) override;
    void gui_settings_dirty(uint16_t slot) override;
    void map_globals_dirty() override;
    void gui_globals_dirty() override;

    tsCommandLine m_command_line;
    std::unique_ptr<tcApConfig> m_config;
    std::unique_ptr<tcParamModel> m_model;
    std::unique_ptr<METERIFACE> m_meters;
    std::unique_ptr<tcApIface> m_iface;
    tcSummaryTable m_summaries;
    tcVersionStore m_version;
    tcMacStore m_mac;

    // Stops the timers and the device and meter interfaces and frees the
    // run's objects. Idempotent. The most derived window calls it first in
    // its destructor, so no receive thread reaches a half-destroyed window.
    void shut_down();

private:
    void build_menu();

    tsCurrentDevice m_device;
    bool m_has_device = false;
    uint16_t m_device_port;
    uint16_t m_meter_base_port;
    bool m_online = false;
    bool m_tcp_meters = false;
    bool m_sockets_started = false;
    bool m_shut_down = false;
    int m_state = CONN_IDLE;
    int m_meter_records_shown = 0;

    QString m_status_text = QStringLiteral("OffLine ");
    int m_status_kind = 0;
    QString m_device_text = QStringLiteral("--------");
    QString m_preset_text = QStringLiteral("--------");
    int m_preset_kind = 0;

    QTimer m_meter_timer;
    QTimer m_animate_timer;
    QTimer m_ping_timer;
    QTimer m_check_timer;

    QMenu* m_menu = nullptr;
    QAction* m_online_action = nullptr;
    QAction* m_reboot_action = nullptr;
    tcMaintenanceActions* m_maintenance = nullptr;
    QPointer<tcSplash> m_about;
};

// The concrete main window: loads the skin named in the INI file at the end
// of set-up and shows parameter changes and status lines on it.
class RK5Widget : public tcApWidget {
    Q_OBJECT
public:
    explicit RK5Widget(QWidget* parent = nullptr);
    ~RK5Widget() override;
    // The window's set-up, then the skin named in the INI file ("default"
    // when that one fails; no skin when both fail).
    int setup_with(const QStringList& args) override;

    // Loads the skin folder `name` under "gp_skins" into a new bench;
    // 0, or -1 when it could not be loaded (the window keeps no bench).
    int load_skin(const QString& name);

public slots:
    void slot_gui_settings_dirty(int live_index) override;
    void slot_gui_globals_dirty() override;

protected:
    void show_meters(const uint8_t* record) override;
    void show_status_on_skin() override;
    void set_connection_status(const QString& text, int kind) override;
    void set_device_text(const QString& text) override;
    void set_preset_text(const QString& text, int kind) override;
};

// The process-wide main window, used by dialogs and the device interface.
extern tcApWidget* g_main_window;
