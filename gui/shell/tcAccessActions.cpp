/*
 * Carries out the window's access commands and keeps three copies of the GUI lock in agreement:
 * the bench's lock, the current device entry and the processor's UCRC and UFLAGS globals. Requests
 * arrive on the slots from the menu or from a bench's screens; each slot checks what it needs (an
 * online link, a model, a bench or a device entry), runs a modal dialog and, only on acceptance,
 * writes globals through the model as a GUI change. The window must call attach_bench for every
 * new bench, apply_access_globals when the processor reports its globals, and on_connect_accepted
 * after a login.
 */
#include "shell/tcAccessActions.h"

#include "dialogs/tcFpPasswdDlg.h"
#include "dialogs/tcGuiLockCheckDlg.h"
#include "dialogs/tcPasswordDlg.h"
#include "dialogs/tcPswdEntryDlg.h"
#include "locator/tcDevice.h"
#include "model/tcParamIds.h"
#include "screens/tcControlGroup.h"
#include "screens/tcControlGroupSystem.h"
#include "screens/tcRK5Bench.h"
#include "shell/tcApWidget.h"

#include <QMenu>
#include <QMessageBox>

namespace {
// Shown by require_online to every command that needs a logged-in link.
const char* const k_must_be_online = "You must be online to perform this action.";
const char* const k_lock_title = "GUI Lock";
} // namespace

// Parented to the window, so Qt deletes it with the window and m_window stays valid for this
// object's whole life.
tcAccessActions::tcAccessActions(tcApWidget* window) : QObject(window), m_window(window) {}

void tcAccessActions::add_menu_entries(QMenu* menu) {
    menu->addAction(QStringLiteral("Login Password..."), this, &tcAccessActions::slot_password_dlg);
    menu->addAction(QStringLiteral("Front Panel Password..."), this, &tcAccessActions::slot_fppasswd_dlg);
}

// A null bench is ignored, so the window may pass its bench without checking it first.
void tcAccessActions::attach_bench(tcAPBench* b) {
    if (!b) return;
    b->set_unlock_listener([this] { on_unlocked(); });
    b->set_access_prompt(&m_prompt);
    // Queued, so each dialog opens from the event loop after the screen's signal handler has
    // returned, not inside it.
    const auto q = Qt::QueuedConnection;
    for (const auto& group : b->groups()) {
        tcControlGroup* g = group.get();
        connect(g, &tcControlGroup::sig_password, this, &tcAccessActions::slot_password_dlg, q);
        connect(g, &tcControlGroup::sig_password_type, this, &tcAccessActions::slot_password_type_dlg, q);
        connect(g, &tcControlGroup::sig_fppasswd, this, &tcAccessActions::slot_fppasswd_dlg, q);
        connect(g, &tcControlGroup::sig_gui_access, this, &tcAccessActions::slot_gui_access, q);
        connect(g, &tcControlGroup::sig_gui_lock, this, &tcAccessActions::slot_gui_lock, q);
    }
}

// Null when the window has no bench or its bench is not a tcAPBench; every caller returns early on
// null.
tcAPBench* tcAccessActions::bench() const { return dynamic_cast<tcAPBench*>(m_window->bench()); }

bool tcAccessActions::hide_passwords() const {
    // Without a configuration, passwords are hidden.
    return m_window->config() ? m_window->config()->dialog_hide_pswd() : true;
}

bool tcAccessActions::require_online(const QString& title) {
    // Both on-line mode and an ONLINE state are needed: a link that is still connecting or logging
    // in fails the test and the user gets the notice.
    if (m_window->online_mode() && m_window->connection_state() == teConnState::ONLINE) return true;
    QMessageBox::information(m_window, title, QString::fromLatin1(k_must_be_online), QMessageBox::Ok);
    return false;
}

void tcAccessActions::write_global(uint16_t id, uint32_t value) {
    // Does nothing without a model; teChangeSource::GUI marks the value as the user's change.
    if (tcParamModel* model = m_window->model()) model->globals().set_raw(id, value, teChangeSource::GUI);
}

// ---- lock state -------------------------------------------------------------

void tcAccessActions::share_lock(bool locked) {
    tcParamModel* model = m_window->model();
    if (!model) return;
    // Read, modify, write keeps the permission bits: flags 0x13 become 0x40000013 when locking,
    // and clearing turns them back into 0x13.
    const uint32_t flags = model->globals().get_raw(GLOBAL_ID_UFLAGS);
    write_global(GLOBAL_ID_UFLAGS, locked ? (flags | UFLAGS_LOCKED) : (flags & ~UFLAGS_LOCKED));
}

void tcAccessActions::on_unlocked() {
    // The device entry is cleared first, then the shared bit, so other programs connected to the
    // processor follow the unlock.
    if (tcDevice* d = m_window->current_device_record()) d->set_locked(false);
    share_lock(false);
}

void tcAccessActions::apply_access_globals() {
    tcAPBench* b = bench();
    tcParamModel* model = m_window->model();
    if (!b || !model) return;
    const uint32_t ucrc = model->globals().get_raw(GLOBAL_ID_UCRC);
    const uint32_t flags = model->globals().get_raw(GLOBAL_ID_UFLAGS);
    tcDevice* d = m_window->current_device_record();
    // Worked cases: shared 1 and was_shared 0 locks whatever the entry says; shared 0 and
    // was_shared 0 take the entry's ulck, or the bench's own state when there is no entry.
    const bool shared = (flags & UFLAGS_LOCKED) != 0;
    // was_shared is the bit as the bench last took it, from the previous apply or from
    // slot_gui_access.
    const bool was_shared = (b->lock_mask() & UFLAGS_LOCKED) != 0;
    // Another program locked or unlocked: follow it. Otherwise the device
    // entry's flag holds.
    const bool locked = shared != was_shared ? shared : (d ? d->ulck() : b->gui_locked());
    if (d) d->set_access(ucrc, flags, locked);
    b->set_lock(ucrc, flags, locked);
    // Only a real lock (a nonzero code) that restricts screen changes sends the bench to control
    // group 0; flags 0x40000010 with ucrc 0 leave the screen as it is.
    if (locked && ucrc != 0 && (flags & UFLAGS_SCREENS)) b->select_control(0);
}

void tcAccessActions::on_connect_accepted() {
    tcAPBench* b = bench();
    const tcDevice* d = m_window->current_device_record();
    if (!b || !d) return;
    // On connect, the bench takes the device entry's remembered code, mask and locked flag.
    b->set_lock(d->ucrc(), d->uflg(), d->ulck());
    b->set_locked(d->ulck());
}

bool tcAccessActions::menu_allowed() {
    tcAPBench* b = bench();
    // The menu opens on an unlocked GUI, or when the prompt returns 2; any other prompt result
    // keeps it closed.
    return !b || !b->gui_locked() || b->unlock_prompt(-1) == 2;
}

// ---- commands ---------------------------------------------------------------

void tcAccessActions::slot_password_dlg() {
    if (!require_online(QStringLiteral("Password Update"))) return;
    tcParamModel* model = m_window->model();
    if (!model) return;
    const bool hide = hide_passwords();
    // The dialog starts from the login check value the processor currently holds.
    tcPswdEntryDlg dlg(m_window, model->globals().get_raw(GLOBAL_ID_RCRC), hide);
    const bool accepted = dlg.exec() == QDialog::Accepted;
    // The "Hide Password" choice is kept for the next password dialog.
    if (m_window->config() && dlg.hide_password() != hide)
        m_window->config()->set_dialog_hide_pswd(dlg.hide_password());
    if (!accepted) return;
    // What is stored and sent is the dialog's check value, not the typed text.
    const uint32_t value = dlg.check_value();
    // Kept for the next connect before the processor is told, so a
    // reconnect right after the change logs in with the new password.
    m_window->set_login_value(value, true);
    write_global(GLOBAL_ID_RCRC, value);
}

void tcAccessActions::slot_gui_access() {
    tcAPBench* b = bench();
    tcDevice* d = m_window->current_device_record();
    if (!b || !d) return;
    // The dialog starts from the entry's current permission mask.
    tcPasswordDlg dlg(m_window, d->uflg(), hide_passwords());
    if (dlg.exec() != QDialog::Accepted) return;
    const bool locked = b->gui_locked();
    const uint32_t ucrc = dlg.code_crc();
    // The lock bit follows the bench's present state, so changing the code on a locked GUI keeps
    // it locked: mask 0x10 while locked gives 0x40000010.
    const uint32_t flags = dlg.mask() | (locked ? UFLAGS_LOCKED : 0u);
    // The same code and flags go to the device entry, the bench and both processor globals.
    d->set_access(ucrc, flags, locked);
    b->set_lock(ucrc, flags, locked);
    write_global(GLOBAL_ID_UCRC, ucrc);
    write_global(GLOBAL_ID_UFLAGS, flags);
}

void tcAccessActions::slot_gui_lock() {
    tcAPBench* b = bench();
    if (!b) return;
    const QString title = QLatin1String(k_lock_title);
    // On a locked GUI the button offers the unlock: the code, then the
    // lock is released everywhere.
    if (b->gui_locked()) {
        b->unlock_prompt(tcControlGroupSystem::ID_GUILOCK);
        return;
    }
    // A zero code CRC is taken as no code set, and the lock is refused.
    if (b->lock_code_crc() == 0) {
        QMessageBox::warning(
            m_window, title,
            QStringLiteral("No password, the GUI will not be locked.\nSet a GUI access password first."));
        return;
    }
    if (QMessageBox::question(m_window, title, QStringLiteral("Are you sure you want to lock this GUI interface?"),
                              QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    tcGuiLockCheckDlg dlg(m_window, QStringLiteral("Enter Lock Access Code"));
    if (dlg.exec() != QDialog::Accepted) return;
    // Locking asks again for the code already set; a mismatch leaves the GUI unlocked.
    if (dlg.code_crc() != b->lock_code_crc()) {
        QMessageBox::warning(m_window, title, QStringLiteral("Incorrect access code, the GUI will not be locked."));
        return;
    }
    // The lock is taken in three places: the bench, then the device entry, then the shared bit for
    // other programs.
    b->set_locked(true);
    if (tcDevice* d = m_window->current_device_record()) d->set_locked(true);
    share_lock(true);
    QMessageBox::information(m_window, title, QStringLiteral("This GUI interface is now locked."));
}

void tcAccessActions::slot_fppasswd_dlg() {
    const QString title = QStringLiteral("Front Panel Password");
    if (!require_online(title)) return;
    tcParamModel* model = m_window->model();
    if (!model) return;
    // The global is unsigned but the dialog works with a signed value; the two casts carry the
    // same 32 bits there and back.
    tcFpPasswdDlg dlg(m_window, static_cast<int32_t>(model->globals().get_raw(GLOBAL_ID_FP_PASSWORD)));
    if (dlg.exec() != QDialog::Accepted) return;
    write_global(GLOBAL_ID_FP_PASSWORD, static_cast<uint32_t>(dlg.value()));
}
