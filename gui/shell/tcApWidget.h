// The application's only top-level window: a skinned window whose face is
// drawn by the bench of the loaded skin. It owns the run's objects (the
// configuration, the parameter model, the summary table, the meter
// interface and the connection controller), the periodic timers and the
// routing of dirty notifications between the model and the device
// interface. The connection lifecycle lives in tcApConnection; the window
// shows what it reports. RK5Widget adds the skin.
//
// Threads: the model calls the tcModelEvents operations on the writer's
// thread; each only emits a signal connected with a queued connection, so
// every slot, every send and every repaint runs on the GUI thread.
#pragma once

#include "link/tcApStores.h"
#include "model/tcParamModel.h"
#include "appcore/tcApConfig.h"
#include "appcore/tcApConnection.h"
#include "appcore/tcSkinSource.h"
#include "appcore/tcCommandLine.h"
#include "skin/tcGQGuiWidget.h"

#include <QElapsedTimer>
#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <memory>

class METERIFACE;
class QMenu;
class QAction;
class tcAccessActions;
class tcApIface;
class tcPresetActions;
class tcSplash;
class tcApDevices;
class tcDevice;
class tcMaintenanceActions;
class tcRK5Bench;
class tcUndoActions;

// The processor the window talks to: a copy of the device list's current
// device.
struct tsCurrentDevice {
    QString name;
    QString address;
    uint32_t rcrc = 0; // stored login password value
};

class tcApWidget : public tcGQGuiWidget, public tcModelEvents {
    Q_OBJECT
public:
    // Timer periods in milliseconds. The animation tick (marquees, held
    // buttons) rides on the meter timer: one wake-up serves both.
    static constexpr int METER_MS = 101;
    static constexpr int CHECK_MS = 1000;

    explicit tcApWidget(QWidget* parent = nullptr);
    ~tcApWidget() override;

    // Builds everything the window needs for the run from the program's
    // arguments; returns 0 on success.
    virtual int setup();
    // The same with an explicit argument list (element 0 is the program).
    virtual int setup_with(const QStringList& args);

    // Processor port; tests point it at a simulator's ephemeral port before
    // set-up. The meter interface's first UDP port likewise.
    void set_device_port(uint16_t port) {
        m_device_port = port;
        m_conn.set_port(port);
    }
    uint16_t device_port() const { return m_device_port; }
    void set_meter_base_port(uint16_t port) { m_meter_base_port = port; }

    tcApConfig* config() const { return m_config.get(); }
    tcParamModel* model() const { return m_model.get(); }
    tcApIface* device_interface() const { return m_conn.iface(); }
    tcApConnection& connection() { return m_conn; }
    METERIFACE* meters() const { return m_meters.get(); }
    tcSummaryTable& summaries() { return m_summaries; }
    tcVersionStore& version_store() { return m_version; }
    tcMacStore& mac_store() { return m_mac; }
    // Take, save and quick save (made with the parameter model).
    tcPresetActions* preset_actions() const { return m_presets; }
    // Undo, redo and the change history (made with the parameter model).
    tcUndoActions* undo_actions() const { return m_undo; }
    // A passing message in the connection status line (a refused undo, an
    // unwritable history); the link's status returns after a few seconds.
    void show_notice(const QString& text);
    QString last_notice() const { return m_notice; }
    const tsCurrentDevice* current_device() const { return m_has_device ? &m_device : nullptr; }
    // The device list's current record (access values, login value), or null.
    tcDevice* current_device_record() const;
    tcApDevices* devices() const { return m_devices.get(); }

    // Firmware update, front-panel loader, reboot and version commands.
    tcMaintenanceActions* maintenance() const { return m_maintenance; }
    // Login password, GUI access code and lock, front-panel password.
    tcAccessActions* access_actions() const { return m_access; }
    // A new login password value for the current device: used by every
    // later connect of this run and, with `remember`, kept in the device
    // entry for later runs.
    void set_login_value(uint32_t value, bool remember);
    QMenu* main_menu() const { return m_menu; }
    QAction* reboot_action() const { return m_reboot_action; }

    teConnState connection_state() const { return m_conn.state(); }
    bool online_mode() const { return m_conn.online(); }
    bool tcp_meters() const { return m_conn.tcp_meters(); }
    // Number of meter records handed to the surface so far.
    int meter_records_shown() const { return m_meter_records_shown; }

    // Status lines: connection status, device name, running preset.
    QString connection_status() const { return m_status_text; }
    int connection_status_kind() const { return m_status_kind; }
    // What the link indicator shows (tcControlGroupMain::teLinkLook).
    int link_look() const;
    // True while the surface shows the processor as it is: online, the
    // mirror complete and the link not stalled. Otherwise every mirrored
    // control is stale: dimmed, refusing edits.
    bool surface_live() const;
    // False while meters show no data (none yet, or none for the meter
    // silence of the heartbeat).
    bool meter_data() const { return m_meter_data; }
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
    void sig_connect_accepted();
    void sig_connect_rejected();
    void sig_disconnect();
    void sig_summary_changed();
    void sig_recv_version();
    void sig_recv_macaddr();
    void sig_preset_pkg_install();
    void sig_startup_connect();
    void sig_request_meters();
    void sig_sgmap_version_update(int live_index, int version);
    void sig_install_factory_presets();
    void sig_reboot_enable(bool enabled);

public slots:
    void slot_exitMenu();
    void slot_minimize();
    // "About ZP90 Pro": the program's and the connected processor's versions.
    void slot_about();
    // The user guide ("?" on the surface and in the menu).
    void slot_user_guide();
    // Offers to install factory presets on a processor that has none.
    void slot_install_factory_presets();
    void slot_map_settings_dirty(int live_index);
    void slot_map_globals_dirty();
    virtual void slot_gui_settings_dirty(int live_index) = 0;
    virtual void slot_gui_globals_dirty() = 0;
    void slot_menu_on_line();
    void slot_startup_connect();
    void slot_request_meters();
    void slot_meter_timer();
    void slot_crc_check();
    void slot_sgmap_version_update(int live_index, int version);
    void slot_reboot_enable(bool enabled);
    void slot_show_folder_paths();
    void slot_device_dlg();
    // Hardware > Fleet... (and -fleet): the fleet window over the device list.
    void slot_fleet();
    // The skin chooser; the window with a skin implements it.
    virtual void slot_choose_skin() {}
    // The processor refused the login: asks for the password, logs in
    // with it, or ends on-line mode when cancelled.
    void slot_connect_rejected();

protected:
    // Status lines; the window keeps them and hands them to the surface.
    virtual void set_connection_status(const QString& text, int kind);
    virtual void set_device_text(const QString& text);
    virtual void set_preset_text(const QString& text, int kind);
    // A new meter record (612 bytes) for the surface.
    virtual void show_meters(const uint8_t* record);
    // The newest record the meter thread took, if one came since the last
    // tick; marks the levels stale when none came for too long.
    void show_newest_meters();
    // Meter records are (true) or are not (false) arriving.
    virtual void show_meter_data(bool has_data);
    // Sends the status lines to the loaded skin.
    virtual void show_status_on_skin() {}

    // Shows the controller's state and link health in the status line.
    void show_connection();
    void context_menu(const QPoint& global_pos) override;
    void closeEvent(QCloseEvent* event) override;

    // ---- tcModelEvents (writer's thread): emit only
    void map_settings_dirty(uint16_t slot) override;
    void gui_settings_dirty(uint16_t slot) override;
    void map_globals_dirty() override;
    void gui_globals_dirty() override;

    tsCommandLine m_command_line;
    std::unique_ptr<tcApConfig> m_config;
    std::unique_ptr<tcParamModel> m_model;
    std::unique_ptr<METERIFACE> m_meters;
    tcApConnection m_conn;
    tcSummaryTable m_summaries;
    tcVersionStore m_version;
    tcMacStore m_mac;
    tcPresetActions* m_presets = nullptr;
    tcUndoActions* m_undo = nullptr;
    QString m_notice;
    QTimer m_notice_timer;

    // Stops the timers and the device and meter interfaces and frees the
    // run's objects. Idempotent. The most derived window calls it first in
    // its destructor, so no receive thread reaches a half-destroyed window.
    void shut_down();

private:
    void build_menu();
    void add_hardware_and_help_menus();
    // Reconnects (when online) to the device list's current device.
    void switch_to_current_device();
    void sync_current_device();
    std::unique_ptr<tcApDevices> m_devices;

    tsCurrentDevice m_device;
    bool m_has_device = false;
    uint16_t m_meter_base_port;
    uint16_t m_device_port = AP_TCP_PORT;
    bool m_sockets_started = false;
    bool m_shut_down = false;
    int m_meter_records_shown = 0;
    QElapsedTimer m_last_meter; // since the last meter record shown
    bool m_meter_data = false;

    QString m_status_text = QStringLiteral("OffLine ");
    int m_status_kind = 0;
    QString m_device_text = QStringLiteral("--------");
    QString m_preset_text = QStringLiteral("--------");
    int m_preset_kind = 0;

    QTimer m_meter_timer;
    QTimer m_check_timer;

    QMenu* m_menu = nullptr;
    QAction* m_online_action = nullptr;
    QAction* m_reboot_action = nullptr;
    tcMaintenanceActions* m_maintenance = nullptr;
    class tcFleetWindow* m_fleet = nullptr;
    tcAccessActions* m_access = nullptr;
    // A password typed after a refused login, kept in the device entry
    // once the processor accepts it.
    uint32_t m_typed_login = 0;
    bool m_keep_typed_login = false;
    QPointer<tcSplash> m_about;
    QPointer<QDialog> m_guide;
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

    // Loads skin `name` from "gp_skins" into a new bench: the folder of
    // that name, or with `packed` the package "NAME.skin" unpacked into the
    // temporary folder. 0, or -1 when it could not be loaded (the current
    // bench then stays).
    int load_skin(const QString& name, bool packed = false);
    // The folder the loaded skin came from (the temporary folder for a
    // package).
    QString skin_folder() const { return m_skin_folder; }
    // The skin being worn, as the chooser names it: its name and whether it
    // came from a package (empty before the first load).
    QString worn_skin() const { return m_worn_name; }
    bool worn_skin_packed() const { return m_worn_packed; }
    // The bench of the loaded skin, or null.
    tcRK5Bench* rk5_bench() const;

public slots:
    void slot_gui_settings_dirty(int live_index) override;
    void slot_gui_globals_dirty() override;
    // Runs the "Choose Skin" dialog and wears the chosen skin; when it
    // cannot be loaded, the previous one again (then "default").
    void slot_choose_skin() override;

protected:
    void show_meters(const uint8_t* record) override;
    void show_meter_data(bool has_data) override;
    void show_status_on_skin() override;
    void set_connection_status(const QString& text, int kind) override;
    void set_device_text(const QString& text) override;
    void set_preset_text(const QString& text, int kind) override;

private:
    // Loads the configured skin, then "default" packed, then the
    // "default" folder; false when none loads.
    bool load_fallback_skin(const QString& name, bool packed);
    tcSkinSource m_skin_source;
    QString m_skin_folder;
    QString m_skin_error; // why the last load failed
    QString m_worn_name;  // the skin being worn
    bool m_worn_packed = false;
    int m_shown_state = -1; // connection state last given to the bench
    int m_shown_live = -1;  // surface liveness last given to the bench
    int m_shown_data = -1;  // meter data state last given to the bench
};
