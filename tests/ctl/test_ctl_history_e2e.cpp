// The change history from the command line: `set`, `take` and `restore`
// with --device append their changes as "command line" records to the
// file the application writes, and `history` reads it back, filtered by
// time and parameter, as text or JSON.
#include "ctl_run.h"

#include "history/tcHistoryLog.h"
#include "locator/tcDevice.h"
#include "util/tcDataFolders.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <atomic>
#include <chrono>
#include <map>
#include <thread>

using namespace ctl_test;
using preset_test::tcTempDir;

namespace {

class CtlHistory : public ::testing::Test {
protected:
    void SetUp() override {
        sim = start_sim();
        ASSERT_NE(sim, nullptr);
        folders = data_folders("ctltest", dir.path(), dir.path());
        ASSERT_EQ(make_data_folders(folders), 0);
        tcDevice d(folders.maps, "Studio");
        ASSERT_EQ(d.set_address("127.0.0.1"), 0);
    }
    void TearDown() override {
        if (sim) sim->stop();
    }
    // zp90ctl --device Studio ARGS... against the simulator.
    tsRun ctl(std::vector<std::string> args) {
        args.insert(args.begin(),
                    {"--device", "Studio", "-data", "ctltest", "--port", std::to_string(sim->tcp_port())});
        return run_ctl(args, dir.path(), {"XDG_DOCUMENTS_DIR=" + dir.path()});
    }
    // `history --json ARGS...`, parsed; the records array.
    QJsonArray history_json(std::vector<std::string> args = {}) {
        args.insert(args.begin(), {"history", "--json"});
        const tsRun r = ctl(args);
        EXPECT_EQ(r.rc, EXIT_OK) << r.err;
        QJsonParseError error{};
        const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(r.out), &error);
        EXPECT_EQ(error.error, QJsonParseError::NoError) << r.out;
        EXPECT_EQ(doc.object().value("device").toString(), QStringLiteral("Studio"));
        EXPECT_EQ(doc.object().value("unreadable_lines").toInt(-1), 0);
        return doc.object().value("records").toArray();
    }
    tcHistoryLog app_log() const { return tcHistoryLog(history_folder(folders.data), "Studio"); }

    tcTempDir dir;
    tsDataFolders folders;
    std::unique_ptr<zp90sim::tcSimServer> sim;
};

tsHistoryRecord app_record(int64_t time_ms, uint32_t n) {
    tsHistoryRecord r;
    r.time_ms = time_ms;
    r.time_text = iso_local_time(time_ms);
    r.device = "Studio";
    r.source = teHistorySource::THIS_WINDOW;
    r.step = n + 1;
    r.param_id = 776;
    r.param_name = "VALUE_ID_PEQ1_L";
    r.display_name = "PEQ 1 Level";
    r.old_text = std::to_string(n);
    r.new_text = std::to_string(n + 1);
    r.old_raw = n;
    r.new_raw = n + 1;
    return r;
}

} // namespace

TEST_F(CtlHistory, SetTakeAndRestoreAreCommandLineRecordsThatHistoryFilters) {
    // A record the application wrote long ago, in the same file.
    const int64_t long_ago = 1700000000000; // 2023-11-14
    ASSERT_EQ(app_log().append({app_record(long_ago, 4)}), 0);

    ASSERT_EQ(ctl({"set", "test_level=40"}).rc, EXIT_OK);
    const std::string backup = dir.file("studio.zp90bak");
    ASSERT_EQ(ctl({"backup", backup}).rc, EXIT_OK);
    ASSERT_EQ(ctl({"set", "test_level=12"}).rc, EXIT_OK);
    tsRun r = ctl({"restore", backup, "--force"});
    ASSERT_EQ(r.rc, EXIT_OK) << r.err;
    r = ctl({"take", "3"});
    ASSERT_EQ(r.rc, EXIT_OK) << r.err;
    // Without --device nothing is written.
    ASSERT_EQ(run_ctl({"--port", std::to_string(sim->tcp_port()), "set", "test_level=50"}, dir.path(),
                      {"XDG_DOCUMENTS_DIR=" + dir.path()})
                  .rc,
              EXIT_OK);

    const QJsonArray all = history_json();
    ASSERT_GT(all.size(), 4) << "the take changed live values too";
    EXPECT_EQ(all.first().toObject().value("source").toString(), QStringLiteral("this window"));
    std::map<QString, int> per_source;
    for (const QJsonValue& v : all) ++per_source[v.toObject().value("source").toString()];
    EXPECT_EQ(per_source.size(), 2u);
    EXPECT_EQ(per_source[QStringLiteral("this window")], 1);

    // The test level went 25 -> 40 (set), 40 -> 12 (set), 12 -> 40 (restore);
    // the set without --device is not there.
    const QJsonArray level = history_json({"--param", "test_level"});
    ASSERT_EQ(level.size(), 3);
    const char* const expect[][2] = {{"25", "40"}, {"40", "12"}, {"12", "40"}};
    for (int i = 0; i < 3; ++i) {
        const QJsonObject o = level[i].toObject();
        SCOPED_TRACE(i);
        EXPECT_EQ(o.value("source").toString(), QStringLiteral("command line"));
        EXPECT_EQ(o.value("param").toString(), QStringLiteral("GLOBAL_ID_TEST_LEVEL"));
        EXPECT_EQ(o.value("old").toString(), QLatin1String(expect[i][0]));
        EXPECT_EQ(o.value("new").toString(), QLatin1String(expect[i][1]));
        EXPECT_EQ(o.value("new_raw").toInt(), QString::fromLatin1(expect[i][1]).toInt());
        EXPECT_FALSE(o.value("time").toString().isEmpty());
    }
    // The take's records share one step, apart from the sets'.
    std::map<qint64, int> per_step;
    for (const QJsonValue& v : all)
        if (v.toObject().value("source").toString() == QStringLiteral("command line"))
            ++per_step[static_cast<qint64>(v.toObject().value("step").toDouble())];
    EXPECT_EQ(per_step.size(), 4u) << "set, set, restore, take";

    // --since: an age or a time; the old record falls out.
    EXPECT_EQ(history_json({"--since", "1d"}).size(), all.size() - 1);
    EXPECT_EQ(history_json({"--since", "2023-11-14T00:00"}).size(), all.size());
    EXPECT_EQ(history_json({"--since", "2099-01-01T00:00"}).size(), 0);

    // Text: one line per record, oldest first.
    r = ctl({"history", "--param", "GLOBAL_ID_TEST_LEVEL"});
    ASSERT_EQ(r.rc, EXIT_OK) << r.err;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 3) << r.out;
    EXPECT_TRUE(contains(r.out, "command line")) << r.out;
    EXPECT_TRUE(contains(r.out, ": 12 -> 40\n")) << r.out;

    for (const std::vector<std::string>& bad :
         {std::vector<std::string>{"history", "--since", "yesterday"}, {"history", "--param"}, {"history", "--x"}})
        EXPECT_EQ(ctl(bad).rc, EXIT_USAGE) << bad.back();
}

// The application and the command line append to the same file at once:
// every line of both arrives whole, each writer's in its order.
TEST_F(CtlHistory, TheApplicationAndTheCommandLineWriteAtOnceAndLoseNothing) {
    std::atomic<bool> done{false};
    uint32_t written = 0;
    std::thread app([&] {
        const tcHistoryLog log = app_log();
        const int64_t t = 1765644000000;
        // A batch a millisecond while the command line runs, at least 400
        // records, and never so many that the file would be rotated.
        while ((!done.load() || written < 400) && written < 40000) {
            std::vector<tsHistoryRecord> batch;
            for (int k = 0; k < 4; ++k, ++written) batch.push_back(app_record(t + written, written));
            if (log.append(batch) != 0) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    const int runs = 8;
    for (int i = 0; i < runs; ++i) EXPECT_EQ(ctl({"set", "test_level=" + std::to_string(30 + i)}).rc, EXIT_OK) << i;
    done = true;
    app.join();

    std::vector<tsHistoryRecord> records;
    size_t skipped = 0;
    std::string why;
    ASSERT_EQ(app_log().read({}, records, &why, &skipped), 0) << why;
    EXPECT_EQ(skipped, 0u);
    uint32_t next_app = 0;
    int level = 25, cli = 0;
    for (const tsHistoryRecord& r : records) {
        if (r.source == teHistorySource::THIS_WINDOW) {
            ASSERT_EQ(r.old_raw, next_app) << "the application's records in order, none lost";
            ++next_app;
        } else {
            ASSERT_EQ(r.source, teHistorySource::COMMAND_LINE);
            ASSERT_EQ(r.param_name, "GLOBAL_ID_TEST_LEVEL");
            EXPECT_EQ(r.old_raw, static_cast<uint32_t>(level));
            level = 30 + cli++;
            EXPECT_EQ(r.new_raw, static_cast<uint32_t>(level));
        }
    }
    EXPECT_EQ(next_app, written);
    EXPECT_EQ(cli, runs);
}
