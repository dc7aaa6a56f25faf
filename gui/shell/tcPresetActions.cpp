/*
 * Connects the window's preset commands to tcPresetOps and the quick-save store, and provides
 * tcQtPresetUi, the Qt side of the operations' prompts, busy cursor and progress dialog.
 * tcPresetActions builds one tsPresetContext from window-owned objects and from lambdas that read
 * the window's interface and online state on each call, so operations always see the current link.
 * Commands that change settings open an undo step on the window's recorder around the operation.
 * Backup restore runs its session on a worker thread while the GUI thread pumps events with user
 * input held back, and closing the window is refused while the UI reports that it is waiting.
 */
#include "shell/tcPresetActions.h"
#include "shell/tcUndoActions.h"

#include "dialogs/CPresetsDlg.h"
#include "dialogs/tcPresetProgressDlg.h"
#include "dialogs/tcPresetReplace.h"
#include "dialogs/tcPresetSaveDlg.h"
#include "dialogs/tcPresetTakeDlg.h"
#include "link/tcApIface.h"
#include "os/tcPrint.h"
#include "presets/tcApSession.h"
#include "presets/tcBackupRestore.h"
#include "presets/tcDeviceBackup.h"
#include "presets/tcPresetPackage.h"
#include "appcore/tcApConfig.h"
#include "shell/tcApWidget.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QEventLoop>
#include <QMenu>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QThread>

#include <atomic>
#include <thread>

// ---- tcQtPresetUi -----------------------------------------------------------

void tcQtPresetUi::pump() {
    // No user input while a transfer waits: a click could end the link the
    // transfer is waiting on.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 5);
    // The 1 ms sleep keeps a caller's wait loop from spinning the CPU when no events are pending.
    QThread::msleep(1);
}

void tcQtPresetUi::busy(bool on) {
    if (on) {
        // Nested calls are counted: only the first "on" sets the wait cursor and only the last
        // "off" restores it. An "off" at a count of zero is ignored, so unpaired calls cannot pop
        // another override cursor.
        if (m_busy++ == 0) QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    } else if (m_busy > 0 && --m_busy == 0) {
        QApplication::restoreOverrideCursor();
    }
}

bool tcQtPresetUi::ask(const std::string& title, const std::string& text) {
    return QMessageBox::question(m_parent, QString::fromStdString(title), QString::fromStdString(text),
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void tcQtPresetUi::progress_begin() {
    delete m_progress;
    // WA_DeleteOnClose makes the close in progress_end also free the dialog; progress calls made
    // with no dialog are dropped.
    m_progress = new tcGrabPushProgress(m_parent);
    m_progress->setAttribute(Qt::WA_DeleteOnClose);
    m_progress->show();
}

void tcQtPresetUi::progress(const std::string& label, int percent) {
    if (!m_progress) return;
    m_progress->set_label(QString::fromStdString(label));
    m_progress->set_percent(percent);
}

void tcQtPresetUi::progress_end() {
    if (m_progress) m_progress->close();
}

// ---- tcPresetActions --------------------------------------------------------

tcPresetActions::tcPresetActions(tcApWidget* window) : QObject(window), m_window(window), m_ui(window) {
    // The iface and online lambdas capture the window, so each call reflects the link as it is at
    // that moment rather than at construction.
    tsPresetContext c;
    c.model = window->model();
    c.summaries = &window->summaries();
    c.iface = [window] { return window->device_interface(); };
    c.online = [window] { return window->online_mode() && window->connection_state() == teConnState::ONLINE; };
    c.grabber = &m_grabber;
    c.pusher = &m_pusher;
    c.clipboard = &m_clipboard;
    c.ui = &m_ui;
    m_ops = std::make_unique<tcPresetOps>(c);

    const std::string folder = window->config() ? window->config()->folders().presets : std::string();
    // The quick-save store is rooted at the configured presets folder, or at an empty path when
    // there is no config. A refused file is only logged, and the affected sides are then seeded
    // later by quick_switch.
    m_quick = std::make_unique<tcQuickSave>(folder, window->model()->live());
    // Routes the window's events through eventFilter so that a close request can be refused while
    // a transfer waits.
    window->installEventFilter(this);
    std::string why;
    if (m_quick->load_all(&why) != 0) os_print("quick-save file refused: %s\n", why.c_str());
}

tcPresetActions::~tcPresetActions() = default;

bool tcPresetActions::eventFilter(QObject* watched, QEvent* event) {
    // ignore() keeps the window open, and returning true stops any further handling of the close.
    if (watched == m_window && event->type() == QEvent::Close && m_ui.waiting()) {
        event->ignore();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void tcPresetActions::add_menu(QMenu* menu) {
    if (!menu) return;
    QMenu* presets = menu->addMenu(QStringLiteral("Presets"));
    presets->addAction(QStringLiteral("Take..."), this, &tcPresetActions::slot_pset_take);
    presets->addAction(QStringLiteral("Save..."), this, &tcPresetActions::slot_pset_save);
    presets->addAction(QStringLiteral("Library..."), this, &tcPresetActions::slot_pset_library);
    presets->addAction(QStringLiteral("Restore Backup..."), this, &tcPresetActions::slot_restore_backup);
    presets->addSeparator();
    m_quick_a = presets->addAction(QStringLiteral("Quick Save A"), this, &tcPresetActions::slot_quick_a);
    m_quick_b = presets->addAction(QStringLiteral("Quick Save B"), this, &tcPresetActions::slot_quick_b);
    // Starts with no text; update_quick_actions fills it from save_both_label.
    m_save_both = presets->addAction(QString(), this, &tcPresetActions::slot_quick_save_both);
    m_quick_a->setCheckable(true);
    m_quick_b->setCheckable(true);
    update_quick_actions();
}

void tcPresetActions::show_result(const tsPresetResult& r) {
    for (const tsPresetMessage& m : r.messages) {
        const QString title = QString::fromStdString(m.title);
        const QString text = QString::fromStdString(m.text);
        // The online notice is shown as information and every other message as a warning, one box
        // per message in order.
        if (m.text == PRESET_ONLINE_TEXT)
            QMessageBox::information(m_window, title, text);
        else
            QMessageBox::warning(m_window, title, text);
    }
}

bool tcPresetActions::require_online(const char* action) {
    if (m_window->online_mode() && m_window->connection_state() == teConnState::ONLINE) return true;
    QMessageBox::information(m_window, QString::fromLatin1(action), QString::fromLatin1(PRESET_ONLINE_TEXT));
    return false;
}

void tcPresetActions::slot_pset_take() {
    const tcApConfig* config = m_window->config();
    const QString presets = config ? config->presets_folder() : QString();
    const QString favorites = config ? config->favorites_folder() : QString();
    const QStringList packages = config ? config->preset_packages().split(';', Qt::SkipEmptyParts) : QStringList();
    tcPresetTakeDlg dlg(m_window, m_window->summaries().snapshot(), favorites, packages, presets);
    if (dlg.exec() != QDialog::Accepted) return;
    // A number of zero or more means a processor slot was chosen and needs the link; otherwise a
    // file path is taken, which needs no link.
    if (dlg.number() >= 0) {
        if (!require_online("Take preset")) return;
        show_result(take_preset(dlg.number()));
    } else if (!dlg.file().isEmpty()) {
        show_result(take_file(dlg.file().toStdString()));
    }
}

tsPresetResult tcPresetActions::take_preset(int number) {
    // The processor reports the preset's values itself: they form the step.
    tcEditRecorder* rec = m_window->undo_actions() ? &m_window->undo_actions()->recorder() : nullptr;
    if (rec) {
        // "Take Preset 003 Pop Smooth": the number and, when known, the name.
        QString what = QStringLiteral("Take Preset %1").arg(number + 1, 3, 10, QLatin1Char('0'));
        tsPresetSummary s{};
        if (number >= 0 && m_window->summaries().get(static_cast<size_t>(number), s) == 0 && s.in_use)
            what += QLatin1Char(' ') + QString::fromStdString(s.name_text()).trimmed();
        // The processor's reported values fill this step. It is ended here only when the take
        // fails; on success it is not ended here.
        rec->begin_processor_step(teStepKind::TAKE, what.trimmed());
    }
    const tsPresetResult r = m_ops->take_from_processor(number);
    if (r.code != 0 && rec) rec->end_step();
    return r;
}

tsPresetResult tcPresetActions::take_file(const std::string& path) {
    tcEditRecorder* rec = m_window->undo_actions() ? &m_window->undo_actions()->recorder() : nullptr;
    // A file take wraps the load in its own step, which is ended whatever the result.
    if (rec)
        rec->begin_step(teStepKind::TAKE,
                        QStringLiteral("Take ") + QFileInfo(QString::fromStdString(path)).completeBaseName());
    const tsPresetResult r = m_ops->take_from_file(path);
    if (rec) rec->end_step();
    return r;
}

void tcPresetActions::slot_pset_save() {
    if (!require_online("Preset Save")) return;
    tcSummaryTable& table = m_window->summaries();
    // Offer the first empty slot; when every slot is used, the first one
    // that may be overwritten (replacing it asks first).
    const auto all = table.snapshot();
    int first = -1;
    // Example: if slots 0 to 2 are used and 3 is empty, slot 3 is offered. If every slot is used,
    // slot 0 is locked and slot 1 is unlocked, slot 1 is offered. If neither pass finds a slot, 0
    // is offered.
    for (size_t n = 0; n < all.size() && first < 0; ++n)
        if (!all[n].in_use) first = static_cast<int>(n);
    for (size_t n = 0; n < all.size() && first < 0; ++n)
        if (all[n].locked == PRESET_UNLOCKED) first = static_cast<int>(n);
    // Returns an empty name for unused or unreadable slots; the table is captured by reference and
    // stays valid while dlg lives in this scope.
    tcPresetSaveDlg dlg(m_window, first >= 0 ? first : 0, [&table](int n) {
        tsPresetSummary s{};
        if (table.get(static_cast<size_t>(n), s) != 0 || !s.in_use) return QString();
        return QString::fromStdString(s.name_text());
    });
    if (dlg.exec() != QDialog::Accepted) return;
    // Declining the replacement question ends the save before anything is sent.
    if (!confirm_replace_slots(m_window, QStringLiteral("Preset Save"), table, {dlg.number()}, running_preset_name()))
        return;
    show_result(m_ops->save_live_preset(dlg.number(), dlg.name().toStdString()));
}

CPresetsDlg* tcPresetActions::library() const { return m_library.data(); }

tcApConfig* tcPresetActions::config() const { return m_window->config(); }

tcParamModel* tcPresetActions::model() const { return m_window->model(); }

tcSummaryTable& tcPresetActions::summaries() { return m_window->summaries(); }

std::string tcPresetActions::running_preset_name() const {
    tcParamModel* model = m_window->model();
    if (!model) return std::string();
    tsPresetSummary s{};
    // Reads the live model's current slot; returns an empty name when there is no model or the
    // summary cannot be read.
    if (model->live().get_summary(model->live().current_slot(), s) != 0) return std::string();
    return s.name_text();
}

void tcPresetActions::slot_pset_library() {
    if (!m_library) {
        // Created once and kept for later opens; the summary-changed connection keeps it up to
        // date between showings.
        m_library = new CPresetsDlg(m_window, *this);
        connect(m_window, &tcApWidget::sig_summary_changed, m_library, &CPresetsDlg::slot_summary_changed);
    }
    // Showing, raising and activating brings an existing library window forward instead of opening
    // a second one.
    m_library->show();
    m_library->raise();
    m_library->activateWindow();
}

void tcPresetActions::slot_restore_backup() {
    if (!require_online("Restore Backup")) return;
    const QString path = QFileDialog::getOpenFileName(m_window, QStringLiteral("Restore Backup"), QString(),
                                                      QStringLiteral("Device backups (*%1)").arg(BACKUP_FILE_EXT));
    if (!path.isEmpty()) show_result(restore_backup(path));
}

tsPresetResult tcPresetActions::restore_backup(const QString& path) {
    tsPresetResult r;
    // Each refusal sets code -1, adds one message and returns a copy of r.
    const auto refuse = [&r](const std::string& text) {
        r.code = -1;
        r.messages.push_back({"Restore Backup", text});
        return r;
    };
    const tsCurrentDevice* device = m_window->current_device();
    // Checks for a current device and the ONLINE state directly; the online-mode flag is not
    // consulted here.
    if (!device || m_window->connection_state() != teConnState::ONLINE) return refuse(PRESET_ONLINE_TEXT);
    tsDeviceBackup backup;
    std::string why;
    if (read_backup_file(path.toStdString(), backup, why) != 0) return refuse("The backup cannot be read:\n" + why);

    // Asked before anything is sent; the session plans again from what the
    // processor holds when it runs.
    const QString name = QFileInfo(path).completeBaseName();
    // This plan uses the window's cached summaries without force and serves only the questions and
    // counts shown below.
    const tsRestorePlan plan = plan_restore(backup, m_window->summaries().snapshot(), false);
    bool force = false;
    if (plan.refused()) {
        QStringList locked;
        // Locked slots are listed one-based with three digits, as in the take step names.
        for (int n : plan.locked) locked << QStringLiteral("%1").arg(n + 1, 3, 10, QLatin1Char('0'));
        // Declining either question returns code 1 with no messages, so show_result shows nothing.
        if (!m_ui.ask("Restore Backup", QStringLiteral("The backup would overwrite locked presets (%1).\n"
                                                       "Overwrite them?")
                                            .arg(locked.join(QStringLiteral(", ")))
                                            .toStdString()))
            return tsPresetResult{1, {}};
        // The user's consent carries into the worker's fresh plan as its force argument.
        force = true;
    }
    if (!m_ui.ask("Restore Backup", QStringLiteral("Restore \"%1\" onto %2?\n%3 preset(s) to store, %4 global(s) in "
                                                   "the backup.")
                                        .arg(name, device->name)
                                        .arg(plan.steps.size())
                                        .arg(backup.globals.size())
                                        .toStdString()))
        return tsPresetResult{1, {}};

    tsSessionOptions options;
    options.address = device->address.toStdString();
    options.port = m_window->device_port();
    options.login_value = device->rcrc;
    tcEditRecorder* rec = m_window->undo_actions() ? &m_window->undo_actions()->recorder() : nullptr;
    // The step is held for the whole restore and released after the worker ends, whether or not
    // the restore succeeded.
    if (rec) rec->hold_processor_step(teStepKind::RESTORE, QStringLiteral("Restore ") + name);
    // The session waits on its own thread; this one keeps the window's link
    // and its reports turning meanwhile.
    std::atomic<bool> done{false};
    tsRestoreResult result;
    // The worker captures these locals by reference; join() runs before they go out of scope. done
    // is set even when open fails, so the pump loop always ends, and result then keeps the reason
    // open reported.
    std::thread worker([&] {
        tcApSession session;
        if (session.open(options, result.why) == tcApSession::OPEN_OK) {
            const tsRestorePlan now = plan_restore(backup, session.summaries().snapshot(), force);
            tcSessionRestorePort port(session);
            result = apply_restore(now, backup, port, nullptr);
            session.close();
        }
        done = true;
    });
    // The wait cursor stays up while the GUI thread pumps events with user input excluded.
    m_ui.busy(true);
    while (!done.load()) m_ui.pump();
    worker.join();
    m_ui.busy(false);
    if (rec) rec->release_processor_step();
    // A failure is reported through refuse; a success shows a notice and returns r with no
    // messages.
    if (!result.ok) return refuse("The backup was not restored completely:\n" + result.why);
    m_window->show_notice(QStringLiteral("Restored \"%1\": %2 change(s).").arg(name).arg(result.changes.size()));
    return r;
}

void tcPresetActions::slot_preset_pkg_install() {
    tcApConfig* config = m_window->config();
    if (!config) return;
    const QDir autoload(config->autoload_folder());
    // The autoload folder is created when missing; if it cannot be created, the install stops
    // silently.
    if (!QDir().mkpath(autoload.path())) return;
    const QStringList files = autoload.entryList({QStringLiteral("*.pkg")}, QDir::Files, QDir::Name);
    if (files.isEmpty()) return;
    // The installed list is read once and grows with each success, so later packages in the same
    // pass see the earlier ones; the config is rewritten after every success.
    std::vector<std::string> installed = split_package_list(config->preset_packages().toStdString());
    for (const QString& name : files) {
        const QString path = autoload.filePath(name);
        std::string folder, why;
        if (install_preset_package(path.toStdString(), config->favorites_folder().toStdString(), installed, folder,
                                   &why) == PACKAGE_OK) {
            installed.push_back(folder);
            config->set_preset_packages(QString::fromStdString(join_package_list(installed)));
        } else {
            os_print("autoload package %s refused: %s\n", qUtf8Printable(name), why.c_str());
            QMessageBox::warning(m_window, QStringLiteral("Error"), QString::fromLatin1(PACKAGE_INSTALL_FAILED));
        }
        // Each package file is removed whether it was installed or refused, so it is not tried
        // again on the next call.
        QFile::remove(path);
    }
    if (m_library) m_library->refresh_folders();
}

void tcPresetActions::quick_switch(int side) {
    std::string why;
    // A side never saved, or whose file could not be read, starts as a copy
    // of the live settings: the first switch to it changes nothing on air.
    const bool seeded = side == m_quick->active() || m_quick->holds(side) || m_quick->save_to(side, &why) == 0;
    tcEditRecorder* rec = m_window->undo_actions() ? &m_window->undo_actions()->recorder() : nullptr;
    if (rec)
        rec->begin_step(teStepKind::QUICK_SAVE,
                        side == tcQuickSave::SIDE_A ? QStringLiteral("Quick Save A") : QStringLiteral("Quick Save B"));
    // No switch is attempted when seeding failed. The undo step is opened and closed either way.
    const bool switched = seeded && m_quick->switch_to(side, &why) >= 0;
    if (rec) rec->end_step();
    if (!switched)
        QMessageBox::warning(m_window, QStringLiteral("Quick Save"),
                             QStringLiteral("The quick-save file could not be written.\n") +
                                 QString::fromStdString(why));
    update_quick_actions();
    // The signal is emitted even after a failure, so listeners re-read the active side.
    emit sig_quick_save_changed(m_quick->active());
}

void tcPresetActions::slot_quick_a() { quick_switch(tcQuickSave::SIDE_A); }
void tcPresetActions::slot_quick_b() { quick_switch(tcQuickSave::SIDE_B); }

void tcPresetActions::slot_quick_save_both() {
    std::string why;
    if (m_quick->save_both(&why) != 0)
        QMessageBox::warning(m_window, QStringLiteral("Quick Save"),
                             QStringLiteral("The quick-save file could not be written.\n") +
                                 QString::fromStdString(why));
    update_quick_actions();
    emit sig_quick_save_changed(m_quick->active());
}

void tcPresetActions::update_quick_actions() {
    const int active = m_quick->active();
    if (m_quick_a) m_quick_a->setChecked(active == tcQuickSave::SIDE_A);
    if (m_quick_b) m_quick_b->setChecked(active == tcQuickSave::SIDE_B);
    if (m_save_both) m_save_both->setText(QString::fromLatin1(m_quick->save_both_label()));
}
