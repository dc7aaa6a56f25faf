// The window's preset commands against the in-process simulator, driven
// with mouse and key events: the take dialog's tree of processor presets
// and favourites, the save dialog's name check, quick save A/B from the
// menu, and the progress dialog.
#include "common/app_sandbox.h"
#include "common/sim_window.h"
#include "common/sim_mirror.h"
#include "dialogs/CPresetsViewDlg.h"
#include "dialogs/tcPresetProgressDlg.h"
#include "dialogs/tcPresetSaveDlg.h"
#include "dialogs/tcPresetTakeDlg.h"
#include "presets/tcPresetFile.h"
#include "presets/tcPresetIndex.h"
#include "presets/tcPresetReport.h"
#include "preset_fixture.h"
#include "shell/tcApWidget.h"
#include "shell/tcPresetActions.h"
#include "sim/tcSimServer.h"

#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QTableWidget>
#include <QDialogButtonBox>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFormLayout>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest/QTest>

#include <gtest/gtest.h>
#include <cstdlib>
#include <unistd.h>

namespace {

// Gives the window tests a 15-second default limit; the predicate is polled by the shared helper.
bool wait_for(const std::function<bool()>& pred, int timeout_ms = 15000) { return zp90_wait_for(pred, timeout_ms); }

// Compares with '&' mnemonic markers removed, so a button labelled "&OK" matches "OK"; null when
// no button matches.
QPushButton* button(QWidget* w, const QString& text) {
    for (QPushButton* b : w->findChildren<QPushButton*>())
        if (b->text().remove('&') == text) return b;
    return nullptr;
}

QAction* action(QMenu* menu, const QString& text) { return zp90_find_action(menu, text); }

// Tests register the handler before triggering the action that opens the dialog, because a modal
// dialog's exec does not return until the dialog closes.
template <typename T> void on_modal(const std::function<void(T*)>& fn) { zp90_on_modal<T>(fn); }

// Role 256 is Qt::UserRole, where the take dialog stores each item's type; returns the first item
// in tree order with that type, or null.
QTreeWidgetItem* find_item(QTreeWidget* tree, int type) {
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->data(0, 256).toInt() == type) return *it;
    return nullptr;
}

// SetUp waits until the window is online, preset 31's summary is in use and the live values are
// mirrored, so each test starts against a settled processor.
class PresetWindow : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(sandbox.ok());
        sim = zp90_start_sim();
        ASSERT_NE(sim, nullptr);
        window = zp90_sim_window(*sim);
        ASSERT_NE(window, nullptr);
        ASSERT_NE(window->preset_actions(), nullptr);
        ASSERT_TRUE(wait_for([&] { return window->connection_state() == teConnState::ONLINE; }));
        tsPresetSummary s{};
        ASSERT_TRUE(wait_for([&] { return window->summaries().get(31, s) == 0 && s.in_use; }));
        // The live values arrive in the processor's own order: wait for all.
        ASSERT_TRUE(wait_for([&] { return zp90_live_mirrored(*window->model(), *sim); }));
    }
    void TearDown() override {
        // The window goes first, then the simulator is stopped.
        window.reset();
        if (sim) sim->stop();
    }
    // The window's first QMenu child, searched for the preset actions by their text.
    QMenu* menu() { return window->findChild<QMenu*>(); }
    // A preset file holding the window's live values with VALUE_ID_TWEEK_B
    // set to `tweak`.
    void write_favourite(const QString& path, const char* name, uint32_t tweak) {
        SETTINGS set;
        // Starts from the window's live values, so a take of the file changes only
        // VALUE_ID_TWEEK_B.
        set.copy_from(*window->model()->live().settings(0));
        set.set_int(VALUE_ID_TWEEK_B, tweak, teChangeSource::GUI);
        tsPresetSummary s = tsPresetSummary::fresh();
        s.set_name(name);
        ASSERT_EQ(write_preset_file(path.toStdString(), s, set), PRESET_FILE_OK);
    }
    std::string presets_folder() { return window->config()->folders().presets; }

    tcAppSandbox sandbox{QStringLiteral(ZP90_SKINS_DIR)};
    std::unique_ptr<zp90sim::tcSimServer> sim;
    std::unique_ptr<RK5Widget> window;
};

} // namespace

// The progress dialog is non-modal, at most 75 pixels high, and its bar runs 0..100 showing the
// percent as text.
TEST(PresetProgress, TitleSizeAndBar) {
    zp90_test_app();
    tcGrabPushProgress dlg;
    dlg.show();
    dlg.set_label("Rock Dense");
    dlg.set_percent(33);
    EXPECT_EQ(dlg.windowTitle(), "Preset Transfer");
    EXPECT_LE(dlg.maximumHeight(), 75);
    EXPECT_LE(dlg.height(), 75);
    EXPECT_FALSE(dlg.isModal());
    EXPECT_EQ(dlg.label()->text(), "Rock Dense");
    EXPECT_EQ(dlg.bar()->minimum(), 0);
    EXPECT_EQ(dlg.bar()->maximum(), 100);
    EXPECT_TRUE(dlg.bar()->isTextVisible());
    EXPECT_EQ(dlg.bar()->text(), "33%");
}

// The difference report as a table: a header on every column, and exactly
// the rows whose values differ marked, which "Show only differences" keeps.
TEST(PresetDiffDialog, MarksExactlyTheRowsThatDiffer) {
    zp90_test_app();
    SETTINGS a, b;
    using preset_test::id_of_kind;
    using preset_test::other_float;
    // Two float rows are moved in b, so the report differs in these two rows and in the name and
    // checksum rows.
    const uint16_t f1 = id_of_kind(PARAM_FLOAT), f2 = id_of_kind(PARAM_FLOAT, 3);
    b.set_float(f1, other_float(b, f1), teChangeSource::GUI);
    b.set_float(f2, other_float(b, f2), teChangeSource::GUI);
    tsPresetSummary sa = tsPresetSummary::fresh(), sb = tsPresetSummary::fresh();
    sa.set_name("Morning");
    sb.set_name("Evening");
    stamp_checksums(a, sa);
    stamp_checksums(b, sb);
    QStringList lines;
    for (const std::string& l : diff_report_lines(sa, a, sb, b, false)) lines << QString::fromStdString(l);

    auto* dlg = new tcPresetsDiffDlg(nullptr, lines);
    dlg->show();
    QTableWidget* t = dlg->table();
    ASSERT_EQ(t->rowCount(), lines.size());
    EXPECT_EQ(t->columnCount(), 3);
    EXPECT_EQ(t->horizontalHeaderItem(0)->text(), "Parameter");
    EXPECT_EQ(t->horizontalHeaderItem(1)->text(), "Morning");
    EXPECT_EQ(t->horizontalHeaderItem(2)->text(), "Evening");
    QStringList marked;
    for (int r = 0; r < t->rowCount(); ++r) {
        EXPECT_EQ(dlg->row_differs(r), lines[r].startsWith("**")) << lines[r].toStdString();
        EXPECT_EQ(t->item(r, 1)->font().bold(), dlg->row_differs(r));
        // Rows that differ start with "**"; mid(2) strips that marker before the names are
        // compared.
        if (dlg->row_differs(r)) marked << t->item(r, 0)->text().mid(2);
    }
    // The parameter rows come in id order, so the lower id is listed before the higher one.
    const QStringList want = {"Name", "CRC", QString::fromLatin1(a.name(std::min(f1, f2))),
                              QString::fromLatin1(a.name(std::max(f1, f2)))};
    EXPECT_EQ(marked, want);
    EXPECT_EQ(t->item(0, 1)->text(), "Morning");
    EXPECT_EQ(t->item(0, 2)->text(), "Evening");

    // The click lands 6 pixels from the left, on the box itself, which toggles it; only the four
    // marked rows then stay visible.
    QTest::mouseClick(dlg->only_differences(), Qt::LeftButton, {}, QPoint(6, dlg->only_differences()->height() / 2));
    ASSERT_TRUE(dlg->only_differences()->isChecked());
    int shown = 0;
    for (int r = 0; r < t->rowCount(); ++r) shown += t->isRowHidden(r) ? 0 : 1;
    EXPECT_EQ(shown, 4);
    dlg->close(); // deletes itself
}

TEST(PresetSaveDialog, ChecksTheNameAndOffersSlotNames) {
    zp90_test_app();
    // The dialog opens on slot 4, and the callback names only that slot, so any other slot falls
    // back to a generated name.
    tcPresetSaveDlg dlg(nullptr, 4, [](int n) { return n == 4 ? QString("Fifth") : QString(); });
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), "Save as Preset in ZP90");
    EXPECT_EQ(dlg.name_edit()->text(), "Fifth");
    auto* form = qobject_cast<QFormLayout*>(dlg.layout());
    ASSERT_NE(form, nullptr);
    auto* number_label = qobject_cast<QLabel*>(form->labelForField(dlg.number_box()));
    ASSERT_NE(number_label, nullptr);
    EXPECT_EQ(number_label->text(), "Preset #:");
    QTest::keyClick(dlg.number_box(), Qt::Key_Up);
    EXPECT_EQ(dlg.number(), 5);
    // Moving up to slot 5 clears the name callback's answer, and the fallback shows the one-based
    // number with three digits: 5 + 1 gives "PSET 006".
    EXPECT_EQ(dlg.name_edit()->text(), "PSET 006");

    dlg.name_edit()->clear();
    QTest::keyClicks(dlg.name_edit(), " bad");
    QString warning;
    // Registered before OK is clicked, because the warning box is modal and would otherwise block
    // the test.
    on_modal<QMessageBox>([&](QMessageBox* box) {
        warning = box->windowTitle() + "|" + box->text();
        box->accept();
    });
    QTest::mouseClick(button(&dlg, "OK"), Qt::LeftButton);
    EXPECT_EQ(warning, "Save preset|Illegal preset name\nCan not start or end with a space");
    EXPECT_TRUE(dlg.isVisible()) << "the dialog stays open";
    // The bad name leaves the dialog open with its result still 0.
    EXPECT_EQ(dlg.result(), 0);

    dlg.name_edit()->clear();
    QTest::keyClicks(dlg.name_edit(), "Good Name 2");
    QTest::mouseClick(button(&dlg, "OK"), Qt::LeftButton);
    EXPECT_EQ(dlg.result(), QDialog::Accepted);
    EXPECT_EQ(dlg.name(), "Good Name 2");
}

TEST_F(PresetWindow, TakeDialogListsPresetsInUseAndFavouritesAsATree) {
    // A favourite folder with a subfolder, an indexed file and a stray one.
    const QString fav = window->config()->favorites_folder();
    ASSERT_TRUE(QDir().mkpath(fav + "/Rock/Loud"));
    write_favourite(fav + "/Rock/Zed.zp90", "Zed", 1);
    write_favourite(fav + "/Rock/Ace.zp90", "Ace", 1);
    write_favourite(fav + "/Rock/Loud/Max.zp90", "Max", 1);
    // The index lists only Zed, so Ace is a stray file that has to come after it.
    ASSERT_EQ(write_index(fav.toStdString() + "/Rock", {"Zed.zp90"}), 0);

    QStringList seen;
    on_modal<tcPresetTakeDlg>([&](tcPresetTakeDlg* dlg) {
        EXPECT_EQ(dlg->windowTitle(), "Take Preset");
        EXPECT_EQ(dlg->tree()->headerItem()->text(0), "Presets");
        QTreeWidgetItem* zp90 = dlg->processor_item();
        EXPECT_EQ(zp90->text(0), "ZP90");
        // Only the slots in use, by name, each typed 0x8000 + its number.
        int in_use = 0;
        // The expected count comes from the simulator, not the window, so a missing or extra slot
        // in the tree fails.
        for (int n = 0; n < 80; ++n) in_use += sim->preset_summary(static_cast<unsigned>(n)).in_use ? 1 : 0;
        ASSERT_EQ(zp90->childCount(), in_use);
        for (int i = 0; i < zp90->childCount(); ++i) {
            const int type = zp90->child(i)->data(0, 256).toInt();
            ASSERT_GE(type, 0x8000);
            const tsPresetSummary s = sim->preset_summary(static_cast<unsigned>(type - 0x8000));
            EXPECT_TRUE(s.in_use);
            EXPECT_EQ(zp90->child(i)->text(0).toStdString(),
                      QString::asprintf("%03d  ", type - 0x8000 + 1).toStdString() + s.name_text());
        }
        // The favourites: folders first, then the files in index order.
        QTreeWidgetItem* root = dlg->favorites_item();
        ASSERT_NE(root, nullptr);
        QTreeWidgetItem* rock = root->child(0);
        ASSERT_NE(rock, nullptr);
        for (int i = 0; i < rock->childCount(); ++i)
            seen << rock->child(i)->text(0) + ":" + QString::number(rock->child(i)->data(0, 256).toInt(), 16);
        // Screenshots are taken only when ZP90_SHOT_DIR is set; the tree is collapsed once to show
        // the favourites part.
        if (const char* shots = std::getenv("ZP90_SHOT_DIR")) {
            dlg->resize(360, 640);
            QTest::qWait(100);
            dlg->grab().save(QString::fromLocal8Bit(shots) + "/take_dialog.png");
            zp90->setExpanded(false);
            QTest::qWait(50);
            dlg->grab().save(QString::fromLocal8Bit(shots) + "/take_dialog_favourites.png");
            zp90->setExpanded(true);
        }
        // A folder is not takeable: Take stays disabled and a double-click
        // only closes it.
        dlg->tree()->scrollToItem(rock);
        const QPoint at = dlg->tree()->visualItemRect(rock).center();
        QTest::mouseClick(dlg->tree()->viewport(), Qt::LeftButton, {}, at);
        EXPECT_FALSE(button(dlg, "Take")->isEnabled());
        QTest::mouseDClick(dlg->tree()->viewport(), Qt::LeftButton, {}, at);
        EXPECT_TRUE(dlg->isVisible());
        EXPECT_FALSE(rock->isExpanded());
        QTest::mouseClick(button(dlg, "Cancel"), Qt::LeftButton);
        // Rejects the dialog if Cancel did not close it, so trigger returns and the test fails
        // instead of hanging.
        if (dlg->isVisible()) dlg->reject();
    });
    QAction* take = action(menu(), "Take...");
    ASSERT_NE(take, nullptr);
    take->trigger();
    // The Loud folder comes first, then the indexed Zed, then the stray Ace.
    EXPECT_EQ(seen, (QStringList{"Loud:2001", "Zed:2002", "Ace:2002"}));
}

TEST_F(PresetWindow, TakeDialogPutsTheClickedProcessorPresetOnAir) {
    const std::string want = sim->preset_summary(31).name_text();
    on_modal<tcPresetTakeDlg>([&](tcPresetTakeDlg* dlg) {
        // Processor presets are typed 0x8000 plus their slot, so this finds slot 31.
        QTreeWidgetItem* item = find_item(dlg->tree(), 0x8000 + 31);
        ASSERT_NE(item, nullptr);
        dlg->tree()->scrollToItem(item);
        QTest::mouseClick(dlg->tree()->viewport(), Qt::LeftButton, {}, dlg->tree()->visualItemRect(item).center());
        QTest::mouseClick(button(dlg, "Take"), Qt::LeftButton);
    });
    QAction* take = action(menu(), "Take...");
    ASSERT_NE(take, nullptr);
    take->trigger();
    // The take is shown on both sides: the simulator's live summary and then the window's model.
    EXPECT_TRUE(wait_for([&] { return sim->live_summary().name_text() == want; }));
    EXPECT_TRUE(wait_for([&] {
        tsPresetSummary s{};
        window->model()->live().get_summary(0, s);
        return s.name_text() == want;
    }));
}

TEST_F(PresetWindow, DoubleClickOnAFavouriteFileTakesIt) {
    // The file holds the live values with one of them moved away.
    SETTINGS& live = *window->model()->live().settings(0);
    const uint16_t id = VALUE_ID_TWEEK_B;
    ASSERT_FALSE(live.follow_io(id));
    const uint32_t file_value = live.get_int(id) == live.max_int(id) ? live.min_int(id) : live.max_int(id);
    const QString fav = window->config()->favorites_folder();
    ASSERT_TRUE(QDir().mkpath(fav + "/Drive"));
    write_favourite(fav + "/Drive/Night Talk.zp90", "Night Talk", file_value);
    ASSERT_NE(sim->live_int(id), file_value);

    on_modal<tcPresetTakeDlg>([&](tcPresetTakeDlg* dlg) {
        QTreeWidgetItem* item = nullptr;
        for (QTreeWidgetItemIterator it(dlg->tree()); *it; ++it)
            if ((*it)->data(0, 257).toString().endsWith("/Drive/Night Talk.zp90")) item = *it;
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->text(0), "Night Talk");
        dlg->tree()->scrollToItem(item);
        // A real double-click: press and release, then the second press.
        const QPoint at = dlg->tree()->visualItemRect(item).center();
        QTest::mouseClick(dlg->tree()->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(dlg->tree()->viewport(), Qt::LeftButton, {}, at);
        EXPECT_EQ(dlg->result(), QDialog::Accepted);
        if (dlg->isVisible()) dlg->reject(); // fail without hanging
    });
    QAction* take = action(menu(), "Take...");
    ASSERT_NE(take, nullptr);
    take->trigger();
    // Checked without a wait: the window's model is already updated when trigger returns, while
    // the processor is polled.
    EXPECT_EQ(live.get_int(id), file_value);
    EXPECT_TRUE(wait_for([&] { return sim->live_int(id) == file_value; }));
    EXPECT_TRUE(wait_for([&] { return sim->live_summary().name_text() == "Night Talk"; }));
}

TEST_F(PresetWindow, QuickSaveBFromTheMenuStoresAAndSendsB) {
    QAction* quick_b = action(menu(), "Quick Save B");
    QAction* both = action(menu(), "B = A");
    ASSERT_NE(quick_b, nullptr);
    ASSERT_NE(both, nullptr);
    SETTINGS& live = *window->model()->live().settings(0);
    SETTINGS before;
    before.copy_from(live);

    quick_b->trigger();
    // Quick Save B makes B the active side, checks its action and turns the other entry's text
    // around to "A = B".
    EXPECT_EQ(window->preset_actions()->quick_save().active(), 1);
    EXPECT_TRUE(quick_b->isChecked());
    EXPECT_EQ(both->text(), "A = B");
    SETTINGS a;
    tsPresetSummary s;
    ASSERT_EQ(load_preset_file(presets_folder() + "/qsave_a.zp90", s, a), PRESET_FILE_OK);
    EXPECT_EQ(s.name_text(), "QSAVE");
    // B had no file: it started as a copy of the live settings, so the
    // switch changed nothing on air.
    SETTINGS b;
    ASSERT_EQ(load_preset_file(presets_folder() + "/qsave_b.zp90", s, b), PRESET_FILE_OK);
    // A, B and the live values all equal the state before the switch, since B started as a copy of
    // the live settings.
    for (uint16_t id = a.first_id(); id != PARAM_ID_END; id = a.next_id(id)) {
        ASSERT_EQ(a.get_raw(id), before.get_raw(id));
        ASSERT_EQ(b.get_raw(id), before.get_raw(id));
        ASSERT_EQ(live.get_raw(id), before.get_raw(id));
    }
    // B's values reach the processor through the window's send path.
    const uint16_t id = live.first_id();
    EXPECT_TRUE(wait_for([&] {
        tcIddApGui::tsParamEntry e;
        return sim->live_entry(id, e) &&
               (e.kind == PARAM_FLOAT ? live.value_to_position(id, e.as_float()) : e.bits) == live.get_raw(id);
    }));
}

TEST_F(PresetWindow, ClosingIsHeldBackWhileATransferWaits) {
    zp90sim::tsSimMisbehaviour m;
    // With acknowledgements withheld, the push waits its full 600 ms limit, long enough for the
    // 100 ms timer to fire inside it.
    m.withhold_acks = true;
    sim->set_misbehaviour(m);
    tcPresetActions& pa = *window->preset_actions();
    pa.pusher()->set_wait_limit(600);
    window->show();
    int close_result = -1;
    // The close is attempted from the timer while the push is waiting and the UI's pump runs
    // events; it records 1 if the window closed and 0 if it refused.
    QTimer::singleShot(100, [&] { close_result = window->close() ? 1 : 0; });
    SETTINGS values;
    tsPresetSummary s = tsPresetSummary::fresh();
    s.set_name("Held");
    EXPECT_EQ(pa.pusher()->push_preset(window->device_interface(), 60, values, s, pa.ui()), 0);
    EXPECT_FALSE(pa.pusher()->completed());
    EXPECT_EQ(close_result, 0) << "the close came during the wait and was refused";
    // The interface still exists after the refused close, and once the wait has ended a second
    // close succeeds.
    EXPECT_NE(window->device_interface(), nullptr);
    EXPECT_TRUE(window->close()) << "after the wait the window closes";
}
