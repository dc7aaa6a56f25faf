// The event log against a simulated processor: what the sessions report
// lands in events/<device>.csv as CSV lines of the history's kind, and the
// login password never does.
#include "history/tsHistoryRecord.h"
#include "monitor/tcEventLog.h"
#include "monitor/tcMonitorPool.h"
#include "sim/tcSimFleet.h"
#include "util/tcCrc32.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ftw.h>
#include <sstream>
#include <sys/stat.h>

using namespace zp90sim;

namespace {

// Upper bound for each wait on the monitor pool.
constexpr int k_deadline_ms = 20000;

// A unique temporary folder under TMPDIR, or /tmp if TMPDIR is unset or empty. The path stays
// empty if mkdtemp fails. The destructor removes the tree depth-first, files before their folders,
// without following symbolic links and with at most 16 open descriptors.
class Scratch {
public:
    Scratch() {
        const char* tmp = getenv("TMPDIR");
        std::string t = std::string(tmp && *tmp ? tmp : "/tmp") + "/zp90-events-XXXXXX";
        if (mkdtemp(&t[0])) m_path = t;
    }
    ~Scratch() {
        if (!m_path.empty())
            nftw(
                m_path.c_str(), [](const char* p, const struct stat*, int, FTW*) { return ::remove(p); }, 16,
                FTW_DEPTH | FTW_PHYS);
    }
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

// Reads the whole file as bytes. A file that cannot be opened gives an empty string.
std::string read_text(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Keeps the rows whose third column is the given event text. Rows with too few columns are
// skipped.
std::vector<tvCsvRow> rows_of(const std::vector<tvCsvRow>& rows, const std::string& event) {
    std::vector<tvCsvRow> out;
    for (const auto& r : rows)
        if (r.size() > 2 && r[2] == event) out.push_back(r);
    return out;
}

} // namespace

// A device name with a comma and quotes must survive csv_line and csv_parse unchanged. The time
// column must parse back to the same millisecond. The events_file example shows that "../x" stays
// a plain file name inside the folder.
TEST(EventLog, RowsFollowTheHeaderAndQuoteTheirTexts) {
    tsMonitorEvent e;
    e.kind = tsMonitorEvent::ALARM_RAISED;
    e.device = "FM, \"North\"";
    e.unix_ms = 1765650000123;
    e.what = "temperature";
    e.detail = "FM, \"North\": Temperature raised";
    const tvCsvRow row = event_row(e);
    ASSERT_EQ(row.size(), event_header().size());
    const auto back = csv_parse(csv_line(event_header()) + csv_line(row));
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[1], row);
    EXPECT_EQ(back[1][2], "alarm raised");
    int64_t t = 0;
    ASSERT_TRUE(parse_iso_time(back[1][0], t)) << back[1][0];
    EXPECT_EQ(t, e.unix_ms);
    EXPECT_EQ(events_file("/d/events", "../x"), "/d/events/_._x.csv");
}

TEST(EventLog, AnUnwritableFolderIsCountedAndDoesNotStopTheCaller) {
    Scratch dir;
    // A plain file stands where a folder is needed, so the events folder below it cannot be
    // created.
    const std::string blocker = dir.path() + "/file";
    std::ofstream(blocker) << "x";
    tcEventLog log(blocker + "/events");
    tsMonitorEvent e;
    e.device = "FM 1";
    log.monitor_event(e);
    log.monitor_event(e);
    // Each failed write is counted, and monitor_event still returns to its caller.
    EXPECT_EQ(log.failures(), 2u);
    EXPECT_FALSE(log.last_error().empty());
}

TEST(EventLog, AlarmRaisedAndClearedAgainstTheSimulatorAreTwoLines) {
    Scratch dir;
    ASSERT_FALSE(dir.path().empty());
    const std::string password = "Secret-Pw7";
    tsSimOptions o;
    o.bind_address = "127.0.0.101";
    o.locator_port = -1;
    o.meter_rate_hz = 50;
    o.password = password;
    tcSimFleet sims;
    std::string why;
    ASSERT_EQ(sims.start(o, 1, why), 0) << why;

    // The device is given the CRC-32 of the password as its login value, not the password itself.
    const uint32_t login = crc32_ieee(password.data(), password.size());
    tcEventLog log(events_folder(dir.path()));
    tcMonitorPool pool(20);
    tsMonitorDevice d;
    d.name = "FM 1";
    d.address = sims.address(0);
    d.port = sims.server(0).tcp_port();
    d.login_value = login;
    pool.add(d);
    pool.set_host(&log);
    pool.start();
    auto wait = [&](const std::function<bool(const tsMonitorStatus&)>& pred) {
        return pool.wait_until([&](const std::vector<tsMonitorStatus>& all) { return pred(all.at(0)); }, k_deadline_ms);
    };
    const size_t analog = static_cast<size_t>(teAlarm::ANALOG_INPUT);
    // Waits for the link to be up with a reading before the input failure is injected, so that the
    // alarm is raised as a change.
    ASSERT_TRUE(wait([](const tsMonitorStatus& s) { return s.up && s.have_record; }));
    tsSimMisbehaviour m;
    m.fail_inputs = 1;
    sims.server(0).set_misbehaviour(m);
    ASSERT_TRUE(wait([&](const tsMonitorStatus& s) { return s.alarms[analog].active; }));
    sims.server(0).set_misbehaviour(tsSimMisbehaviour());
    ASSERT_TRUE(wait([&](const tsMonitorStatus& s) { return !s.alarms[analog].active; }));
    pool.stop();
    EXPECT_EQ(log.failures(), 0u) << log.last_error();

    const std::string path = events_file(events_folder(dir.path()), "FM 1");
    const std::string text = read_text(path);
    const auto rows = csv_parse(text);
    // Needs at least the header plus the raised and cleared rows.
    ASSERT_GE(rows.size(), 3u) << text;
    EXPECT_EQ(rows[0], event_header());
    for (size_t i = 1; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].size(), event_header().size()) << text;
        EXPECT_EQ(rows[i][1], "FM 1");
    }
    const auto raised = rows_of(rows, "alarm raised");
    const auto cleared = rows_of(rows, "alarm cleared");
    ASSERT_EQ(raised.size(), 1u) << text;
    ASSERT_EQ(cleared.size(), 1u) << text;
    EXPECT_EQ(raised[0][3], alarm_key(teAlarm::ANALOG_INPUT));
    EXPECT_EQ(cleared[0][3], alarm_key(teAlarm::ANALOG_INPUT));
    // Column 5 is read as an integer, and the raised row's value must not exceed the cleared
    // row's.
    EXPECT_LE(std::stoll(raised[0][5]), std::stoll(cleared[0][5]));
    ASSERT_EQ(rows_of(rows, "login").size(), 1u);
    EXPECT_EQ(rows_of(rows, "login")[0][3], "accepted");
    EXPECT_FALSE(rows_of(rows, "link").empty());

    // Neither the password nor its login value, in any usual spelling.
    char hex[2][16];
    // Lower- and upper-case eight-digit hex, plus decimal and the plain password, are the
    // spellings searched for in the file.
    std::snprintf(hex[0], sizeof hex[0], "%08x", login);
    std::snprintf(hex[1], sizeof hex[1], "%08X", login);
    for (const std::string& secret : {password, std::to_string(login), std::string(hex[0]), std::string(hex[1])})
        EXPECT_EQ(text.find(secret), std::string::npos) << secret;

    // Owner-only, as the data folder's other logs.
    struct stat st {};
    ASSERT_EQ(stat(events_folder(dir.path()).c_str(), &st), 0);
    // No group or other permission bits may be set on either the folder or the file.
    EXPECT_EQ(st.st_mode & 077, 0u);
    ASSERT_EQ(stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 077, 0u);
}
