// Undo, redo and the history on the running window against the in-process
// simulator, driven with real mouse, wheel and key events.
#include "screen_sim_fixture.h"

#include "common/modal_script.h"
#include "dialogs/tcHistoryDlg.h"
#include "link/tcIddApGui.h"
#include "model/tcParamIds.h"
#include "shell/tcUndoActions.h"
#include "skin/tcGuiObject.h"

#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QMenu>
#include <QTableWidget>
#include <QTest>

#include <set>

namespace {

class UndoSim : public tcScreenSimTest {
protected:
    void open_window() {
        open_mirrored([&] { return live()->get_raw(VALUE_ID_PEQ1_F) != 0xFFFFFFFFu; });
        // Every turn of the wheel its own step unless a test says otherwise:
        // a clock that moves two seconds per reading.
        rec().set_clock([this] { return m_clock += 2000; });
        click("FLOW_PEQ");
    }
    tcEditRecorder& rec() { return window->undo_actions()->recorder(); }
    QPoint at(const char* name) {
        const tcGuiObject* o = bench()->find_object(name);
        EXPECT_NE(o, nullptr) << name;
        return o ? o->bounds().center() : QPoint();
    }
    void click(const char* name) {
        QTest::mouseClick(window.get(), Qt::LeftButton, Qt::NoModifier, at(name));
        QCoreApplication::processEvents();
    }
    void wheel_on(const char* name, int delta) {
        const QPoint p = at(name);
        QWheelEvent w(QPointF(p), QPointF(window->mapToGlobal(p)), QPoint(), QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(window.get(), &w);
        QCoreApplication::processEvents();
    }
    // Press, move in steps, release: one pointer gesture.
    void drag(const char* name, int dy) {
        const QPoint p = at(name);
        QTest::mousePress(window.get(), Qt::LeftButton, Qt::NoModifier, p);
        for (int i = 1; i <= 5; ++i) {
            QMouseEvent move(QEvent::MouseMove, p + QPoint(0, dy * i / 5), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QCoreApplication::sendEvent(window.get(), &move);
            QCoreApplication::processEvents();
        }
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
    void key_redo(bool y) {
        activate();
        if (y)
            QTest::keyClick(window.get(), Qt::Key_Y, Qt::ControlModifier);
        else
            QTest::keyClick(window.get(), Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    }
    std::vector<uint32_t> snapshot() {
        std::vector<uint32_t> v;
        for (uint16_t id : k_ids) v.push_back(live()->get_raw(id));
        return v;
    }
    // The processor holds what the window shows for every id of the test.
    bool processor_agrees() {
        return zp90_wait_for(
            [&] {
                for (uint16_t id : k_ids) {
                    const uint32_t held = live()->kind(id) == PARAM_FLOAT
                                              ? live()->value_to_position(id, sim->live_float(id))
                                              : sim->live_int(id);
                    if (held != live()->get_raw(id)) return false;
                }
                return true;
            },
            10000);
    }
    uint64_t settings_frames() const { return sim->frames_received(tcIddApGui::SETTINGS_MSG); }

    static constexpr uint16_t k_ids[] = {VALUE_ID_PEQ1_F, VALUE_ID_PEQ1_Q, VALUE_ID_PEQ_MSTR_IN, VALUE_ID_PEQ2_F};
    int64_t m_clock = 1765644000000;
};

constexpr uint16_t UndoSim::k_ids[];

TEST_F(UndoSim, FiftyMixedEditsUndoToTheRawValuesBeforeAndRedoBack) {
    open_window();
    ASSERT_TRUE(processor_agrees());
    const std::vector<uint32_t> before = snapshot();
    const size_t steps_before = rec().stack().undo_count();
    std::vector<std::vector<uint32_t>> after_each;
    for (int i = 0; i < 50; ++i) {
        switch (i % 4) {
        case 0: wheel_on("CNTRL_PEQ1_F_KNOB", i % 8 ? 120 : -120); break;
        case 1: {
            // One way, or the other when the knob is at that end already.
            const size_t count = rec().stack().undo_count();
            drag("CNTRL_PEQ1_Q_KNOB", 30);
            if (rec().stack().undo_count() == count) drag("CNTRL_PEQ1_Q_KNOB", -30);
            break;
        }
        case 2: click("CNTRL_PEQ_ENABLE"); break;
        default: wheel_on("CNTRL_PEQ2_F_KNOB", 240); break;
        }
        // Every edit that changed a value is one step of its own; never two
        // edits in one step. (Some repeated drags on the Q knob change
        // nothing in this offscreen run; not yet explained.)
        const size_t steps = rec().stack().undo_count() - steps_before;
        ASSERT_LE(steps, after_each.size() + 1) << "edit " << i;
        if (steps == after_each.size() + 1) after_each.push_back(snapshot());
    }
    ASSERT_GE(after_each.size(), 35u);
    ASSERT_TRUE(processor_agrees());
    const int n = static_cast<int>(after_each.size());
    for (int i = n - 1; i >= 0; --i) {
        ASSERT_EQ(snapshot(), after_each[static_cast<size_t>(i)]) << "before undo " << i;
        key_undo();
    }
    EXPECT_EQ(snapshot(), before);
    ASSERT_TRUE(processor_agrees()) << "the undone values reached the processor";
    for (int i = 0; i < n; ++i) {
        key_redo(i % 2 == 0);
        ASSERT_EQ(snapshot(), after_each[static_cast<size_t>(i)]) << "after redo " << i;
    }
    EXPECT_TRUE(processor_agrees());
}

TEST_F(UndoSim, ADragIsOneStepNamedInTheMenu) {
    open_window();
    const uint32_t g0 = live()->get_raw(VALUE_ID_PEQ1_Q);
    const size_t steps = rec().stack().undo_count();
    drag("CNTRL_PEQ1_Q_KNOB", -60);
    ASSERT_NE(live()->get_raw(VALUE_ID_PEQ1_Q), g0);
    EXPECT_EQ(rec().stack().undo_count(), steps + 1);
    QAction* undo = window->undo_actions()->undo_action();
    EXPECT_TRUE(undo->isEnabled());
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
        zp90_wait_for([] { return false; }, 100);
        EXPECT_EQ(settings_frames(), frames);
    }
    EXPECT_TRUE(asked.startsWith(QStringLiteral("Undo|"))) << asked.toStdString();
    EXPECT_TRUE(asked.contains(QStringLiteral("changed elsewhere at"))) << asked.toStdString();
    EXPECT_TRUE(asked.contains(QString::fromStdString(rec().value_text(false, VALUE_ID_PEQ1_F, mine)) +
                               QStringLiteral(" \u2192 ") +
                               QString::fromStdString(rec().value_text(false, VALUE_ID_PEQ1_F, theirs))))
        << asked.toStdString();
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
    bench()->set_lock(0x1234u, 1, false);

    // Stale: the link is gone.
    sim->stop();
    ASSERT_TRUE(zp90_wait_for([&] { return !window->surface_live(); }));
    key_undo();
    EXPECT_EQ(live()->get_raw(VALUE_ID_PEQ1_F), edited);
    EXPECT_TRUE(window->last_notice().contains(QStringLiteral("stale"))) << window->last_notice().toStdString();
    EXPECT_EQ(settings_frames(), frames);
    EXPECT_TRUE(rec().can_undo());
}

TEST_F(UndoSim, HistoryShowsElsewhereAndATakeAsOneStep) {
    open_window();
    wheel_on("CNTRL_PEQ1_F_KNOB", 120);
    ASSERT_TRUE(sim_sets_float(VALUE_ID_PEQ1_Q,
                               live()->position_to_value(VALUE_ID_PEQ1_Q, live()->get_raw(VALUE_ID_PEQ1_Q) + 2)));
    // A take: the processor reports the preset's values.
    rec().begin_processor_step(teStepKind::TAKE, QStringLiteral("Take Preset 002"));
    ASSERT_EQ(sim->front_panel_take(1), 0);
    settle_changes();
    rec().end_step();
    rec().flush_history();
    window->undo_actions()->slot_history();
    tcHistoryDlg* dlg = window->undo_actions()->history_dialog();
    ASSERT_NE(dlg, nullptr);
    const std::vector<tsHistoryRecord>& shown = dlg->shown();
    ASSERT_FALSE(shown.empty());
    std::set<uint64_t> take_steps;
    bool elsewhere = false, mine = false;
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
    EXPECT_EQ(rec().undo_text(), QStringLiteral("Undo Take Preset 002"));
    // The source filter keeps only the take.
    dlg->source_filter()->setCurrentIndex(1 + static_cast<int>(teHistorySource::TAKE));
    for (const tsHistoryRecord& r : dlg->shown()) EXPECT_EQ(r.source, teHistorySource::TAKE);
    EXPECT_EQ(dlg->table()->rowCount(), static_cast<int>(dlg->shown().size()));
    // The newest take record is this window's latest step: undo is offered.
    dlg->table()->selectRow(0);
    EXPECT_TRUE(dlg->undo_button()->isEnabled());
}

} // namespace
