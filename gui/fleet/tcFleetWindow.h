// The fleet window: every processor of the device list at a glance, each
// with its own connection (a monitor session polled on the GUI thread, so
// every send runs there), rows painted at a reduced rate, alarms in colour
// with their start time and a tray message when one is raised. Actions on
// the selected rows (take a preset, store a preset file into a slot) ask
// once, run on every unit, and list each unit's result; a unit that fails
// does not stop the others. Compare puts chosen parameters of the selected
// units side by side; Backup writes one backup file per selected unit.
#pragma once

#include "monitor/tcMonitorSession.h"

#include <QMainWindow>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QLabel;
class QSystemTrayIcon;
class QTableView;
class QTimer;
class tcEventLog;
class tcFleetCompareDlg;
class tcFleetModel;
class tcPresetGrabber;

struct tsFleetOptions {
    int poll_ms = 250;          // sessions polled (links judged, alarms evaluated)
    int paint_ms = 300;         // rows repainted
    int action_wait_ms = 10000; // longest wait for the processors to confirm an action
    bool notifications = true;  // tray message when an alarm is raised
    std::string events_folder;  // the event log's folder; empty: no log
    tsMonitorIntervals intervals;
    tsAlarmLimits limits;
};

class tcFleetWindow final : public QMainWindow, private tcMonitorHost {
    Q_OBJECT
public:
    // Asks the user; the seam tests answer through.
    using tfConfirm = std::function<bool(const QString& title, const QString& text)>;
    // Shows an action's per-unit results.
    using tfReport = std::function<void(const QString& title, const QStringList& lines)>;

    // The rows are the devices sorted by name (case aside, numbers by value).
    explicit tcFleetWindow(const std::vector<tsMonitorDevice>& devices,
                           const tsFleetOptions& options = tsFleetOptions(), QWidget* parent = nullptr);
    ~tcFleetWindow() override;

    int row_count() const { return static_cast<int>(m_sessions.size()); }
    tcMonitorSession& session(int row) { return *m_sessions.at(static_cast<size_t>(row)); }
    QTableView* table() const { return m_table; }
    tcFleetModel* model() const { return m_model; }
    void set_confirm(tfConfirm fn) { m_confirm = std::move(fn); }
    void set_report(tfReport fn) { m_report = std::move(fn); }
    void set_notifications(bool on);
    bool notifications() const { return m_notify; }

    // The selected rows, top to bottom.
    std::vector<int> selected_rows() const;
    // Takes preset n (0..79) on the selected units after one question that
    // names each unit and its preset n. The per-unit results, also reported.
    QStringList take_selected(int n);
    // Stores a preset file into slot n (0..79) of the selected units; a
    // locked slot is refused on its unit only.
    QStringList store_selected(const QString& path, int n);
    // Opens the compare table of the selected units (at least two); null
    // when fewer are selected. The dialog deletes itself when closed.
    tcFleetCompareDlg* compare_selected();
    // Writes a backup of every selected unit into `folder`, one file per
    // unit ("<device> <yyyy-MM-dd HHmm>.zp90bak"); existing files are
    // replaced only when the user agrees. The per-unit results, also
    // reported.
    QStringList backup_selected(const QString& folder);

signals:
    // A row was double-clicked: open this processor in the main window.
    void sig_open_device(const QString& name);
    // An alarm was raised (also shown in the tray when notifications are on).
    void sig_alarm_raised(const QString& device, const QString& text);

private:
    void monitor_event(const tsMonitorEvent& event) override;
    void poll();
    void paint_rows();
    void ask_take();
    void ask_store();
    void ask_compare();
    void ask_backup();
    // One unit's backup into `path`: empty on success, else the reason.
    QString backup_unit(int row, const QString& path);
    // Runs the event loop until pred holds for every unit or the wait ends.
    void wait_all(const std::function<bool()>& pred);
    QStringList confirm_units(const QString& title, const std::vector<int>& rows, const std::vector<int>& sent,
                              std::vector<QString>& result, const std::function<bool(size_t)>& confirmed,
                              const QString& done);

    tsFleetOptions m_opt;
    std::unique_ptr<tcEventLog> m_events;
    std::vector<std::unique_ptr<tcPresetGrabber>> m_grabbers; // one per session, fed by its link
    std::vector<std::unique_ptr<tcMonitorSession>> m_sessions;
    tcFleetModel* m_model = nullptr;
    QTableView* m_table = nullptr;
    QLabel* m_summary = nullptr;
    QTimer* m_poll_timer = nullptr;
    QTimer* m_paint_timer = nullptr;
    QAction* m_notify_action = nullptr;
    QSystemTrayIcon* m_tray = nullptr;
    bool m_notify = true;
    tfConfirm m_confirm;
    tfReport m_report;
};
