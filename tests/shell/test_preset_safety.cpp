// Nothing of the user's is replaced without asking: a used processor slot
// (saved onto, pasted onto), a favourite file of the same name; generated
// file names never collide; a renamed favourite carries its new name
// inside. The preset library and the window against the simulator.
#include "presets/library_fixture.h"

#include "common/modal_script.h"
#include "dialogs/tcPresetNameDlgs.h"
#include "dialogs/tcPresetSaveDlg.h"
#include "model/tcParamIds.h"
#include "presets/tcPresetFile.h"

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>

using namespace library_test;

namespace {

void write_preset(const QString& path, const QString& name, uint32_t tweek) {
    SETTINGS set;
    tsPresetSummary s = tsPresetSummary::fresh();
    s.set_name(name.toStdString().c_str());
    set.set_int(VALUE_ID_TWEEK_B, tweek, teChangeSource::GUI);
    ASSERT_EQ(write_preset_file(path.toStdString(), s, set), PRESET_FILE_OK);
}

QByteArray bytes_of(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

std::string inner_name(const QString& path) {
    tsPresetSummary s{};
    SETTINGS set;
    return load_preset_file(path.toStdString(), s, set) == PRESET_FILE_OK ? s.name_text() : std::string("?");
}

uint32_t tweek_of(const QString& path) {
    tsPresetSummary s{};
    SETTINGS set;
    return load_preset_file(path.toStdString(), s, set) == PRESET_FILE_OK ? set.get_int(VALUE_ID_TWEEK_B) : 0xFFFFFFFFu;
}

// Answers the save dialog with OK, message boxes with `box_answer` (a
// button text such as "&No", "Keep Both"), other dialogs with OK.
tcModalScript::tfAnswer answer_with(const QString& box_answer) {
    return [box_answer](QWidget* m) {
        if (auto* box = qobject_cast<QMessageBox*>(m)) {
            for (QAbstractButton* b : box->buttons())
                if (b->text().remove('&') == box_answer) return b->click();
            return box->reject();
        }
        for (QPushButton* b : m->findChildren<QPushButton*>())
            if (b->text().remove('&') == "OK") return b->click();
    };
}

class PresetSafety : public Library {
protected:
    QTreeWidgetItem* file_item(CPresetsDlg* dlg, const QString& base) {
        for (int i = 0; i < dlg->files()->topLevelItemCount(); ++i)
            if (dlg->files()->topLevelItem(i)->text(0) == base) return dlg->files()->topLevelItem(i);
        return nullptr;
    }
    // Shows `folder` in the file pane.
    void show_folder(CPresetsDlg* dlg, const QString& folder) {
        dlg->folders()->select_path(folder);
        ASSERT_TRUE(wait_for([&] { return dlg->files()->folder() == folder; }));
    }
};

// Saving onto a used slot and pasting onto one ask first, naming the
// preset; "No" (also the default, so Enter) changes nothing. Saving the
// running preset back into its own slot does not ask; Presets > Save opens
// on an empty slot.
TEST_F(PresetSafety, UsedProcessorSlotsAreReplacedOnlyAfterAsking) {
    CPresetsDlg* dlg = open_library();
    ASSERT_NE(dlg, nullptr);
    const tsPresetSummary used = sim->preset_summary(31);
    ASSERT_TRUE(used.in_use);
    const QString name = QString::fromStdString(used.name_text());
    const uint64_t stores = sim->frames_received(tcIddApGui::PSET_MSG);

    select_slots(dlg, {31});
    {
        tcModalScript script(answer_with("No"));
        trigger(dlg, tcPDlgListBox::PANE_ARC, "Save\tCtrl+S");
        EXPECT_TRUE(script.saw(QStringLiteral("Save preset|Preset 032 \"%1\" is in use.\nReplace it?").arg(name)));
    }
    {
        // Copy slot 3 and paste it onto the used slot 32.
        select_slots(dlg, {2});
        trigger(dlg, tcPDlgListBox::PANE_ARC, "Copy\tCtrl+C");
        select_slots(dlg, {31});
        tcModalScript script(answer_with("No"));
        trigger(dlg, tcPDlgListBox::PANE_ARC, "Paste\tCtrl+V");
        EXPECT_TRUE(script.saw(QStringLiteral("Preset Paste|Preset 032 \"%1\" is in use.").arg(name)));
    }
    zp90_wait_for([] { return false; }, 300);
    EXPECT_EQ(sim->frames_received(tcIddApGui::PSET_MSG), stores) << "nothing was stored";
    EXPECT_EQ(sim->preset_summary(31).name_text(), used.name_text());
    EXPECT_EQ(sim->preset_summary(31).main_crc, used.main_crc);

    // "Yes" replaces it.
    {
        tcModalScript script(answer_with("Yes"));
        trigger(dlg, tcPDlgListBox::PANE_ARC, "Paste\tCtrl+V");
        ASSERT_TRUE(
            wait_for([&] { return sim->preset_summary(31).name_text() == sim->preset_summary(2).name_text(); }));
    }

    // The running preset saved back into its own (user) slot: no question.
    int own = -1;
    for (unsigned n = 0; n < 80 && own < 0; ++n)
        if (n != 31 && sim->preset_summary(n).in_use && sim->preset_summary(n).locked == PRESET_UNLOCKED)
            own = static_cast<int>(n);
    ASSERT_GE(own, 0);
    select_slots(dlg, {own});
    trigger(dlg, tcPDlgListBox::PANE_ARC, "Take\tCtrl+T");
    ASSERT_TRUE(wait_for([&] {
        return window->preset_actions()->running_preset_name() ==
               sim->preset_summary(static_cast<unsigned>(own)).name_text();
    }));
    {
        tcModalScript script(answer_with("No"));
        const uint64_t before = sim->frames_received(tcIddApGui::PSET_MSG);
        trigger(dlg, tcPDlgListBox::PANE_ARC, "Save\tCtrl+S");
        ASSERT_TRUE(wait_for([&] { return sim->frames_received(tcIddApGui::PSET_MSG) > before; }));
        EXPECT_EQ(script.seen, QStringList{"Save as Preset in ZP90"}) << script.seen.join(" / ").toStdString();
    }

    // Presets > Save from the window opens on the first empty slot, and
    // Enter saves there without a question.
    int empty = -1;
    for (unsigned n = 0; n < 80 && empty < 0; ++n)
        if (!sim->preset_summary(n).in_use) empty = static_cast<int>(n);
    ASSERT_GE(empty, 0);
    {
        int offered = -1;
        tcModalScript script([&](QWidget* m) {
            if (auto* d = qobject_cast<tcPresetSaveDlg*>(m)) {
                offered = d->number();
                QTest::keyClick(d->name_edit(), Qt::Key_Return);
            }
        });
        window->preset_actions()->slot_pset_save();
        EXPECT_EQ(offered, empty);
        EXPECT_EQ(script.seen.size(), 1);
    }
    EXPECT_TRUE(wait_for([&] { return sim->preset_summary(static_cast<unsigned>(empty)).in_use; }));
}

// A favourite file of the same name is replaced only on "Replace"; "Keep
// Both" writes a new name; Cancel writes nothing. Names that cannot be file
// names get fresh ones that never collide.
TEST_F(PresetSafety, FavouriteFilesAreNeverReplacedWithoutAsking) {
    QDir().mkpath(favorites() + "/Drive");
    write_preset(favorites() + "/Drive/News.zp90", "News", 3);
    write_preset(favorites() + "/News.zp90", "News", 9);
    const QByteArray kept = bytes_of(favorites() + "/News.zp90");
    CPresetsDlg* dlg = open_library();
    ASSERT_NE(dlg, nullptr);
    show_folder(dlg, favorites() + "/Drive");
    ASSERT_TRUE(wait_for([&] { return file_item(dlg, "News") != nullptr; }));
    select_only(dlg->files(), file_item(dlg, "News"));
    trigger(dlg, tcPDlgListBox::PANE_FILES, "Copy\tCtrl+C");
    ASSERT_EQ(window->preset_actions()->clipboard().size(), 1u);
    show_folder(dlg, favorites());

    const struct {
        const char* answer;
        bool replaced;
        const char* extra; // a new file, or null
    } cases[] = {{"Cancel", false, nullptr}, {"Keep Both", false, "News 2"}, {"Replace", true, nullptr}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        tcModalScript script(answer_with(QString::fromLatin1(c.answer)));
        trigger(dlg, tcPDlgListBox::PANE_FOLDERS, "Paste\tCtrl+V");
        EXPECT_TRUE(script.saw("Paste presets|A favourite preset file \"News.zp90\" already exists."));
        // The pasted preset holds 3, the one in the folder 9 (a rewritten
        // file carries a new creation time, so its values are compared).
        if (c.replaced)
            EXPECT_EQ(tweek_of(favorites() + "/News.zp90"), 3u);
        else
            EXPECT_EQ(bytes_of(favorites() + "/News.zp90"), kept);
        if (c.extra) {
            const QString extra = favorites() + "/" + c.extra + ".zp90";
            EXPECT_TRUE(QFileInfo::exists(extra));
            EXPECT_EQ(inner_name(extra), c.extra) << "the preset inside carries the file's name";
        }
    }
    EXPECT_FALSE(QFileInfo::exists(favorites() + "/News 3.zp90"));

    // Two copied presets whose names cannot be file names.
    tcPresetClipboard& clip = window->preset_actions()->clipboard();
    clip.clear();
    for (uint32_t tweek : {4u, 5u}) {
        SETTINGS set;
        set.set_int(VALUE_ID_TWEEK_B, tweek, teChangeSource::GUI);
        tsPresetSummary s = tsPresetSummary::fresh();
        s.set_name(" leading space");
        clip.append(s, set);
    }
    {
        tcModalScript script(answer_with("OK"));
        trigger(dlg, tcPDlgListBox::PANE_FOLDERS, "Paste\tCtrl+V");
        EXPECT_TRUE(script.seen.isEmpty());
    }
    const QString first = favorites() + "/Preset.zp90", second = favorites() + "/Preset 2.zp90";
    ASSERT_TRUE(QFileInfo::exists(first));
    ASSERT_TRUE(QFileInfo::exists(second));
    EXPECT_EQ(tweek_of(first), 4u);
    EXPECT_EQ(tweek_of(second), 5u);
}

// Renaming a favourite renames the preset inside: taking it afterwards puts
// the new name on the processor.
TEST_F(PresetSafety, RenamedFavouriteCarriesItsNewNameToTheProcessor) {
    write_preset(favorites() + "/Alpha.zp90", "Alpha", 6);
    CPresetsDlg* dlg = open_library();
    ASSERT_NE(dlg, nullptr);
    show_folder(dlg, favorites());
    ASSERT_TRUE(wait_for([&] { return file_item(dlg, "Alpha") != nullptr; }));
    select_only(dlg->files(), file_item(dlg, "Alpha"));
    on_modal<CPresetRenameDlg>([](CPresetRenameDlg* d) {
        d->name_edit()->clear();
        QTest::keyClicks(d->name_edit(), "Gamma Night");
        for (QPushButton* b : d->findChildren<QPushButton*>())
            if (b->text().remove('&') == "OK") return QTest::mouseClick(b, Qt::LeftButton);
    });
    trigger(dlg, tcPDlgListBox::PANE_FILES, "Rename...");
    const QString renamed = favorites() + "/Gamma Night.zp90";
    ASSERT_TRUE(wait_for([&] { return QFileInfo::exists(renamed); }));
    EXPECT_FALSE(QFileInfo::exists(favorites() + "/Alpha.zp90"));
    EXPECT_EQ(inner_name(renamed), "Gamma Night");

    ASSERT_TRUE(wait_for([&] { return file_item(dlg, "Gamma Night") != nullptr; }));
    select_only(dlg->files(), file_item(dlg, "Gamma Night"));
    trigger(dlg, tcPDlgListBox::PANE_FILES, "Take\tCtrl+T");
    EXPECT_TRUE(wait_for([&] { return sim->live_summary().name_text() == "Gamma Night"; }));
    EXPECT_EQ(sim->live_int(VALUE_ID_TWEEK_B), 6u);
}

} // namespace
