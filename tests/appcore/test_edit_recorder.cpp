// The edit recorder against a bare parameter model: step boundaries,
// undo and redo through the model, conflicts, refusals and the history
// it writes. No window and no processor: the model's dirty marks show what
// would be sent.
#include "appcore/tcEditRecorder.h"

#include "model/tcParamIds.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cstdlib>
#include <ftw.h>
#include <fstream>
#include <thread>

namespace {

// Creates the one QCoreApplication on first use and returns the running one after that, so every
// test can call this safely.
QCoreApplication* app() {
    if (!QCoreApplication::instance()) {
        // These are static because QCoreApplication keeps references to argc and argv, which must
        // outlive it.
        static int argc = 1;
        static char name[] = "zp90-tests";
        static char* argv[] = {name, nullptr};
        new QCoreApplication(argc, argv);
    }
    return QCoreApplication::instance();
}

// Stands in for the window. edit_allowed refuses with `refuse` as the reason whenever that string
// is non-empty. confirm_overwrite records "action: lines" and answers with `answer`.
class tcScriptedHost : public tcEditHost {
public:
    bool edit_allowed(QString& why) override {
        why = refuse;
        return refuse.isEmpty();
    }
    bool confirm_overwrite(const QString& action, const QStringList& lines) override {
        asked << action + ": " + lines.join('\n');
        return answer;
    }
    QString refuse;
    bool answer = false;
    QStringList asked;
};

class EditRecorder : public ::testing::Test {
protected:
    void SetUp() override {
        app();
        // A writable char array, because mkdtemp replaces the XXXXXX in place.
        char templ[] = "/tmp/zp90-recorder-XXXXXX";
        ASSERT_NE(mkdtemp(templ), nullptr);
        m_folder = templ;
        // The recorder watches m_model. It gets a scripted host, a fixed clock read from m_now,
        // and a history folder inside the temporary tree.
        m_rec = std::make_unique<tcEditRecorder>(m_model);
        m_rec->set_host(&m_host);
        m_rec->set_clock([this] { return m_now; });
        m_rec->set_history_folder(m_folder + "/history");
        m_rec->set_device("Studio A");
    }
    void TearDown() override {
        // The recorder is destroyed first. nftw then deletes depth-first (FTW_DEPTH, files before
        // their folders) without following symlinks (FTW_PHYS).
        m_rec.reset();
        nftw(
            m_folder.c_str(), [](const char* p, const struct stat*, int, FTW*) { return ::remove(p); }, 16,
            FTW_DEPTH | FTW_PHYS);
    }
    SETTINGS& live() { return *m_model.live().settings(0); }
    void edit(uint16_t id, uint32_t raw) { live().set_raw(id, raw, teChangeSource::GUI); }
    // Runs pending events. The tests rely on this to close the current step, so the edits made
    // between two calls form one step.
    void turn() { QCoreApplication::processEvents(); }
    // Map-dirty marks taken and cleared: the ids that would be sent.
    std::vector<uint16_t> sent() {
        std::vector<uint16_t> ids;
        m_model.drain_map_settings(0, [&](uint16_t, const tsParamEntry* e, size_t n) {
            for (size_t i = 0; i < n; ++i) ids.push_back(e[i].id);
        });
        m_model.drain_map_globals([&](const tsParamEntry* e, size_t n) {
            for (size_t i = 0; i < n; ++i) ids.push_back(e[i].id);
        });
        return ids;
    }
    std::vector<tsHistoryRecord> history() {
        // Flushes any buffered records first, so that read() sees every edit made so far.
        m_rec->flush_history();
        std::vector<tsHistoryRecord> out;
        m_rec->history()->read({}, out);
        return out;
    }

    tcParamModel m_model;
    tcScriptedHost m_host;
    std::unique_ptr<tcEditRecorder> m_rec;
    std::string m_folder;
    // Milliseconds on the recorder's clock. Tests advance it to control the timing of wheel runs
    // and conflicts.
    int64_t m_now = 1765644000000;
};

constexpr uint16_t A = VALUE_ID_DELAY;
constexpr uint16_t B = VALUE_ID_FM_EMP;

TEST_F(EditRecorder, OneEventIsOneStepAndUndoRedoGoThroughTheModel) {
    const uint32_t a0 = live().get_raw(A), b0 = live().get_raw(B);
    edit(A, a0 + 5);
    // Both writes fall before the same turn(), so they make one step. That is why two undos
    // restore both values.
    edit(B, b0 + 1); // one event writing two values (a group edit)
    turn();
    edit(A, a0 + 7);
    turn();
    ASSERT_EQ(m_rec->stack().undo_count(), 2u);
    sent();
    ASSERT_EQ(m_rec->undo(), 0);
    EXPECT_EQ(live().get_raw(A), a0 + 5);
    // Undoing the second step changed only A, so only A is marked to be sent.
    EXPECT_EQ(sent(), std::vector<uint16_t>{A});
    ASSERT_EQ(m_rec->undo(), 0);
    EXPECT_EQ(live().get_raw(A), a0);
    EXPECT_EQ(live().get_raw(B), b0);
    EXPECT_EQ(m_rec->undo(), -1); // nothing left
    EXPECT_EQ(m_rec->redo_text().toStdString().rfind("Redo ", 0), 0u);
    ASSERT_EQ(m_rec->redo(), 0);
    // Two redos replay both steps, returning A to a0 + 7 and B to b0 + 1.
    ASSERT_EQ(m_rec->redo(), 0);
    EXPECT_EQ(live().get_raw(A), a0 + 7);
    EXPECT_EQ(live().get_raw(B), b0 + 1);
    // Undo and redo left no steps of their own.
    EXPECT_EQ(m_rec->stack().undo_count(), 2u);
}

TEST_F(EditRecorder, AGestureIsOneStep) {
    const uint32_t a0 = live().get_raw(A);
    // Twenty separate event turns between begin_gesture and end_gesture still give one step, named
    // after the control.
    m_rec->begin_gesture();
    for (uint32_t i = 1; i <= 20; ++i) {
        edit(A, a0 + i);
        turn();
    }
    m_rec->end_gesture();
    ASSERT_EQ(m_rec->stack().undo_count(), 1u);
    EXPECT_EQ(m_rec->undo_text(), QStringLiteral("Undo ") + QString::fromStdString(m_rec->display_name(false, A)));
    m_rec->undo();
    EXPECT_EQ(live().get_raw(A), a0);
}

TEST_F(EditRecorder, WheelTurnsJoinWithinTheRunWindow) {
    const uint32_t a0 = live().get_raw(A);
    const struct {
        int64_t after_ms;
        uint16_t id;
        size_t steps;
    } turns[] = {
        {0, A, 1},    {900, A, 1}, // within a second: the same step
        {1000, A, 1},              // exactly the window still joins
        {1001, A, 2},              // a pause: a new step
        {10, B, 3},                // another control: a new step
        {10, A, 4},
    };
    uint32_t v = a0;
    for (const auto& t : turns) {
        m_now += t.after_ms;
        m_rec->wheel_turn();
        // v counts A's writes. A's steps end at a0 + 3, a0 + 4 and a0 + 5, so three undos (A, B,
        // A) leave a0 + 3, and the fourth leaves a0.
        edit(t.id, t.id == A ? ++v : live().get_raw(B) + 1);
        turn();
        EXPECT_EQ(m_rec->stack().undo_count(), t.steps) << "after " << t.after_ms;
    }
    m_rec->undo();
    m_rec->undo();
    m_rec->undo();
    EXPECT_EQ(live().get_raw(A), a0 + 3);
    m_rec->undo();
    EXPECT_EQ(live().get_raw(A), a0);
}

TEST_F(EditRecorder, ChangedElsewhereAsksBeforeOverwriting) {
    const uint32_t a0 = live().get_raw(A);
    edit(A, a0 + 5);
    turn();
    m_now += 60000;
    // The processor reports another client's change on its receive thread.
    std::thread rx([&] { live().set_raw(A, a0 + 9, teChangeSource::PROCESSOR); });
    rx.join();
    turn();
    sent();
    m_host.answer = false;
    // The live value a0 + 9 differs from the a0 + 5 this window wrote, so the undo asks first.
    // Declining returns -1, keeps a0 + 9 and sends nothing.
    EXPECT_EQ(m_rec->undo(), -1);
    ASSERT_EQ(m_host.asked.size(), 1);
    const std::string text = m_host.asked[0].toStdString();
    EXPECT_NE(text.find("changed elsewhere at"), std::string::npos) << text;
    EXPECT_NE(text.find(m_rec->value_text(false, A, a0 + 5) + " \u2192 " + m_rec->value_text(false, A, a0 + 9)),
              std::string::npos)
        << text;
    EXPECT_EQ(live().get_raw(A), a0 + 9);
    EXPECT_TRUE(sent().empty());
    m_host.answer = true;
    EXPECT_EQ(m_rec->undo(), 0);
    EXPECT_EQ(live().get_raw(A), a0);
    EXPECT_EQ(sent(), std::vector<uint16_t>{A});
}

TEST_F(EditRecorder, RefusedUndoSendsNothing) {
    const uint32_t a0 = live().get_raw(A);
    edit(A, a0 + 5);
    turn();
    sent();
    QSignalSpy refused(m_rec.get(), &tcEditRecorder::sig_refused);
    // A non-empty reason makes edit_allowed refuse. The undo then changes nothing, emits
    // sig_refused once, and keeps its step for later.
    m_host.refuse = QStringLiteral("The surface is stale.");
    EXPECT_EQ(m_rec->undo(), -1);
    EXPECT_EQ(refused.count(), 1);
    EXPECT_EQ(live().get_raw(A), a0 + 5);
    EXPECT_TRUE(sent().empty());
    EXPECT_EQ(m_rec->stack().undo_count(), 1u);
}

TEST_F(EditRecorder, HistoryNamesEverySource) {
    const uint32_t a0 = live().get_raw(A);
    edit(A, a0 + 1);
    turn();
    live().set_raw(A, a0 + 2, teChangeSource::PROCESSOR);
    m_rec->begin_processor_step(teStepKind::TAKE, QStringLiteral("Take Preset 003"));
    live().set_raw(A, a0 + 3, teChangeSource::PROCESSOR);
    live().set_raw(B, live().get_raw(B) + 1, teChangeSource::PROCESSOR);
    m_rec->end_step();
    // Overwrite prompts are accepted, so the undo and redo of the take go through.
    m_host.answer = true;
    m_rec->undo(); // the take, both values
    m_rec->redo();
    m_model.globals().set_raw(GLOBAL_ID_UCRC, 0x12345678u, teChangeSource::GUI);
    turn();
    const std::vector<tsHistoryRecord> h = history();
    std::vector<std::string> sources;
    for (const tsHistoryRecord& r : h) sources.push_back(history_source_text(r.source));
    // The nine records are: this window's edit, the processor write outside any step, two take
    // values, then the undo and redo of those two, and the access-code write.
    EXPECT_EQ(sources, (std::vector<std::string>{"this window", "elsewhere", "take", "take", "undo", "undo", "redo",
                                                 "redo", "this window"}));
    ASSERT_EQ(h.size(), 9u);
    // Both take records share a step id, and the undo records carry the same id as the step they
    // reversed.
    EXPECT_EQ(h[2].step, h[3].step); // one take, one step
    EXPECT_EQ(h[4].step, h[2].step);
    EXPECT_EQ(h[0].device, "Studio A");
    EXPECT_EQ(h[0].old_raw, a0);
    EXPECT_EQ(h[0].new_raw, a0 + 1);
    EXPECT_EQ(h[8].param_name, "GLOBAL_ID_UCRC");
    EXPECT_EQ(h[8].new_text, "(hidden)");
    // The access-code value is hidden in both text and raw form. The file check below looks for
    // 0x12345678 in hex and in decimal (305419896).
    EXPECT_EQ(h[8].new_raw, 0u);
    // Not a digit of the code anywhere in the file.
    std::ifstream in(m_rec->history()->log().path());
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(text.find("12345678"), std::string::npos);
    EXPECT_EQ(text.find("305419896"), std::string::npos);
}

TEST_F(EditRecorder, UnwritableHistoryReportsOnceAndEditsGoOn) {
    // A regular file named "blocker" sits where a folder is needed, so the history folder cannot
    // be created under it.
    std::ofstream(m_folder + "/blocker") << "x";
    m_rec->set_history_folder(m_folder + "/blocker/history");
    QSignalSpy failed(m_rec.get(), &tcEditRecorder::sig_history_failed);
    const uint32_t a0 = live().get_raw(A);
    for (uint32_t i = 1; i <= 3; ++i) {
        edit(A, a0 + i);
        turn();
        m_rec->flush_history();
    }
    // Three failed flushes report only once, and editing and undo carry on without history.
    EXPECT_EQ(failed.count(), 1);
    EXPECT_EQ(m_rec->stack().undo_count(), 3u);
    EXPECT_EQ(m_rec->undo(), 0);
    EXPECT_EQ(live().get_raw(A), a0 + 2);
}

TEST_F(EditRecorder, EachProcessorKeepsItsStack) {
    const uint32_t a0 = live().get_raw(A);
    edit(A, a0 + 1);
    turn();
    // Switching the device gives the recorder a separate stack. Switching back restores Studio A's
    // single step.
    m_rec->set_device("Studio B");
    EXPECT_FALSE(m_rec->can_undo());
    edit(A, a0 + 2);
    turn();
    edit(A, a0 + 3);
    turn();
    EXPECT_EQ(m_rec->stack().undo_count(), 2u);
    m_rec->set_device("Studio A");
    EXPECT_EQ(m_rec->stack().undo_count(), 1u);
}

} // namespace
