// The main window's undo, redo and history commands: the edit recorder of
// the run, the window's gesture boundaries (press to release, wheel turns)
// told to it, the "Edit" menu with "Undo <what>", "Redo <what>" and
// "History...", their keys (Ctrl+Z; Ctrl+Shift+Z and Ctrl+Y), and the
// questions undo asks. GUI thread only.
#pragma once

#include "appcore/tcEditRecorder.h"
#include "dialogs/tcHistoryDlg.h"

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <memory>

class QAction;
class QMenu;
class tcApWidget;

class tcUndoActions : public QObject, public tcEditHost {
    Q_OBJECT
public:
    // Made by the window once its model exists.
    explicit tcUndoActions(tcApWidget* window);
    ~tcUndoActions() override;

    tcEditRecorder& recorder() { return *m_recorder; }
    // Adds the "Edit" menu to `menu` and the keys to the window.
    void add_menu(QMenu* menu);
    QAction* undo_action() const { return m_undo; }
    QAction* redo_action() const { return m_redo; }
    tcHistoryDlg* history_dialog() const { return m_dialog; }

    // ---- tcEditHost
    bool edit_allowed(QString& why) override;
    bool confirm_overwrite(const QString& action, const QStringList& lines) override;

public slots:
    void slot_undo();
    void slot_redo();
    void slot_history();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Time the processor has to confirm an undo or redo.
    static constexpr int CONFIRM_MS = 3000;

private:
    void update_actions();
    // After an undo or redo: a version request behind the values sent; its
    // answer shows the processor has read them, and the values it then
    // holds are compared with the step's.
    void on_replayed(const QString& what);
    void request_confirmation(unsigned token);
    void on_version_answer();
    void confirmation_timed_out();

    class tcAccess;
    tcApWidget* m_window;
    std::unique_ptr<tcEditRecorder> m_recorder;
    std::unique_ptr<tcAccess> m_access;
    QAction* m_undo = nullptr;
    QAction* m_redo = nullptr;
    QPointer<tcHistoryDlg> m_dialog;
    QTimer m_confirm_timer;
    QString m_confirm_what;
    std::vector<tsUndoChange> m_confirm_values;
    unsigned m_confirm_token = 0;
    // Version requests sent and not yet answered: answers come in order, so
    // the last one answers the latest undo's request.
    int m_confirm_outstanding = 0;
    bool m_confirm_waiting = false;
};
