// The fleet window against five simulated processors, driven with real
// mouse events: the rows, a double-click, a multi-row take and store (a
// locked slot on one unit does not stop the others) and the stalled alarm
// of a frozen processor.
#include "common/qt_app.h"
#include "online_status.h"
#include "fleet/tcFleetCompare.h"
#include "fleet/tcFleetModel.h"
#include "fleet/tcFleetWindow.h"

#include "model/tcSettings.h"
#include "monitor/tcEventLog.h"
#include "model/tcParamIds.h"
#include "presets/tcDeviceBackup.h"
#include "presets/tcPresetFile.h"
#include "sim/tcSimFleet.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QTableWidget>
#include <QToolBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

using namespace zp90sim;

namespace {

// Every wait for the window or the simulators gives up after 20 seconds.
constexpr int k_deadline_ms = 20000;

class FleetWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        zp90_test_app();
        tsSimOptions o;
        o.bind_address = "127.0.0.141";
        o.locator_port = -1;
        o.log = [](const std::string&) {};
        std::string why;
        ASSERT_EQ(sims.start(o, 5, why), 0) << why;
        std::vector<tsMonitorDevice> devices;
        for (int i = 0; i < 5; ++i) {
            tsMonitorDevice d;
            d.name = "FM " + std::to_string(i + 1);
            d.address = sims.address(i);
            // Each device gets its simulator's own TCP port, read from the running server rather
            // than fixed.
            d.port = sims.server(i).tcp_port();
            devices.push_back(d);
        }
        tsFleetOptions opt;
        // The short poll, paint, re-request and stall intervals let the frozen-processor test see
        // a stall and its clearing well within the deadline.
        opt.poll_ms = 20;
        opt.paint_ms = 50;
        opt.intervals.rerequest_ms = 150;
        opt.intervals.stall_ms = 400;
        // The same events_folder call is used by event_rows, so the test reads the files the
        // window writes under the temporary directory.
        opt.events_folder = events_folder(data.path().toStdString());
        window = std::make_unique<tcFleetWindow>(devices, opt);
        // The hook records each question and answers yes, so take and store go ahead without a
        // dialog and the test can read what would have been asked.
        window->set_confirm([this](const QString&, const QString& text) {
            questions << text;
            return true;
        });
        // Report lines pile up in reports; the backup test compares them with what backup_selected
        // returns.
        window->set_report([this](const QString&, const QStringList& lines) { reports << lines; });
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // A row is ready only once its link reads Online and its preset cell is no longer "-";
        // all_online also needs exactly five rows.
        ASSERT_TRUE(QTest::qWaitFor([this] { return all_online(); }, k_deadline_ms));
    }
    void TearDown() override {
        // The window goes first, so its sessions are gone before the simulators they talk to stop.
        window.reset();
        sims.stop();
    }
    QString cell(int row, int col) const { return window->model()->index(row, col).data().toString(); }
    bool all_online() const {
        for (int r = 0; r < window->model()->rowCount(); ++r)
            if (cell(r, tcFleetModel::COL_LINK) != "Online" || cell(r, tcFleetModel::COL_PRESET) == "-") return false;
        return window->model()->rowCount() == 5;
    }
    // A click on a row, with Control to add it to the selection.
    void click_row(int row, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QTableView* t = window->table();
        // The click lands on the centre of the device-column cell; Control adds the row to the
        // selection instead of replacing it.
        const QRect r = t->visualRect(window->model()->index(row, tcFleetModel::COL_DEVICE));
        QTest::mouseClick(t->viewport(), Qt::LeftButton, mods, r.center());
    }

    // Presses a toolbar button by its text.
    void press(const QString& text) {
        // Only the first QToolBar found is searched; a missing button is recorded as a failure
        // rather than ignored.
        for (QAction* a : window->findChild<QToolBar*>()->actions())
            if (a->text() == text) {
                QWidget* w = window->findChild<QToolBar*>()->widgetForAction(a);
                QTest::mouseClick(w, Qt::LeftButton);
                return;
            }
        ADD_FAILURE() << "no button " << text.toStdString();
    }
    // The event rows of `device` of one kind ("alarm raised", ...).
    std::vector<tvCsvRow> event_rows(const std::string& device, const std::string& kind) const {
        QFile f(QString::fromStdString(events_file(events_folder(data.path().toStdString()), device)));
        std::vector<tvCsvRow> out;
        // A missing events file yields no rows rather than a failure.
        if (!f.open(QIODevice::ReadOnly)) return out;
        for (const tvCsvRow& r : csv_parse(f.readAll().toStdString()))
            if (r.size() == event_header().size() && r[2] == kind) out.push_back(r);
        return out;
    }

    QTemporaryDir data;
    tcSimFleet sims;
    std::unique_ptr<tcFleetWindow> window;
    QStringList questions, reports;
};

} // namespace

TEST_F(FleetWindowTest, ListsFiveProcessorsAndOpensOneOnDoubleClick) {
    ASSERT_EQ(window->model()->rowCount(), 5);
    auto meters = [this](int r) {
        // The meters cell carries its readings as a list under METERS_ROLE; the wait needs four
        // entries on every row.
        return window->model()->index(r, tcFleetModel::COL_METERS).data(tcFleetModel::METERS_ROLE).toList().size();
    };
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            for (int r = 0; r < 5; ++r)
                if (meters(r) != 4) return false;
            return true;
        },
        k_deadline_ms))
        << "live meters on every row";
    for (int r = 0; r < 5; ++r) {
        EXPECT_TRUE(cell(r, tcFleetModel::COL_DEVICE).startsWith(QString("FM %1  (127.0.0.14").arg(r + 1)));
        EXPECT_TRUE(cell(r, tcFleetModel::COL_ALARMS).isEmpty());
        EXPECT_FALSE(cell(r, tcFleetModel::COL_CHANGED).isEmpty());
    }
    QSignalSpy open(window.get(), &tcFleetWindow::sig_open_device);
    QTableView* t = window->table();
    const QPoint at = t->visualRect(window->model()->index(2, tcFleetModel::COL_PRESET)).center();
    // A double-click as a mouse makes it: press and release, then the second press.
    QTest::mouseClick(t->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseDClick(t->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    // The single click before the double-click must still give exactly one open signal, carrying
    // row 2's name "FM 3".
    ASSERT_EQ(open.count(), 1);
    EXPECT_EQ(open.at(0).at(0).toString(), "FM 3");
}

TEST_F(FleetWindowTest, MultiTakeAndStoreTouchOnlyTheSelectedUnits) {
    // Rows 0, 2 and 3 are FM 1, FM 3 and FM 4; FM 2 and FM 5 stay unselected.
    click_row(0);
    click_row(2, Qt::ControlModifier);
    click_row(3, Qt::ControlModifier);
    ASSERT_EQ(window->selected_rows(), (std::vector<int>{0, 2, 3}));
    std::vector<std::string> before;
    // The live preset names before the take, to show the unselected units were not touched.
    for (int i = 0; i < 5; ++i) before.push_back(sims.server(i).live_summary().name_text());

    const QStringList took = window->take_selected(6);
    // One confirmation covers all selected units; slot index 6 is shown as "007", counted from 1.
    ASSERT_EQ(questions.size(), 1);
    for (int i : {0, 2, 3})
        EXPECT_TRUE(
            questions[0].contains(QString("FM %1: 007 %2")
                                      .arg(i + 1)
                                      .arg(QString::fromStdString(sims.server(i).preset_summary(6).name_text()))))
            << questions[0].toStdString();
    EXPECT_FALSE(questions[0].contains("FM 2:"));
    EXPECT_EQ(took, (QStringList{"FM 1: taken", "FM 3: taken", "FM 4: taken"}));
    for (int i = 0; i < 5; ++i) {
        const std::string now = sims.server(i).live_summary().name_text();
        if (i == 0 || i == 2 || i == 3)
            EXPECT_EQ(now, sims.server(i).preset_summary(6).name_text()) << i;
        else
            EXPECT_EQ(now, before[static_cast<size_t>(i)]) << i << ": not selected, not touched";
    }

    // A slot unlocked everywhere, then locked on FM 3 only: the store goes
    // on to the others.
    int slot = -1;
    // Looks through slots 0 to 79 for the first one unlocked on all five units, so only the lock
    // set below can refuse the store.
    for (int n = 0; n < 80 && slot < 0; ++n) {
        bool free = true;
        for (int i = 0; i < 5; ++i) free = free && sims.server(i).preset_summary(static_cast<unsigned>(n)).locked == 0;
        if (free) slot = n;
    }
    ASSERT_GE(slot, 0);
    const unsigned us = static_cast<unsigned>(slot);
    // The displayed slot number counts from 1 with three digits: index 4 reads "005".
    const QString slot_name = QString::asprintf("%03d", slot + 1);
    // Session 2 is FM 3; the lock goes through its own interface.
    tcMonitorSession& locked = window->session(2);
    ASSERT_EQ(locked.iface()->send_pset_lock(static_cast<uint8_t>(slot), PRESET_LOCKED), 0);
    // Waits until both the window's summary cache and the simulator report the lock, so the store
    // sees it.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            tsPresetSummary s{};
            locked.summaries().get(us, s);
            return s.locked == PRESET_LOCKED && sims.server(2).preset_summary(us).locked == PRESET_LOCKED;
        },
        k_deadline_ms));
    // A fresh summary named "Fleet Night" gets the main checksum and count of default settings
    // before the preset file is written.
    SETTINGS set;
    tsPresetSummary sum = tsPresetSummary::fresh();
    sum.set_name("Fleet Night");
    uint16_t count = 0;
    set.checksum_main(sum.main_crc, count);
    sum.main_count = count;
    const std::string path = ::testing::TempDir() + "/fleet_night.zp90";
    ASSERT_EQ(write_preset_file(path, sum, set), PRESET_FILE_OK);
    // The locked slot's current name, to prove the refused unit kept it.
    const std::string kept = sims.server(2).preset_summary(us).name_text();

    const QStringList stored = window->store_selected(QString::fromStdString(path), slot);
    EXPECT_TRUE(questions.last().contains("FM 3: slot " + slot_name)) << questions.last().toStdString();
    EXPECT_TRUE(questions.last().contains("(locked)"));
    // The locked unit is refused and the store goes on, with results listed in selection order.
    EXPECT_EQ(stored, (QStringList{"FM 1: stored", "FM 3: refused: slot " + slot_name + " is locked", "FM 4: stored"}));
    EXPECT_EQ(sims.server(0).preset_summary(us).name_text(), "Fleet Night");
    EXPECT_EQ(sims.server(3).preset_summary(us).name_text(), "Fleet Night");
    EXPECT_EQ(sims.server(2).preset_summary(us).name_text(), kept);
    EXPECT_NE(sims.server(1).preset_summary(us).name_text(), "Fleet Night");
}

TEST_F(FleetWindowTest, FrozenProcessorRaisesStalledAndClearsIt) {
    // The spy is attached before the freeze, so the first raise is caught.
    QSignalSpy raised(window.get(), &tcFleetWindow::sig_alarm_raised);
    tsSimMisbehaviour frozen;
    frozen.frozen = true;
    // Server 3 is FM 4, shown on row 3.
    sims.server(3).set_misbehaviour(frozen);
    ASSERT_TRUE(QTest::qWaitFor([&] { return cell(3, tcFleetModel::COL_ALARMS).startsWith("Link stalled since "); },
                                k_deadline_ms));
    EXPECT_EQ(cell(3, tcFleetModel::COL_LINK), "Stalled");
    EXPECT_EQ(window->model()->index(3, tcFleetModel::COL_ALARMS).data(Qt::BackgroundRole).value<QColor>(),
              QColor(0xc6, 0x28, 0x28));
    // Row 1 keeps an empty alarm cell: only the frozen unit is flagged.
    EXPECT_TRUE(cell(1, tcFleetModel::COL_ALARMS).isEmpty());
    ASSERT_GE(raised.count(), 1);
    EXPECT_EQ(raised.at(0).at(0).toString(), "FM 4");
    // A default misbehaviour unfreezes the server, and the alarm must clear by itself.
    sims.server(3).set_misbehaviour(tsSimMisbehaviour());
    EXPECT_TRUE(QTest::qWaitFor([&] { return cell(3, tcFleetModel::COL_ALARMS).isEmpty(); }, k_deadline_ms));
    EXPECT_EQ(cell(3, tcFleetModel::COL_LINK), "Online");

    // The event log holds both ends of the alarm, for that unit only.
    const auto up = event_rows("FM 4", "alarm raised");
    const auto down = event_rows("FM 4", "alarm cleared");
    ASSERT_EQ(up.size(), 1u);
    ASSERT_EQ(down.size(), 1u);
    EXPECT_EQ(up[0][3], alarm_key(teAlarm::STALLED));
    EXPECT_EQ(down[0][3], alarm_key(teAlarm::STALLED));
    EXPECT_EQ(event_rows("FM 4", "login").size(), 1u);
    EXPECT_TRUE(event_rows("FM 2", "alarm raised").empty());
}

TEST_F(FleetWindowTest, CompareMarksExactlyTheParameterThatDiffers) {
    // Unit 2 of three gets another limiter drive from its front panel.
    const float drive = sims.server(1).live_float(VALUE_ID_OUT_LIM_DRV);
    // Moves the value by 2, downward when positive and upward otherwise, so it surely differs from
    // the other units.
    const float other = drive > 0 ? drive - 2.0f : drive + 2.0f;
    ASSERT_EQ(sims.server(1).set_live_float(VALUE_ID_OUT_LIM_DRV, other), 0);
    // Waits until session 1 mirrors the new value, read from its current slot, so it differs from
    // session 0's.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            tcParamModel& m = window->session(1).model();
            return m.live().settings(m.live().current_slot())->get_raw(VALUE_ID_OUT_LIM_DRV) !=
                   window->session(0).model().live().settings(0)->get_raw(VALUE_ID_OUT_LIM_DRV);
        },
        k_deadline_ms));

    // Every unit compared must be online, or its column reads "offline",
    // and mirrored whole: a unit online a moment ago may still hold
    // defaults for the values that have not come yet. Until all have come,
    // the three simulators' equal settings do not compare equal.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            if (!window->session(0).online() || !window->session(1).online() || !window->session(2).online())
                return false;
            int differing = 0;
            for (const tsCompareRow& row : compare_units(
                     {&window->session(0), &window->session(1), &window->session(2)}, default_compare_params()))
                differing += row.differs;
            // Exactly one differing row means all three units are fully mirrored and only the
            // drive differs.
            return differing == 1;
        },
        k_deadline_ms));

    // One row selected: Compare asks for more and opens nothing.
    click_row(0);
    // With one row selected, Compare only reports that two or more are needed.
    press("Compare");
    EXPECT_EQ(window->findChild<tcFleetCompareDlg*>(), nullptr);
    ASSERT_FALSE(reports.isEmpty());
    EXPECT_TRUE(reports.last().contains("two or more"));

    click_row(1, Qt::ControlModifier);
    click_row(2, Qt::ControlModifier);
    press("Compare");
    auto* dlg = window->findChild<tcFleetCompareDlg*>();
    ASSERT_NE(dlg, nullptr);
    QTableWidget* t = dlg->table();
    // Four columns: the parameter label, then FM 1, FM 2 and FM 3; column 2 is the changed unit.
    ASSERT_EQ(t->columnCount(), 4);
    EXPECT_EQ(t->horizontalHeaderItem(2)->text(), "FM 2");
    ASSERT_EQ(t->rowCount(), static_cast<int>(default_compare_params().size()));
    const QString want = compare_param_label({false, VALUE_ID_OUT_LIM_DRV});
    int marked = 0;
    for (int r = 0; r < t->rowCount(); ++r) {
        // A row is marked exactly when its label ends with the drive's label; in that row FM 1 and
        // FM 3 agree and FM 2 differs.
        const bool differs = t->item(r, 0)->data(tcFleetCompareDlg::DIFFERS_ROLE).toBool();
        marked += differs;
        EXPECT_EQ(differs, t->item(r, 0)->text().endsWith(want)) << t->item(r, 0)->text().toStdString();
        if (differs) {
            EXPECT_EQ(t->item(r, 1)->text(), t->item(r, 3)->text());
            EXPECT_NE(t->item(r, 1)->text(), t->item(r, 2)->text());
        }
    }
    EXPECT_EQ(marked, 1);

    // "Only differences" leaves that row alone; another parameter choice
    // without it marks nothing.
    QTest::mouseClick(dlg->findChild<QCheckBox*>(), Qt::LeftButton);
    // With only differences shown, just the drive row remains; the new parameter set has none, so
    // no rows.
    EXPECT_EQ(t->rowCount(), 1);
    dlg->set_params({{false, VALUE_ID_FM_PILOT}, {true, GLOBAL_ID_TEST_FREQ}, {true, GLOBAL_ID_RCRC}});
    EXPECT_EQ(t->rowCount(), 0);
    QTest::mouseClick(dlg->findChild<QCheckBox*>(), Qt::LeftButton);
    // Unchecking shows every chosen row, yet only two of the three parameters appear.
    EXPECT_EQ(t->rowCount(), 2) << "the login check value is never compared";
    dlg->close();
}

TEST_F(FleetWindowTest, BackupWritesAFilePerUnitAndListsTheOneThatFailed) {
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    // Server 4 is FM 5; the wait lets its row leave Online before the backup.
    sims.server(4).stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return cell(4, tcFleetModel::COL_LINK) != "Online"; }, k_deadline_ms));
    click_row(0);
    click_row(4, Qt::ControlModifier);
    // One result line per selected unit, in order; the same lines go to the report hook.
    const QStringList lines = window->backup_selected(out.path());
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith("FM 1: written to ")) << lines[0].toStdString();
    EXPECT_EQ(lines[1], "FM 5: failed: offline");
    EXPECT_EQ(reports, lines);

    // Hidden entries are counted too, so a stray hidden or partial file would fail the single-file
    // check.
    const QStringList files = QDir(out.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    ASSERT_EQ(files.size(), 1) << files.join(", ").toStdString();
    EXPECT_TRUE(files[0].startsWith("FM 1 ") && files[0].endsWith(".zp90bak")) << files[0].toStdString();
    tsDeviceBackup b;
    std::string why;
    ASSERT_EQ(read_backup_file(QDir(out.path()).filePath(files[0]).toStdString(), b, why), 0) << why;
    int used = 0;
    // The backup must hold one preset for each slot in use on FM 1.
    for (int n = 0; n < 80; ++n) used += sims.server(0).preset_summary(n).in_use != 0;
    EXPECT_EQ(static_cast<int>(b.presets.size()), used);
    EXPECT_FALSE(b.globals.empty());
}

TEST(FleetWindowRows, SortedByNameWithNumbersByValue) {
    zp90_test_app();
    std::vector<tsMonitorDevice> devices;
    int host = 151;
    // Nothing listens at these addresses, so rows keep their names; hosts 151 to 155 follow the
    // order given, showing how far sorting moved each.
    for (const char* name : {"FM 10", "fm 2", "Studio", "FM 1", "aux"}) {
        tsMonitorDevice d;
        d.name = name;
        d.address = "127.0.0." + std::to_string(host++); // nothing listens there
        d.port = 9;
        devices.push_back(d);
    }
    tsFleetOptions opt;
    opt.notifications = false;
    tcFleetWindow w(devices, opt);
    std::vector<std::string> names;
    for (int r = 0; r < w.row_count(); ++r)
        names.push_back(w.model()->index(r, tcFleetModel::COL_DEVICE).data().toString().toStdString());
    // Case is ignored and digit runs compare by value, so "FM 1" < "fm 2" < "FM 10".
    EXPECT_EQ(names, (std::vector<std::string>{"aux  (127.0.0.155)", "FM 1  (127.0.0.154)", "fm 2  (127.0.0.152)",
                                               "FM 10  (127.0.0.151)", "Studio  (127.0.0.153)"}));
}

// A refresh announces exactly the cells whose content changed, one cell at a
// time: a view repaints a whole viewport for a multi-cell range, which at
// fifty rows and the paint rate costs more than the links themselves.
TEST(FleetWindowRows, RefreshAnnouncesOnlyTheChangedCells) {
    zp90_test_app();
    tsMonitorStatus base = online_status("FM 1", 6, "Morning Drive");
    base.input_dbfs[0] = base.input_dbfs[1] = -18.f;
    base.tx_dbfs[0] = base.tx_dbfs[1] = -1.f;
    base.gr_total_db = 6.f;
    base.records_total = 100;
    base.last_change_unix_ms = 1000;

    struct tsCase {
        const char* what;
        std::function<void(tsMonitorStatus&)> change;
        std::vector<int> cells;
    };
    const std::vector<tsCase> cases = {
        {"nothing", [](tsMonitorStatus&) {}, {}},
        {"only more records", [](tsMonitorStatus& s) { s.records_total += 20; }, {}},
        {"a new reading",
         [](tsMonitorStatus& s) {
             s.records_total += 5;
             s.input_dbfs[1] = -17.5f;
         },
         {tcFleetModel::COL_METERS}},
        {"the reading goes stale", [](tsMonitorStatus& s) { s.have_record = false; }, {tcFleetModel::COL_METERS}},
        {"link stalls",
         [](tsMonitorStatus& s) {
             s.link = teMonitorLink::STALLED;
             // A stall also moves the change time, so both the link and changed cells are
             // announced.
             s.last_change_unix_ms = 2000;
         },
         {tcFleetModel::COL_LINK, tcFleetModel::COL_CHANGED}},
        {"preset edited", [](tsMonitorStatus& s) { s.preset_changed = true; }, {tcFleetModel::COL_PRESET}},
        {"alarm raised",
         [](tsMonitorStatus& s) {
             s.alarms[0].active = true;
             s.alarms[0].since_unix_ms = 3000;
         },
         {tcFleetModel::COL_ALARMS}},
    };
    for (const tsCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh model per case: the first update fills two rows, base on row 1, and the spy is
        // attached afterwards, so only the second update counts.
        tcFleetModel model;
        tsMonitorStatus other = base;
        other.name = "FM 2";
        model.update({other, base});
        QSignalSpy spy(&model, &QAbstractItemModel::dataChanged);
        tsMonitorStatus next = base;
        c.change(next);
        model.update({other, next});
        std::vector<int> cells;
        for (const QList<QVariant>& args : spy) {
            const QModelIndex from = args.at(0).toModelIndex(), to = args.at(1).toModelIndex();
            EXPECT_EQ(from, to) << "a range, not one cell";
            EXPECT_EQ(from.row(), 1);
            cells.push_back(from.column());
        }
        EXPECT_EQ(cells, c.cells);
        // The model shows the new status whether or not a cell was announced.
        EXPECT_EQ(model.status(1).records_total, next.records_total);
    }
}
