// tcAccessActions: the main window's access commands and the GUI lock's
// bookkeeping: changing the processor's login password, the GUI access
// code with its permission mask, locking the GUI, the front-panel
// password, and keeping the bench's lock, the device entry and the
// processor's access globals in step. The window creates one, adds its
// entries to the "Hardware" menu and hands it each new bench.
//
// The lock is shared by every program connected to the same processor:
// besides the permission bits, the processor's GUI access flags carry
// UFLAGS_LOCKED while the GUI is locked. A program follows a change of that
// bit; while it stays as it was, the device entry's own locked flag holds.
#pragma once

#include "dialogs/tcGuiLockCheckDlg.h"

#include <QObject>
#include <QString>

#include <cstdint>

class QMenu;
class tcAPBench;
class tcApWidget;

class tcAccessActions : public QObject {
    Q_OBJECT
public:
    // Bit of the GUI access flags global that says "locked".
    static constexpr uint32_t UFLAGS_LOCKED = 0x40000000u;
    // Screen-change class bit: a lock with it shows the system screen.
    static constexpr uint32_t UFLAGS_SCREENS = 0x10u;

    explicit tcAccessActions(tcApWidget* window);

    // Adds "Login Password..." and "Front Panel Password..." to `menu`
    // (the access code and the lock are set from the system screen).
    void add_menu_entries(QMenu* menu);
    // Connects the access signals of every screen of a new bench and hears
    // its unlocks.
    void attach_bench(tcAPBench* bench);

    // The processor reported new access globals: sets the bench's lock and
    // the device entry from them.
    void apply_access_globals();
    // The login was accepted: the bench takes the device entry's settings.
    void on_connect_accepted();
    // The main menu may open: true unless the GUI is locked and the code
    // was not given.
    bool menu_allowed();

public slots:
    void slot_password_dlg();
    // The processor's, the output's and a typed password request: this
    // processor has one login password, so each changes that one.
    void slot_password_proc_dlg() { slot_password_dlg(); }
    void slot_password_out_dlg() { slot_password_dlg(); }
    void slot_password_type_dlg(int type) {
        (void)type;
        slot_password_dlg();
    }
    void slot_gui_access();
    void slot_gui_lock();
    void slot_fppasswd_dlg();

private:
    bool require_online(const QString& title);
    tcAPBench* bench() const;
    bool hide_passwords() const;
    // Writes a global as a user change (sent to the processor).
    void write_global(uint16_t id, uint32_t value);
    // The bench was unlocked by its prompt.
    void on_unlocked();
    // Sets or clears the shared locked bit in the processor's flags.
    void share_lock(bool locked);

    tcApWidget* m_window;
    // Asks for the code when a locked action is tried on a bench.
    tcGuiLockPrompt m_prompt;
};
