// The main window's preset commands: take, save, and the quick-save A/B
// buttons and menu entries, carried out through the presets library. The
// window creates one after its parameter model and hands the grabber and
// pusher to every device interface it creates.
#pragma once

#include "dialogs/tcPresetLibraryHost.h"
#include "dialogs/tcPresetProgressDlg.h"
#include "presets/tcPresetOps.h"
#include "presets/tcQuickSave.h"

#include <QObject>
#include <QPointer>

#include <memory>

class CPresetsDlg;
class QAction;
class QMenu;
class QWidget;
class tcApWidget;

// tcPresetUi for the window: keeps the event loop turning (without user
// input) during transfers, shows the wait cursor, asks with message boxes
// and shows the transfer progress.
class tcQtPresetUi : public tcPresetUi {
public:
    explicit tcQtPresetUi(QWidget* parent) : m_parent(parent) {}
    void pump() override;
    void busy(bool on) override;
    bool ask(const std::string& title, const std::string& text) override;
    void progress_begin() override;
    void progress(const std::string& label, int percent) override;
    void progress_end() override;

    // True while a transfer waits.
    bool waiting() const { return m_busy > 0; }

private:
    QWidget* m_parent;
    QPointer<tcGrabPushProgress> m_progress;
    int m_busy = 0;
};

class tcPresetActions : public QObject, public tcPresetLibraryHost {
    Q_OBJECT
public:
    explicit tcPresetActions(tcApWidget* window);
    ~tcPresetActions() override;

    tcPresetGrabber* grabber() { return &m_grabber; }
    tcPresetPusher* pusher() { return &m_pusher; }
    // ---- tcPresetLibraryHost
    tcApConfig* config() const override;
    tcParamModel* model() const override;
    tcSummaryTable& summaries() override;
    tcPresetClipboard& clipboard() override { return m_clipboard; }
    tcPresetOps& ops() override { return *m_ops; }
    tcQuickSave& quick_save() { return *m_quick; }
    tcQtPresetUi& ui() { return m_ui; }

    // Adds the "Presets" menu ("Take...", "Save...", then the quick-save
    // entries) to the window's menu.
    void add_menu(QMenu* menu);
    QAction* save_both_action() const { return m_save_both; }
    // The open preset library, or null.
    CPresetsDlg* library() const;
    // The name of the running preset (the live summary's).
    std::string running_preset_name() const override;

    // Puts a device backup ("*.zp90bak") back on the processor through a
    // session of its own, after asking (and asking again before locked
    // presets are overwritten). The values the processor then reports form
    // one "restore" undo step.
    tsPresetResult restore_backup(const QString& path);
    tsPresetResult take_preset(int number) override;
    tsPresetResult take_file(const std::string& path) override;

    // Shows a result's messages: the on-line requirement as an information
    // box, everything else as warnings.
    void show_result(const tsPresetResult& result) override;

public slots:
    void slot_pset_take();
    void slot_pset_save();
    // Opens the preset library (one at a time).
    void slot_pset_library();
    void slot_restore_backup();
    void slot_quick_a();
    void slot_quick_b();
    void slot_quick_save_both();
    // Installs every preset package dropped into the "autoload" folder
    // under the presets folder, then deletes it, installed or not.
    void slot_preset_pkg_install();

protected:
    // Holds back a close of the window while a transfer waits: the wait
    // still uses the device interface that closing destroys.
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    // The active quick-save side or the values changed.
    void sig_quick_save_changed(int active);

private:
    void quick_switch(int side);
    void update_quick_actions();
    bool require_online(const char* action);

    tcApWidget* m_window;
    tcQtPresetUi m_ui;
    tcPresetGrabber m_grabber;
    tcPresetPusher m_pusher;
    tcPresetClipboard m_clipboard;
    std::unique_ptr<tcPresetOps> m_ops;
    std::unique_ptr<tcQuickSave> m_quick;
    QAction* m_quick_a = nullptr;
    QAction* m_quick_b = nullptr;
    QAction* m_save_both = nullptr;
    QPointer<CPresetsDlg> m_library;
};
