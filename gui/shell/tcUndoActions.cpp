/*
 * Ties the window to an edit recorder. The recorder's stack changes retitle and enable the Undo
 * and Redo actions, and its refusals and history failures become window notices. An event filter
 * over the whole application marks gesture boundaries for it: a press or wheel turn on the window,
 * and a release anywhere. After each undo or redo, the values replayed are checked against the
 * processor: a version request is queued behind their sends, and the answer, a timeout or a lost
 * link ends the check with a notice. The history dialog is made on first use, kept, and reads and
 * undoes through the nested access class.
 */
#include "shell/tcUndoActions.h"

#include "dialogs/tcHistoryDlg.h"
#include "link/tcApIface.h"
#include "screens/tcAPBench.h"
#include "shell/tcApWidget.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QTimer>

namespace {

// The access mask's class for settings changes.
constexpr uint32_t k_guard_settings = 1;

} // namespace

// The history window's view of the recorder.
class tcUndoActions::tcAccess : public tcHistoryAccess {
public:
    explicit tcAccess(tcEditRecorder& recorder) : m_rec(recorder) {}
    QString device() const override { return m_rec.device(); }
    int read(std::vector<tsHistoryRecord>& out, QString& why) override {
        // Records still pending in the recorder are flushed first, so the read sees the latest
        // steps; with no history store the list stays empty and 0 is returned.
        m_rec.flush_history();
        out.clear();
        if (!m_rec.history()) return 0;
        std::string reason;
        const int rc = m_rec.history()->read({}, out, &reason);
        why = QString::fromStdString(reason);
        return rc;
    }
    // Only the step on top of the undo stack can be undone from the history window, and serial 0
    // never matches.
    bool can_undo_step(uint64_t step) const override { return step != 0 && m_rec.top_serial() == step; }
    int undo_step(uint64_t step) override { return can_undo_step(step) ? m_rec.undo() : -1; }
    int set_back(const tsHistoryRecord& r) override {
        // rfind from position 0 only tests the prefix, so a record is global when its parameter
        // name begins with "GLOBAL_ID_".
        const bool global = r.param_name.rfind("GLOBAL_ID_", 0) == 0;
        return m_rec.set_back(global, r.param_id, r.old_raw,
                              QStringLiteral("Set Back ") + QString::fromStdString(r.display_name));
    }

private:
    tcEditRecorder& m_rec;
};

// m_access binds to *m_recorder in the initializer list, which works because m_recorder is
// declared, and so built, before m_access.
tcUndoActions::tcUndoActions(tcApWidget* window)
    : QObject(window), m_window(window), m_recorder(std::make_unique<tcEditRecorder>(*window->model())),
      m_access(std::make_unique<tcAccess>(*m_recorder)) {
    m_recorder->set_host(this);
    if (window->config()) m_recorder->set_history_folder(history_folder(window->config()->folders().data));
    connect(m_recorder.get(), &tcEditRecorder::sig_stack_changed, this, &tcUndoActions::update_actions);
    connect(m_recorder.get(), &tcEditRecorder::sig_refused, m_window, &tcApWidget::show_notice);
    connect(m_recorder.get(), &tcEditRecorder::sig_history_failed, m_window,
            [this](const QString& why) { m_window->show_notice(QStringLiteral("History not written: ") + why); });
    connect(&window->connection(), &tcApConnection::sig_mirror_changed, m_recorder.get(),
            &tcEditRecorder::set_record_elsewhere);
    // Seeds the current mirror state, since the connection above only reports later changes.
    m_recorder->set_record_elsewhere(window->connection().mirrored());
    connect(m_recorder.get(), &tcEditRecorder::sig_replayed, this, &tcUndoActions::on_replayed);
    connect(&window->connection(), &tcApConnection::sig_recv_version, this, &tcUndoActions::on_version_answer);
    m_confirm_timer.setSingleShot(true);
    m_confirm_timer.setInterval(CONFIRM_MS);
    connect(&m_confirm_timer, &QTimer::timeout, this, &tcUndoActions::confirmation_timed_out);
    // Watching every object's events lets a release be seen wherever the pointer ends; the filter
    // is removed again in the destructor.
    qApp->installEventFilter(this);
}

tcUndoActions::~tcUndoActions() {
    qApp->removeEventFilter(this);
    // The dialog is parented to the window; if the window already destroyed it, the QPointer is
    // null and this delete does nothing.
    delete m_dialog;
}

void tcUndoActions::slot_history() {
    if (!m_dialog) {
        // Kept for the run and shown again: a dialog deleted on close could
        // still be pending deletion when it is asked for again (from within
        // another dialog's loop) and then go while its own question is open.
        m_dialog = new tcHistoryDlg(*m_access, m_window);
        // The dialog is the connection's context, so the connection ends with the dialog; a hidden
        // dialog is not refreshed until it is shown again.
        connect(m_recorder.get(), &tcEditRecorder::sig_history_written, m_dialog.data(), [this] {
            if (m_dialog->isVisible()) m_dialog->refresh();
        });
    }
    m_dialog->refresh();
    m_dialog->show();
    m_dialog->raise();
}

void tcUndoActions::add_menu(QMenu* menu) {
    QMenu* edit = menu->addMenu(QStringLiteral("Edit"));
    m_undo = edit->addAction(QStringLiteral("Undo"), this, &tcUndoActions::slot_undo);
    m_undo->setShortcut(QKeySequence(Qt::CTRL + Qt::Key_Z));
    m_redo = edit->addAction(QStringLiteral("Redo"), this, &tcUndoActions::slot_redo);
    m_redo->setShortcuts({QKeySequence(Qt::CTRL + Qt::SHIFT + Qt::Key_Z), QKeySequence(Qt::CTRL + Qt::Key_Y)});
    edit->addSeparator();
    edit->addAction(QStringLiteral("History..."), this, &tcUndoActions::slot_history);
    // The keys work on the surface without the menu open.
    for (QAction* a : {m_undo, m_redo}) {
        a->setShortcutContext(Qt::WindowShortcut);
        m_window->addAction(a);
    }
    // Sets the first texts and enabled states; later updates come from sig_stack_changed.
    update_actions();
}

void tcUndoActions::update_actions() {
    if (m_undo) {
        m_undo->setText(m_recorder->undo_text());
        m_undo->setEnabled(m_recorder->can_undo());
    }
    if (m_redo) {
        m_redo->setText(m_recorder->redo_text());
        m_redo->setEnabled(m_recorder->can_redo());
    }
}

void tcUndoActions::slot_undo() { m_recorder->undo(); }

void tcUndoActions::slot_redo() { m_recorder->redo(); }

// ---- confirmation by the processor

void tcUndoActions::on_replayed(const QString& what) {
    // A new undo or redo replaces any check in progress: waiting and the timer are reset and the
    // token is bumped, so a request still queued for an earlier step finds its token out of date
    // and does nothing.
    m_confirm_what = what;
    m_confirm_values = m_recorder->last_replayed();
    m_confirm_waiting = false;
    m_confirm_timer.stop();
    const unsigned token = ++m_confirm_token;
    // Queued behind the sends the values' change notices have posted, so
    // the request leaves after the values.
    QMetaObject::invokeMethod(
        this, [this, token] { request_confirmation(token); }, Qt::QueuedConnection);
}

void tcUndoActions::request_confirmation(unsigned token) {
    if (token != m_confirm_token) return;
    tcApIface* iface = m_window->connection().iface();
    // No interface, not being on line, or a non-zero result from the send ends the check at once
    // with a notice, and nothing is counted as outstanding.
    if (!iface || m_window->connection_state() != teConnState::ONLINE || iface->send_version_request() != 0) {
        m_window->show_notice(m_confirm_what + QStringLiteral(": not confirmed, the processor cannot be reached."));
        return;
    }
    // Each request sent is counted, so answers to earlier requests can be told apart from the
    // answer to the latest one.
    ++m_confirm_outstanding;
    m_confirm_waiting = true;
    m_confirm_timer.start();
}

void tcUndoActions::on_version_answer() {
    // The link's own events also clear the version: only an answer while
    // on line is one.
    const bool online = m_window->connection_state() == teConnState::ONLINE;
    // Example: two undos in quick succession leave the count at 2; the first answer lowers it to 1
    // and returns, the second lowers it to 0 and ends the check. Off line, the count drops to 0
    // and the check ends with the lost-link notice.
    if (!online)
        m_confirm_outstanding = 0;
    else if (m_confirm_outstanding > 0)
        --m_confirm_outstanding;
    if (!m_confirm_waiting || (online && m_confirm_outstanding > 0)) return;
    m_confirm_waiting = false;
    m_confirm_timer.stop();
    if (!online) {
        m_window->show_notice(m_confirm_what + QStringLiteral(": not confirmed, the link was lost."));
        return;
    }
    int differing = 0;
    for (const tsUndoChange& c : m_confirm_values) {
        tcParamModel* model = m_window->model();
        // Global changes are compared in the global set, and all others in the first settings set
        // of the live summary.
        tcParamSet* set = c.global ? static_cast<tcParamSet*>(&model->globals()) : model->live().settings(0);
        if (set->get_raw(c.id) != c.new_raw) ++differing;
    }
    if (differing)
        m_window->show_notice(m_confirm_what +
                              QStringLiteral(": the processor holds other values for %1 parameter(s).").arg(differing));
    else
        m_window->show_notice(m_confirm_what + QStringLiteral(": confirmed by the processor."));
}

void tcUndoActions::confirmation_timed_out() {
    // A timeout that arrives after an answer has already ended the check does nothing.
    if (!m_confirm_waiting) return;
    m_confirm_waiting = false;
    m_confirm_outstanding = 0;
    m_window->show_notice(
        m_confirm_what +
        QStringLiteral(": not confirmed, the processor did not answer within %1 s.").arg(CONFIRM_MS / 1000));
}

bool tcUndoActions::edit_allowed(QString& why) {
    if (!m_window->surface_live()) {
        why = QStringLiteral("Undo refused: the surface is stale (the processor's values are not mirrored).");
        return false;
    }
    auto* bench = dynamic_cast<tcAPBench*>(m_window->bench());
    // Refused only when the bench is a tcAPBench whose GUI is locked, with an access code set and
    // the settings class in the lock mask, and the unlock prompt does not return 2; any other
    // bench lets the undo through.
    if (bench && bench->gui_locked() && bench->access().has_code() && (bench->lock_mask() & k_guard_settings) &&
        bench->unlock_prompt(-1) != 2) {
        why = QStringLiteral("Undo refused: the GUI is locked.");
        return false;
    }
    return true;
}

bool tcUndoActions::confirm_overwrite(const QString& action, const QStringList& lines) {
    const QString text = QStringLiteral("Since this step, these values were changed elsewhere:\n\n") +
                         lines.join(QLatin1Char('\n')) + QStringLiteral("\n\n%1 and overwrite them?").arg(action);
    // No is the default button, so pressing Enter keeps the values made elsewhere.
    return QMessageBox::question(m_window, action, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
}

bool tcUndoActions::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        // Only presses on the window itself start a gesture, while a release anywhere may end it.
        if (watched == m_window) m_recorder->begin_gesture();
        break;
    case QEvent::MouseButtonRelease:
        // Wherever it ends (a popup may have taken the pointer).
        // After the release is delivered: what the release itself changes
        // (a switch that toggles on release) belongs to the gesture.
        if (QApplication::mouseButtons() == Qt::NoButton || static_cast<QMouseEvent*>(event)->buttons() == Qt::NoButton)
            QTimer::singleShot(0, m_recorder.get(), &tcEditRecorder::end_gesture);
        break;
    case QEvent::Wheel:
        if (watched == m_window) m_recorder->wheel_turn();
        break;
    default: break;
    }
    // Events are never swallowed here; every one goes on to its receiver.
    return QObject::eventFilter(watched, event);
}
