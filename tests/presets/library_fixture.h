// The preset library against the in-process simulator: a window connected
// to a simulator on an ephemeral loopback port, helpers to answer modal
// dialogs and to find menu entries.
#pragma once

#include "common/app_sandbox.h"
#include "common/sim_window.h"
#include "dialogs/CPresetsDlg.h"
#include "appcore/tcApConfig.h"
#include "shell/tcApWidget.h"
#include "shell/tcPresetActions.h"
#include "sim/tcSimServer.h"

#include <QAbstractButton>
#include <QAction>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>
#include <unistd.h>

namespace library_test {

// Runs the preset library dialog against an in-process simulator. SetUp starts the simulator and
// opens a window on it. It then waits until the window is online and slot 44's summary reads back
// in use, so each test begins with summaries already loaded. TearDown deletes any library dialog
// the window's preset actions still hold, then releases the window and stops the simulator.
// open_library reaches the dialog only through the window's menu entry; select_slots, trigger and
// select_only drive its tree and pane menus, and answer_box answers a message box through
// on_modal.
inline bool wait_for(const std::function<bool()>& pred, int timeout_ms = 15000) {
    return zp90_wait_for(pred, timeout_ms);
}

// Texts of a menu's entries, separators as "---", submenus as "name>".
inline QStringList entries(QMenu* menu) {
    QStringList out;
    for (QAction* a : menu->actions())
        out << (a->isSeparator() ? QStringLiteral("---") : a->menu() ? a->text() + ">" : a->text());
    return out;
}

inline QAction* find_action(QMenu* menu, const QString& text) { return zp90_find_action(menu, text); }

template <typename T> void on_modal(const std::function<void(T*)>& fn) { zp90_on_modal<T>(fn); }

// Answers the next message box with `button` and keeps its title and text.
inline void answer_box(QString* seen, QMessageBox::StandardButton button = QMessageBox::Yes) {
    on_modal<QMessageBox>([seen, button](QMessageBox* box) {
        // Title and text are joined with '|' so one string can be compared in a single
        // expectation.
        if (seen) *seen = box->windowTitle() + "|" + box->text();
        // When the box has no such button, accept() is used instead, so the box is still answered.
        if (QAbstractButton* b = box->button(button))
            b->click();
        else
            box->accept();
    });
}

class Library : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(sandbox.ok());
        sim = zp90_start_sim();
        ASSERT_NE(sim, nullptr);
        window = zp90_sim_window(*sim);
        ASSERT_NE(window, nullptr);
        ASSERT_TRUE(wait_for([&] { return window->connection_state() == teConnState::ONLINE; }));
        tsPresetSummary s{};
        // Slot 44 being in use is the sign that summaries have arrived from the simulator; tests
        // that read summaries rely on this wait.
        ASSERT_TRUE(wait_for([&] { return window->summaries().get(44, s) == 0 && s.in_use; }));
    }
    void TearDown() override {
        // Each pointer is checked first because a test that never opened the library leaves no
        // dialog; the dialog is deleted before the window is reset.
        if (window && window->preset_actions() && window->preset_actions()->library())
            delete window->preset_actions()->library();
        window.reset();
        if (sim) sim->stop();
    }

    // Opens the library through the window's menu entry.
    CPresetsDlg* open_library() {
        QMenu* menu = window->findChild<QMenu*>();
        QAction* a = menu ? find_action(menu, QStringLiteral("Library...")) : nullptr;
        // Returns nullptr rather than asserting, so the caller decides how a missing menu entry
        // fails.
        if (!a) return nullptr;
        a->trigger();
        CPresetsDlg* dlg = window->preset_actions()->library();
        // The dialog must first be shown and then become active; if either wait times out, nullptr
        // is returned.
        if (dlg && !QTest::qWaitForWindowExposed(dlg)) return nullptr;
        if (dlg) {
            dlg->activateWindow();
            if (!QTest::qWaitForWindowActive(dlg)) return nullptr;
        }
        return dlg;
    }
    void select_slots(CPresetsDlg* dlg, std::initializer_list<int> numbers) {
        bool first = true;
        for (int n : numbers) {
            // Numbers are top-level row indexes of the arc tree. The first one clears any earlier
            // selection and later ones add to it, so {2, 5} leaves rows 2 and 5 selected.
            QTreeWidgetItem* item = dlg->arc()->topLevelItem(n);
            dlg->arc()->setCurrentItem(item, 0,
                                       first ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::Select);
            first = false;
        }
    }
    void trigger(CPresetsDlg* dlg, tcPDlgListBox::tePane pane, const QString& text) {
        // The pane menu is owned by the unique_ptr and destroyed when trigger returns, after its
        // action has fired.
        std::unique_ptr<QMenu> menu(dlg->pane_menu(pane));
        QAction* a = find_action(menu.get(), text);
        // The streamed text names the entry that was not found in the failure message.
        ASSERT_NE(a, nullptr) << text.toStdString();
        a->trigger();
    }
    // Makes `item` the only selected item of its tree.
    static void select_only(QTreeWidget* tree, QTreeWidgetItem* item) {
        tree->setCurrentItem(item, 0, QItemSelectionModel::ClearAndSelect);
    }
    QString favorites() const { return window->config()->favorites_folder(); }

    tcAppSandbox sandbox{QStringLiteral(ZP90_SKINS_DIR)};
    std::unique_ptr<zp90sim::tcSimServer> sim;
    std::unique_ptr<RK5Widget> window;
};

} // namespace library_test
