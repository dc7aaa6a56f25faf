// Undo, redo and the history on the running window against the in-process
// simulator, driven with real mouse, wheel and key events.
#include "screen_sim_fixture.h"

#include "common/modal_script.h"
#include "dialogs/CPresetsDlg.h"
#include "dialogs/tcHistoryDlg.h"
#include "dialogs/tcPDlgListBox.h"
#include "history/tcCsvLog.h"
#include "link/tcIddApGui.h"
#include "model/tcParamIds.h"
#include "presets/tcDeviceBackup.h"
#include "shell/tcPresetActions.h"
#include "shell/tcUndoActions.h"
#include "screens/tcCompDragger.h"
#include "screens/tcControlGroupCompressor.h"
#include "screens/tcPSEQDragger.h"
#include "skin/tcGuiObject.h"
#include "skin/tcGuiSelect.h"
#include "sim/tcSimServer.h"
#include "skin/tcSkinPopups.h"

#include <QAction>
#include <QToolButton>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QMenu>
#include <QMessageBox>
#include <QTableWidget>
#include <QTest>

#include <cstring>
#include <set>

namespace {

// Fixture for the undo tests: opens the window on the PEQ screen with a replaced recorder clock,
// drives it with pointer, wheel and key events, and checks values against the simulator. Each
// helper that sends input also processes pending events, so a test reads values right after the
// call.
class UndoSim : public tcScreenSimTest {
protected:
    void open_window() {
        // The tests read live values right after open_window, so opening waits until this value is
        // no longer all ones.
        open_mirrored([&] { return live()->get_raw(VALUE_ID_PEQ1_F) != 0xFFFFFFFFu; });
        // Every turn of the wheel its own step unless a test says otherwise:
        // a clock that moves two seconds per reading.
        rec().set_clock([this] { return m_clock += m_clock_step; });
        // Every test starts on the PEQ screen; FiftyEdits relies on this by starting its `screen`
        // at "FLOW_PEQ".
        click("FLOW_PEQ");
    }
    // All undo counts, step texts and history reads in these tests come from this one recorder.
    tcEditRecorder& rec() { return window->undo_actions()->recorder(); }
    // Uses EXPECT rather than ASSERT because a fatal gtest assertion cannot appear in a function
    // that returns a value. On an unknown name it records the failure and returns a null point, so
    // the event still goes to (0,0).
    QPoint at(const char* name) {
        const tcGuiObject* o = bench()->find_object(name);
        EXPECT_NE(o, nullptr) << name;
        return o ? o->bounds().center() : QPoint();
    }
    void click(const char* name) {
        // The pending events are processed so the edit has reached the live set before the caller
        // compares values.
        QTest::mouseClick(window.get(), Qt::LeftButton, Qt::NoModifier, at(name));
        QCoreApplication::processEvents();
    }
    // A delta of 120 is one wheel notch in Qt's units; a positive delta turns up. The event is
    // sent synchronously rather than posted.
    void wheel_on(const char* name, int delta) {
        const QPoint p = at(name);
        QWheelEvent w(QPointF(p), QPointF(window->mapToGlobal(p)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(window.get(), &w);
        QCoreApplication::processEvents();
    }
    // Press, move in steps, release: one pointer gesture.
    void drag(const char* name, int dy) {
        // Each move goes a fifth of the way further, with integer division: for dy = -60 the
        // points are -12, -24, -36, -48 and -60 px. The button that changed is NoButton, while
        // LeftButton stays held, as in a real drag.
        const QPoint p = at(name);
        QTest::mousePress(window.get(), Qt::LeftButton, Qt::NoModifier, p);
        for (int i = 1; i <= 5; ++i) {
            QMouseEvent move(QEvent::MouseMove, p + QPoint(0, dy * i / 5), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QCoreApplication::sendEvent(window.get(), &move);
            QCoreApplication::processEvents();
        }
        // The release is at the last move's point, so the gesture ends where the knob was left.
        QTest::mouseRelease(window.get(), Qt::LeftButton, Qt::NoModifier, p + QPoint(0, dy));
        QCoreApplication::processEvents();
    }
    // Shortcuts go to the active window; a closed dialog may have left none.
    void activate() {
        QApplication::setActiveWindow(window.get());
        window->activateWindow();
    }
    void key_undo() {
        activate();
        QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier);
    }
    // `y` picks Ctrl+Y, otherwise Ctrl+Shift+Z; FiftyEdits alternates them, so both redo shortcuts
    // get used.
    void key_redo(bool y) {
        activate();
        if (y)
            QTest::keyClick(window.get(), Qt::Key_Y, Qt::ControlModifier);
        else
            QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    }
    // A count of settings frames the simulator has received; tests read it before and after a
    // refused undo to show nothing was sent.
    uint64_t settings_frames() const { return sim->frames_received(tcIddApGui::SETTINGS_MSG); }

    // Ids processor_agrees always checks, even when no undo step holds them.
    static constexpr uint16_t k_ids[] = {VALUE_ID_PEQ1_F, VALUE_ID_PEQ1_Q, VALUE_ID_PEQ_MSTR_IN, VALUE_ID_PEQ2_F};
    // Every live value of the window.
    std::vector<uint32_t> all_values() {
        // The values follow list_ids' order, so two snapshots compare element by element only
        // while the id list stays the same.
        std::vector<uint16_t> ids;
        live()->list_ids(ids);
        std::vector<uint32_t> v;
        for (uint16_t id : ids) v.push_back(live()->get_raw(id));
        return v;
    }
    // The processor holds what the window shows for every id of the test
    // and every id an undo step holds.
    bool processor_agrees() {
        std::set<uint16_t> ids(std::begin(k_ids), std::end(k_ids));
        // Global changes are skipped because the comparison below reads only the live set.
        for (const tsUndoStep& step : rec().stack().undo_steps())
            for (const tsUndoChange& c : step.changes)
                if (!c.global) ids.insert(c.id);
        // The check polls for up to ten seconds because the processor applies changes
        // asynchronously; it is false if any id still differs when time runs out.
        return zp90_wait_for(
            [&] {
                for (uint16_t id : ids) {
                    // Float values are compared as positions: the processor's float goes through
                    // value_to_position, and integers are compared raw.
                    const uint32_t held = live()->kind(id) == PARAM_FLOAT
                                              ? live()->value_to_position(id, sim->live_float(id))
                                              : sim->live_int(id);
                    if (held != live()->get_raw(id)) return false;
                }
                return true;
            },
            10000);
    }

    // Each reading of the recorder clock adds m_clock_step to m_clock and returns the sum, so
    // readings are 2000 ms apart unless a test changes the step.
    int64_t m_clock = 1765644000000;
    int m_clock_step = 2000;
};

// The out-of-line definition is needed before C++17, because std::begin and std::end bind
// references to the static array.
constexpr uint16_t UndoSim::k_ids[];

// One edit of each kind the surface offers, each chosen so it always
// changes a value: moved away from the nearer end of its range, or another
// item than the current one.
class FiftyEdits : public UndoSim {
protected:
    // KINDS is the count of kinds (eight), used as the modulus that picks edits; kind_name's list
    // follows the same order.
    enum teKind { KNOB_DRAG, WHEEL_RUN, GRAPH_DRAG, TYPED, SWITCH, LIST, RADIO, BAND_DRAG, KINDS };
    static const char* kind_name(int kind) {
        static const char* const names[] = {"knob drag", "wheel run", "graph drag", "typed value",
                                            "switch",    "list",      "radio",      "band drag"};
        return names[kind];
    }
    // The screen an edit of `kind` is made on.
    static const char* screen_of(int kind) {
        // Relies on the enum order: KNOB_DRAG to TYPED are on the PEQ screen, BAND_DRAG on the
        // compressor screen, and SWITCH, LIST and RADIO on the input screen.
        return kind <= TYPED ? "FLOW_PEQ" : kind == BAND_DRAG ? "FLOW_COMP" : "FLOW_INPUT";
    }
    // Towards the middle of the range: +1 up, -1 down.
    int away_from_end(uint16_t id) {
        // Compares twice the raw value with min + max, so no halving is needed. Example: min 0,
        // max 100, raw 30 gives 60 < 100, so +1 (up); raw 80 gives -1.
        return live()->get_raw(id) * 2 < live()->min_raw(id) + live()->max_raw(id) ? 1 : -1;
    }
    // Compressor band coordinates are relative to this point.
    QPoint plot_origin() { return bench()->graph()->plot_rect().topLeft(); }
    // Press, move, release. The window takes one pointer move per throttle
    // period and drops the rest, so the move to `to` is repeated until the
    // window has taken it: the later ones move nothing further.
    void press_move_release(const QPoint& from, const QPoint& to) {
        const std::vector<uint32_t> before = all_values();
        QTest::mousePress(window.get(), Qt::LeftButton, Qt::NoModifier, from);
        // At most 100 tries, each followed by a 20 ms pause (a wait whose predicate never holds),
        // so a move that never lands gives up after about two seconds. The caller's check that a
        // value changed then fails.
        for (int k = 0; k < 100 && all_values() == before; ++k) {
            QMouseEvent move(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(window.get(), &move);
            zp90_wait_for([] { return false; }, 20);
        }
        QTest::mouseRelease(window.get(), Qt::LeftButton, Qt::NoModifier, to);
        QCoreApplication::processEvents();
    }
    // The first visible item that is not the selected one, or null when there is none.
    static tcGuiRadioItem* other_item(tcGuiRadioGroup* group) {
        for (tcGuiRadioItem* item : group->items())
            if (item != group->selected() && item->visible()) return item;
        return nullptr;
    }

    void edit(int kind) {
        switch (kind) {
        case KNOB_DRAG: {
            // Up raises the knob; 12 px is 12 steps, less than half the range.
            const QPoint p = at("CNTRL_PEQ1_L_KNOB");
            // With +1 the point moves 12 px up and the knob rises; with -1 it moves down.
            press_move_release(p, p - QPoint(0, 12 * away_from_end(VALUE_ID_PEQ1_L)));
            break;
        }
        case WHEEL_RUN: {
            // Three notches 100 ms apart: one run.
            const int way = away_from_end(VALUE_ID_PEQ2_F);
            // At 100 ms per clock reading the three notches fall into one run and so one undo
            // step. Restoring 2000 keeps the next edit a step of its own.
            m_clock_step = 100;
            for (int n = 0; n < 3; ++n) wheel_on("CNTRL_PEQ2_F_KNOB", 120 * way);
            m_clock_step = 2000;
            break;
        }
        case GRAPH_DRAG: {
            auto* eq = dynamic_cast<tcPSEQDragger*>(bench()->graph()->editor());
            ASSERT_NE(eq, nullptr);
            // The curves are brought up to date so the handle position matches the current values.
            // The handle is relative to the plot, so the plot's top-left is added.
            eq->update_curves();
            const QRect plot = bench()->graph()->plot_rect();
            const QPoint from = eq->section(tcPSEQDragger::PEQ1).handle.center() + plot.topLeft();
            // Moves 50 px towards the plot's horizontal centre, so the handle stays inside the
            // plot.
            const int dx = from.x() < plot.center().x() ? 50 : -50;
            press_move_release(from, from + QPoint(dx, 0));
            break;
        }
        case TYPED: {
            const float gain = live()->position_to_value(VALUE_ID_PEQ2_L, live()->get_raw(VALUE_ID_PEQ2_L));
            // Moves the gain 3 dB against its sign: 4.5 becomes "1.5", -2.0 becomes "1.0", and 0.0
            // becomes "3.0".
            const QString text = QString::number(gain > 0.0f ? gain - 3.0f : gain + 3.0f, 'f', 1);
            // The script is set up before the double click because the edit dialog is modal and
            // would otherwise block. It types the text and presses Return.
            tcModalScript script([&](QWidget* w) {
                if (auto* dlg = qobject_cast<tcDisplayEditDlg*>(w)) {
                    dlg->line_edit()->setText(text);
                    QTest::keyClick(dlg->line_edit(), Qt::Key_Return);
                }
            });
            // The test library's double click is a press and a double click
            // without releases; the pointer lets go as a hand would.
            const QPoint p = at("CNTRL_PEQ2_L_DSPY");
            QTest::mouseDClick(window.get(), Qt::LeftButton, Qt::NoModifier, p);
            QTest::mouseRelease(window.get(), Qt::LeftButton, Qt::NoModifier, p);
            QCoreApplication::processEvents();
            break;
        }
        case SWITCH: click("CNTRL_INPUT_HPFS_IN"); break;
        case LIST: {
            auto* emp = object<tcGuiCombo>("CNTRL_LIMITERS_PREEMPH_INPUT");
            ASSERT_NE(emp, nullptr);
            // Picks row 1 when row 0 is current, else row 0, so the list always changes.
            const int row = emp->current_index() == 0 ? 1 : 0;
            const QRect b = emp->bounds();
            // The lower half of the arrow at the combo's right end opens the popup.
            QTest::mouseClick(window.get(), Qt::LeftButton, Qt::NoModifier, QPoint(b.right() - 4, b.bottom() - 3));
            tcComboPopup* popup = emp->popup();
            ASSERT_TRUE(popup && popup->isVisible());
            QTest::mouseClick(popup, Qt::LeftButton, Qt::NoModifier, popup->row_rect(row).center());
            QCoreApplication::processEvents();
            break;
        }
        case RADIO: {
            tcGuiRadioItem* item = other_item(object<tcGuiRadioGroup>("CNTRL_INPUT_DIG"));
            ASSERT_NE(item, nullptr);
            QTest::mouseClick(window.get(), Qt::LeftButton, Qt::NoModifier, item->bounds().center());
            QCoreApplication::processEvents();
            break;
        }
        case BAND_DRAG: {
            auto* comp = dynamic_cast<tcControlGroupCompressor*>(bench()->screen_of(tcRK5Bench::SCREEN_COMP));
            ASSERT_NE(comp, nullptr);
            tcCompDragger* drag = comp->comp_dragger();
            ASSERT_NE(drag, nullptr);
            // The dragger is laid out again so the band coordinates match the current values
            // before the press point is computed.
            drag->relayout();
            const auto& band = drag->band(1);
            const QPoint from = plot_origin() + QPoint(band.x, band.y);
            // A band in the upper half of the plot is dragged 30 px down, otherwise 30 px up, so
            // it moves towards the middle.
            const int dy = band.y * 2 < bench()->graph()->plot_rect().height() ? 30 : -30;
            press_move_release(from, from + QPoint(0, dy));
            break;
        }
        // An unknown kind fails the test rather than silently making no edit.
        default: FAIL() << kind;
        }
    }
};

TEST_F(FiftyEdits, MixedEditsAreOneStepEachUndoToTheRawValuesBeforeAndRedoBack) {
    open_window();
    ASSERT_TRUE(processor_agrees());
    const size_t steps_before = rec().stack().undo_count();
    std::vector<std::vector<uint32_t>> states{all_values()};
    const char* screen = "FLOW_PEQ";
    for (int i = 0; i < 50; ++i) {
        // Since 3 and 8 share no factor, every eight edits run through all kinds, in the order 0,
        // 3, 6, 1, 4, 7, 2, 5.
        const int kind = (i * 3) % KINDS; // every kind, in a mixed order
        SCOPED_TRACE(testing::Message() << "edit " << i << ", " << kind_name(kind));
        if (std::strcmp(screen, screen_of(kind)) != 0) {
            screen = screen_of(kind);
            // Clicking a screen must record no step and change no value, or the step count and the
            // undo comparison below would be off.
            click(screen);
            ASSERT_EQ(all_values(), states.back()) << "changing screens changes no value";
        }
        ASSERT_NO_FATAL_FAILURE(edit(kind));
        settle_changes();
        ASSERT_NE(all_values(), states.back()) << "the edit changed a value";
        // After edit i, `states` holds i + 1 snapshots, so the stack must have grown by exactly i
        // + 1 steps.
        ASSERT_EQ(rec().stack().undo_count(), steps_before + states.size()) << "one step, never two";
        states.push_back(all_values());
    }
    ASSERT_TRUE(processor_agrees());
    click("FLOW_PEQ");
    // Fifty undos, each expected to land exactly on the snapshot taken before that edit.
    for (size_t i = states.size() - 1; i > 0; --i) {
        key_undo();
        ASSERT_EQ(all_values(), states[i - 1]) << "after undo of edit " << i - 1;
    }
    EXPECT_EQ(rec().stack().undo_count(), steps_before);
    ASSERT_TRUE(processor_agrees()) << "the undone values reached the processor";
    EXPECT_TRUE(zp90_wait_for([&] {
        return window->last_notice().contains(QStringLiteral("confirmed by the processor"));
    })) << window->last_notice().toStdString();
    for (size_t i = 1; i < states.size(); ++i) {
        // Even i uses Ctrl+Y and odd i uses Ctrl+Shift+Z.
        key_redo(i % 2 == 0);
        ASSERT_EQ(all_values(), states[i]) << "after redo of edit " << i - 1;
    }
    // After all fifty redos the redo stack must be empty.
    EXPECT_FALSE(rec().can_redo());
    EXPECT_TRUE(processor_agrees());
}

TEST_F(UndoSim, ADragIsOneStepNamedInTheMenu) {
    open_window();
    const uint32_t g0 = live()->get_raw(VALUE_ID_PEQ1_Q);
    const size_t steps = rec().stack().undo_count();
    // The 60 px upward drag is sent as five moves between one press and one release, and it must
    // be a single step.
    drag("CNTRL_PEQ1_Q_KNOB", -60);
    ASSERT_NE(live()->get_raw(VALUE_ID_PEQ1_Q), g0);
    EXPECT_EQ(rec().stack().undo_count(), steps + 1);
    QAction* undo = window->undo_actions()->undo_action();
    EXPECT_TRUE(undo->isEnabled());
    // The undo action is labelled "Undo " followed by the recorder's display name for the
    // parameter.
    EXPECT_EQ(undo->text(),
              QStringLiteral("Undo ") + QString::fromStdString(rec().display_name(false, VALUE_ID_PEQ1_Q)));
    key_undo();
    EXPECT_EQ(live()->get_raw(VALUE_ID_PEQ1_Q), g0);
    EXPECT_EQ(window->undo_actions()->redo_action()->text().left(5), QStringLiteral("Redo "));
}

TEST_F(UndoSim, UndoAfterAChangeElsewhereAsksFirst) {
    open_window();
    wheel_on("CNTRL_PEQ1_F_KNOB", 120);
    const uint32_t mine = live()->get_raw(VALUE_ID_PEQ1_F);
    ASSERT_TRUE(processor_agrees());
    // The front panel (or another client) moves the same parameter.
    ASSERT_TRUE(sim_sets_float(VALUE_ID_PEQ1_F, live()->position_to_value(VALUE_ID_PEQ1_F, mine + 3)));
    const uint32_t theirs = live()->get_raw(VALUE_ID_PEQ1_F);
    ASSERT_NE(theirs, mine);
    QString asked;
    {
        tcModalScript answer([&](QWidget* w) { tcModalScript::press(w, QMessageBox::No); });
        const uint64_t frames = settings_frames();
        key_undo();
        ASSERT_EQ(answer.seen.size(), 1);
        asked = answer.seen[0];
        EXPECT_EQ(live()->get_raw(VALUE_ID_PEQ1_F), theirs) << "declined: their value stays";
        // A 100 ms pause gives any frame time to arrive before the count is compared.
        zp90_wait_for([] { return false; }, 100);
        EXPECT_EQ(settings_frames(), frames);
    }
    EXPECT_TRUE(asked.startsWith(QStringLiteral("Undo|"))) << asked.toStdString();
    EXPECT_TRUE(asked.contains(QStringLiteral("changed elsewhere at"))) << asked.toStdString();
    // The question must name the change as "mine → theirs", using the recorder's value texts.
    EXPECT_TRUE(asked.contains(QString::fromStdString(rec().value_text(false, VALUE_ID_PEQ1_F, mine)) +
                               QStringLiteral(" \u2192 ") +
                               QString::fromStdString(rec().value_text(false, VALUE_ID_PEQ1_F, theirs))))
        << asked.toStdString();
    // Answered Yes, the undo replaces the other client's value and the processor follows.
    tcModalScript answer([&](QWidget* w) { tcModalScript::press(w, QMessageBox::Yes); });
    key_undo();
    EXPECT_NE(live()->get_raw(VALUE_ID_PEQ1_F), theirs);
    EXPECT_TRUE(processor_agrees());
}

TEST_F(UndoSim, UndoWhileLockedOrStaleIsRefusedAndSendsNothing) {
    open_window();
    wheel_on("CNTRL_PEQ1_F_KNOB", 120);
    const uint32_t edited = live()->get_raw(VALUE_ID_PEQ1_F);
    ASSERT_TRUE(processor_agrees());

    // Locked with a code, the code prompt cancelled.
    bench()->set_lock(0x1234u, 1, true);
    // One frame count covers both refusals: neither the locked nor the stale undo may send a
    // frame.
    uint64_t frames = settings_frames();
    {
        tcModalScript cancel([](QWidget* w) {
            if (auto* d = qobject_cast<QDialog*>(w)) d->reject();
        });
        key_undo();
        EXPECT_EQ(cancel.seen.size(), 1) << "the code was asked for";
    }
    EXPECT_EQ(live()->get_raw(VALUE_ID_PEQ1_F), edited);
    EXPECT_TRUE(window->last_notice().contains(QStringLiteral("locked"))) << window->last_notice().toStdString();
    // The lock is released so that the second refusal is caused only by the lost link.
    bench()->set_lock(0x1234u, 1, false);

    // Stale: the link is gone.
    sim->stop();
    ASSERT_TRUE(zp90_wait_for([&] { return !window->surface_live(); }));
    key_undo();
    EXPECT_EQ(live()->get_raw(VALUE_ID_PEQ1_F), edited);
    EXPECT_TRUE(window->last_notice().contains(QStringLiteral("stale"))) << window->last_notice().toStdString();
    EXPECT_EQ(settings_frames(), frames);
    // A refused undo keeps its step on the stack.
    EXPECT_TRUE(rec().can_undo());
}

TEST_F(UndoSim, HistoryShowsElsewhereAndATakeAsOneStep) {
    open_window();
    wheel_on("CNTRL_PEQ1_F_KNOB", 120);
    // The other client's change, two positions up, is meant to appear in the history as coming
    // from elsewhere.
    ASSERT_TRUE(sim_sets_float(VALUE_ID_PEQ1_Q,
                               live()->position_to_value(VALUE_ID_PEQ1_Q, live()->get_raw(VALUE_ID_PEQ1_Q) + 2)));
    // A take from the preset library: preset 002 double-clicked.
    const std::vector<uint32_t> before_take = all_values();
    const size_t steps = rec().stack().undo_count();
    window->preset_actions()->slot_pset_library();
    CPresetsDlg* library = window->preset_actions()->library();
    ASSERT_NE(library, nullptr);
    // Top-level item 1 is the library's second row; it is clicked and then double-clicked.
    const QRect row = library->arc()->visualItemRect(library->arc()->topLevelItem(1));
    QTest::mouseClick(library->arc()->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    QTest::mouseDClick(library->arc()->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    // The processor reports the preset's values; they are one step once they settle.
    const QString take_name =
        QStringLiteral("Undo Take Preset 002 ") + QString::fromStdString(sim->preset_summary(1).name_text()).trimmed();
    // The take's name is built from the simulator's summary of the same preset; the step appears
    // only after the processor's values settle, hence the wait.
    ASSERT_TRUE(zp90_wait_for([&] { return rec().undo_text() == take_name; }, 15000))
        << rec().undo_text().toStdString();
    const std::vector<uint32_t> taken = all_values();
    ASSERT_NE(taken, before_take) << "the preset differs from the live values";
    EXPECT_EQ(rec().stack().undo_count(), steps + 1);
    EXPECT_EQ(rec().stack().top_undo()->kind, teStepKind::TAKE);
    library->close();
    rec().flush_history();
    window->undo_actions()->slot_history();
    tcHistoryDlg* dlg = window->undo_actions()->history_dialog();
    ASSERT_NE(dlg, nullptr);
    const std::vector<tsHistoryRecord>& shown = dlg->shown();
    ASSERT_FALSE(shown.empty());
    std::set<uint64_t> take_steps;
    bool elsewhere = false, mine = false;
    // Every record must name the device "Sim". A take writes several records that share one step
    // number, so the set counts steps rather than records.
    for (const tsHistoryRecord& r : shown) {
        EXPECT_EQ(r.device, "Sim");
        if (r.source == teHistorySource::TAKE) take_steps.insert(r.step);
        elsewhere |= r.source == teHistorySource::ELSEWHERE && r.param_id == VALUE_ID_PEQ1_Q;
        mine |= r.source == teHistorySource::THIS_WINDOW && r.param_id == VALUE_ID_PEQ1_F;
    }
    EXPECT_TRUE(elsewhere);
    EXPECT_TRUE(mine);
    EXPECT_EQ(take_steps.size(), 1u) << "a take is one step";
    EXPECT_GE(shown.front().time_ms, shown.back().time_ms) << "newest first";
    EXPECT_EQ(rec().undo_text(), take_name);
    // The source filter keeps only the take.
    dlg->source_filter()->setCurrentIndex(1 + static_cast<int>(teHistorySource::TAKE));
    for (const tsHistoryRecord& r : dlg->shown()) EXPECT_EQ(r.source, teHistorySource::TAKE);
    EXPECT_EQ(dlg->table()->rowCount(), static_cast<int>(dlg->shown().size()));
    // The newest take record is this window's latest step: undo is offered.
    dlg->table()->selectRow(0);
    EXPECT_TRUE(dlg->undo_button()->isEnabled());
    dlg->close();
    // Undone as one step: every value the take changed comes back.
    key_undo();
    EXPECT_EQ(all_values(), before_take);
    EXPECT_TRUE(processor_agrees());

    // The other client's change, found by part of its id name and its
    // source, exported, then set back after the question.
    window->undo_actions()->slot_history();
    dlg = window->undo_actions()->history_dialog();
    ASSERT_NE(dlg, nullptr);
    dlg->source_filter()->setCurrentIndex(1 + static_cast<int>(teHistorySource::ELSEWHERE));
    // Typed lower case, the part of the name still finds VALUE_ID_PEQ1_Q, and with the ELSEWHERE
    // filter it leaves one record.
    QTest::keyClicks(dlg->param_filter(), "peq1_q");
    // The field's clear button fades in. The fade (no child of anything) is
    // deleted later when it ends, which a test's own event turns never do: it
    // is deleted here once the button is fully shown, or it would be
    // reported as a leak at exit.
    ASSERT_TRUE(zp90_wait_for([&] {
        for (const QToolButton* b : dlg->param_filter()->findChildren<QToolButton*>()) {
            const QVariant opacity = b->property("opacity");
            if (opacity.isValid() && opacity.toReal() < 1.0) return false;
        }
        return true;
    }));
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(dlg->shown().size(), 1u);
    const tsHistoryRecord theirs = dlg->shown().front();
    EXPECT_EQ(theirs.param_name, "VALUE_ID_PEQ1_Q");
    const QString exported = sandbox.home() + QStringLiteral("/export.csv");
    QString why;
    // export_csv returns 0 on success and otherwise fills `why`. The file is read back and parsed
    // into a header and one row.
    ASSERT_EQ(dlg->export_csv(exported, why), 0) << why.toStdString();
    QFile file(exported);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const std::vector<tvCsvRow> rows = csv_parse(file.readAll().toStdString());
    ASSERT_EQ(rows.size(), 2u) << "the header and the one record";
    EXPECT_EQ(rows[0], history_header());
    tsHistoryRecord read;
    ASSERT_TRUE(history_from_row(rows[1], read));
    EXPECT_EQ(read.param_name, theirs.param_name);
    EXPECT_EQ(read.new_raw, theirs.new_raw);

    dlg->table()->selectRow(0);
    // The other client's change cannot be undone from here; it can only be set back, which asks
    // once and then restores old_raw.
    EXPECT_FALSE(dlg->undo_button()->isEnabled()) << "not this window's step";
    ASSERT_TRUE(dlg->set_back_button()->isEnabled());
    {
        tcModalScript yes([](QWidget* w) { tcModalScript::press(w, QMessageBox::Yes); });
        QTest::mouseClick(dlg->set_back_button(), Qt::LeftButton);
        EXPECT_EQ(yes.seen.size(), 1) << "asked first";
    }
    EXPECT_EQ(live()->get_raw(VALUE_ID_PEQ1_Q), theirs.old_raw);
    EXPECT_TRUE(processor_agrees());
    dlg->close();
}

// A quick-save switch is one step holding every value it changed.
TEST_F(UndoSim, AQuickSaveSwitchIsOneStep) {
    open_window();
    tcPresetActions* presets = window->preset_actions();
    // Both quick-save sides are visited before the edits, so the edits are made on side B and side
    // A still holds the earlier values.
    presets->slot_quick_a();
    presets->slot_quick_b();
    wheel_on("CNTRL_PEQ1_F_KNOB", 120);
    wheel_on("CNTRL_PEQ2_F_KNOB", 120);
    ASSERT_TRUE(processor_agrees());
    const std::vector<uint32_t> on_b = all_values();
    const size_t steps = rec().stack().undo_count();
    // Switching back to A changes both edited frequencies at once and must record one QUICK_SAVE
    // step holding each of them.
    presets->slot_quick_a();
    ASSERT_NE(all_values(), on_b) << "side A holds the values before the edits";
    ASSERT_EQ(rec().stack().undo_count(), steps + 1);
    const tsUndoStep* step = rec().stack().top_undo();
    EXPECT_EQ(step->kind, teStepKind::QUICK_SAVE);
    EXPECT_NE(step->find(false, VALUE_ID_PEQ1_F), nullptr);
    EXPECT_NE(step->find(false, VALUE_ID_PEQ2_F), nullptr);
    EXPECT_EQ(rec().undo_text(), QStringLiteral("Undo Quick Save A"));
    key_undo();
    EXPECT_EQ(all_values(), on_b);
    EXPECT_TRUE(processor_agrees());
}

// A backup restored from the window is one "restore" step holding the
// values it changed; its undo puts them back on the processor.
TEST_F(UndoSim, ARestoredBackupIsOneStepAndUndoesOnTheProcessor) {
    open_window();
    GLOBALS& globals = window->model()->globals();
    const uint32_t level = globals.get_raw(GLOBAL_ID_TEST_LEVEL);
    // Moves the level by 7 within its range: 50 becomes 43 and 10 becomes 17.
    const uint32_t wanted = level > 40 ? level - 7 : level + 7;
    tsDeviceBackup backup;
    backup_take_globals(backup, globals);
    bool carried = false;
    // The backup holds every current global; only GLOBAL_ID_TEST_LEVEL is changed. `carried`
    // proves the id was among them.
    for (tsBackupGlobal& g : backup.globals)
        if (g.id == GLOBAL_ID_TEST_LEVEL) {
            g.raw = wanted;
            carried = true;
        }
    ASSERT_TRUE(carried);
    const std::string path = sandbox.home().toStdString() + "/studio.zp90bak";
    std::string why;
    ASSERT_EQ(write_backup_file(path, backup, why), 0) << why;

    const size_t steps = rec().stack().undo_count();
    tsPresetResult r;
    {
        tcModalScript yes([](QWidget* w) { tcModalScript::press(w, QMessageBox::Yes); });
        // The restore asks once, answered Yes, and the processor must then hold the new level.
        r = window->preset_actions()->restore_backup(QString::fromStdString(path));
        EXPECT_EQ(yes.seen.size(), 1) << "asked once";
    }
    ASSERT_TRUE(r.ok()) << (r.messages.empty() ? std::string() : r.messages[0].text);
    EXPECT_EQ(sim->global_int(GLOBAL_ID_TEST_LEVEL), wanted);
    // The step is named after the file's base name, "studio", and is the only step added.
    ASSERT_TRUE(zp90_wait_for([&] { return rec().undo_text() == QStringLiteral("Undo Restore studio"); }, 15000))
        << rec().undo_text().toStdString();
    ASSERT_EQ(rec().stack().undo_count(), steps + 1);
    const tsUndoStep* step = rec().stack().top_undo();
    EXPECT_EQ(step->kind, teStepKind::RESTORE);
    ASSERT_NE(step->find(true, GLOBAL_ID_TEST_LEVEL), nullptr);
    EXPECT_EQ(step->find(true, GLOBAL_ID_TEST_LEVEL)->new_raw, wanted);

    key_undo();
    EXPECT_EQ(globals.get_raw(GLOBAL_ID_TEST_LEVEL), level);
    // Undo puts the old level back in the window at once; the processor is polled because it
    // follows later.
    EXPECT_TRUE(zp90_wait_for([&] { return sim->global_int(GLOBAL_ID_TEST_LEVEL) == level; }, 10000));
    rec().flush_history();
    std::vector<tsHistoryRecord> records;
    // An empty filter reads every record; one must be the RESTORE record for the level.
    ASSERT_EQ(rec().history()->read({}, records), 0);
    bool restored = false;
    for (const tsHistoryRecord& h : records)
        restored |= h.source == teHistorySource::RESTORE && h.param_name == "GLOBAL_ID_TEST_LEVEL";
    EXPECT_TRUE(restored);
}

// An undo the processor does not answer is reported as not confirmed.
TEST_F(UndoSim, AnUndoTheProcessorDoesNotConfirmIsReported) {
    open_window();
    wheel_on("CNTRL_PEQ1_F_KNOB", 120);
    ASSERT_TRUE(processor_agrees());
    zp90sim::tsSimMisbehaviour hung = sim->misbehaviour();
    // With the simulator frozen, the undo gets no answer, so the window must report it as not
    // confirmed.
    hung.frozen = true;
    sim->set_misbehaviour(hung);
    key_undo();
    EXPECT_TRUE(zp90_wait_for([&] { return window->last_notice().contains(QStringLiteral("not confirmed")); }, 15000))
        << window->last_notice().toStdString();
    EXPECT_TRUE(
        window->last_notice().startsWith(rec().redo_text().replace(QStringLiteral("Redo"), QStringLiteral("Undo"))))
        << window->last_notice().toStdString();
}

} // namespace
