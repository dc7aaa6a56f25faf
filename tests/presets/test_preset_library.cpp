// The preset library dialog against the in-process simulator, driven with
// mouse and key events: the panes, the menus at each service level, the
// processor operations, folders and files, drag and drop between the panes,
// packages and reports.
#include "library_fixture.h"

#include "dialogs/CPresetsViewDlg.h"
#include "dialogs/tcPresetNameDlgs.h"
#include "dialogs/tcPresetSaveDlg.h"
#include "model/tcParamModel.h"
#include "presets/tcFactoryPackage.h"
#include "presets/tcPresetFile.h"
#include "presets/tcPresetPackage.h"

#include <QLabel>
#include <QDialogButtonBox>
#include <QDrag>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QPointer>
#include <QWindow>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTreeWidget>

using namespace library_test;

namespace {

// VALUE_ID_TWEEK_B is set to 8 so later tests can tell whether an operation rewrote the file's
// values. The ASSERT_EQ failing returns from this helper only, and the calling test carries on.
void write_preset(const QString& path, const QString& name) {
    SETTINGS set;
    tsPresetSummary s = tsPresetSummary::fresh();
    s.set_name(name.toStdString().c_str());
    s.map_version = MAP_VERSION_TWEEKED;
    set.set_int(VALUE_ID_TWEEK_B, 8, teChangeSource::GUI);
    ASSERT_EQ(write_preset_file(path.toStdString(), s, set), PRESET_FILE_OK);
}

// Mnemonic ampersands are stripped before comparing, so "&OK" matches. Only the first match is
// clicked, and nothing happens if no button reads OK.
void click_ok(QDialog* d) {
    for (QPushButton* b : d->findChildren<QPushButton*>())
        if (b->text().remove('&') == "OK") {
            QTest::mouseClick(b, Qt::LeftButton);
            return;
        }
}

// Drags with the mouse from `from` in `source`'s viewport to `to` in
// `target`'s viewport, both panes of the top-level `dlg`. Press and moves
// enter through the dialog's window, as the window system delivers them,
// so the source view decides itself to start a QDrag. Under X11 the drag
// runs its own loop: timers move the pointer over the target and release
// it there while the loop runs. The offscreen platform ends every drag at
// once without a loop (its drag returns "ignored" at once), so there the
// window gets the enter, move and drop events a platform would send,
// carrying the mime data the source view exports for its selection.
// Returns the number of drags the source view started.
int drag_with_mouse(QDialog* dlg, QTreeWidget* source, QPoint from, QTreeWidget* target, QPoint to) {
    QWindow* win = dlg->windowHandle();
    // Both points are mapped into dialog coordinates because every event enters through the
    // dialog's window. This only holds while the dialog is that window's top-level widget.
    const QPoint a = source->viewport()->mapTo(dlg, from);
    const QPoint b = target->viewport()->mapTo(dlg, to);
    // Every drag object is handed back for deletion once its drag is over:
    // count those of the source view.
    int started = 0;
    // DeferredDelete is posted to each QDrag once its drag ends. Checking the parent counts only
    // drags the source view started, and returning false lets the deletion go ahead.
    struct tcDragCounter : QObject {
        QObject* source;
        int* count;
        tcDragCounter(QObject* s, int* c) : source(s), count(c) {}
        bool eventFilter(QObject* o, QEvent* e) override {
            if (e->type() == QEvent::DeferredDelete && qobject_cast<QDrag*>(o) && o->parent() == source) ++*count;
            return false;
        }
    } counter(source, &started);
    // The filter sits on the application, so it sees events for every object, including the drag
    // object.
    qApp->installEventFilter(&counter);

    const bool loop = QGuiApplication::platformName() != QLatin1String("offscreen");
    if (loop) {
        // QPointer keeps the timer from touching a window destroyed before it fires.
        QPointer<QWindow> w(win);
        // The timer fires after 100 ms inside the drag's own loop, which the moves below start and
        // block in. It walks the pointer to b in four equal steps and then releases there.
        QTimer::singleShot(100, [=] {
            if (!w) return;
            for (int k = 1; k <= 4; ++k) QTest::mouseMove(w, a + (b - a) * k / 4);
            QTest::mouseRelease(w, Qt::LeftButton, {}, b);
        });
    }
    QTest::mousePress(win, Qt::LeftButton, {}, a);
    // The first move stays within the drag distance. The second goes 8 pixels past it, which makes
    // the view start the drag.
    QTest::mouseMove(win, a + QPoint(0, 2));
    QTest::mouseMove(win, a + QPoint(QApplication::startDragDistance() + 8, 4)); // the drag starts here
    // The pending deletions are flushed while the filter is still installed, so a drag that has
    // just ended is counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    qApp->removeEventFilter(&counter);
    // With a loop the drop has already happened in that loop. If no drag started there is nothing
    // to deliver.
    if (loop || started == 0) return started;

    QTest::mouseRelease(win, Qt::LeftButton, {}, a + QPoint(QApplication::startDragDistance() + 8, 4));
    // The mime data is built from the source's current selection, the data the view would put on
    // the drag. The unique_ptr owns it because no QDrag takes it here.
    std::unique_ptr<QMimeData> mime(source->model()->mimeData(source->selectionModel()->selectedIndexes()));
    if (!mime) return started;
    const Qt::DropActions actions = Qt::CopyAction;
    QDragEnterEvent enter(b, actions, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(win, &enter);
    QDragMoveEvent move(b, actions, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(win, &move);
    // A target that refuses the move gets a leave event and no drop, as under a real window
    // system.
    if (!move.isAccepted()) {
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(win, &leave);
        return started;
    }
    // The drop carries whatever action the target chose while handling the move.
    QDropEvent drop(b, move.dropAction(), mime.get(), Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(win, &drop);
    return started;
}

QPoint centre_of(QTreeWidget* tree, QTreeWidgetItem* item) {
    // Scrolling first makes sure the item's rectangle is on screen and not empty. The centre is in
    // viewport coordinates, which is what the click and drag helpers expect.
    tree->scrollToItem(item);
    return tree->visualItemRect(item).center();
}

// Only top-level items of the files pane are searched, matched by the column 0 text. Returns null
// when none matches.
QTreeWidgetItem* file_item(CPresetsDlg* dlg, const QString& base) {
    for (int i = 0; i < dlg->files()->topLevelItemCount(); ++i)
        if (dlg->files()->topLevelItem(i)->text(0) == base) return dlg->files()->topLevelItem(i);
    return nullptr;
}

} // namespace

// Opens big enough for its three panes, each under a heading, and at the
// size the user left it the next time.
TEST_F(Library, OpensLargeWithHeadedPanesAndKeepsItsSize) {
    CPresetsDlg* dlg = open_library();
    ASSERT_NE(dlg, nullptr);
    EXPECT_GE(dlg->width(), 900);
    EXPECT_GE(dlg->height(), 600);
    QStringList headings;
    // Only labels with a buddy count as pane headings, and sorting makes the check independent of
    // layout order.
    for (const QLabel* l : dlg->findChildren<QLabel*>())
        if (l->buddy()) headings << l->text();
    headings.sort();
    EXPECT_EQ(headings, (QStringList{"Favourite folders", "Files in the selected folder", "Processor presets"}));
    dlg->resize(1010, 700);
    // Hiding the dialog stores its size in the configuration. After deletion the preset actions no
    // longer hold a library, so open_library builds a new one, which takes the stored size.
    dlg->hide();
    EXPECT_EQ(window->config()->library_size(), QSize(1010, 700));
    delete dlg;
    ASSERT_EQ(window->preset_actions()->library(), nullptr);
    dlg = open_library();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->size(), QSize(1010, 700));
}

TEST_F(Library, ListsTheEightySlotsWithColoursAndIcons) {
    CPresetsDlg* dlg = open_library();
    ASSERT_NE(dlg, nullptr);
    EXPECT_EQ(dlg->windowTitle(), "Preset Library");
    EXPECT_EQ(dlg->arc()->toolTip(), "Presets in the processor.");
    EXPECT_EQ(dlg->folders()->toolTip(), "Favorite preset folders.");
    EXPECT_EQ(dlg->arc()->headerItem()->text(1), "On ZP90");
    EXPECT_EQ(dlg->arc()->headerItem()->toolTip(0), "Processor preset number");
    // There is one row per slot. Column 0 is the 1-based three-digit number, so index 4 reads
    // "005", while PDLG_ROLE_TYPE keeps the 0-based index.
    ASSERT_EQ(dlg->arc()->topLevelItemCount(), 80);
    for (int n = 0; n < 80; ++n) {
        const tsPresetSummary s = sim->preset_summary(static_cast<unsigned>(n));
        QTreeWidgetItem* item = dlg->arc()->topLevelItem(n);
        EXPECT_EQ(item->text(0), QString::asprintf("%03d", n + 1));
        EXPECT_EQ(item->text(1), s.in_use ? QString::fromStdString(s.name_text()) : QString());
        EXPECT_EQ(item->data(0, PDLG_ROLE_TYPE).toInt(), n);
        // Empty slots report PRESET_UNLOCKED whatever lock value their summary holds.
        const int want = s.in_use ? static_cast<int>(s.locked) : PRESET_UNLOCKED;
        EXPECT_EQ(item->data(0, PDLG_ROLE_LOCK).toInt(), want) << n;
        // Marked by icon and tool tip; the text keeps the palette's colour.
        EXPECT_EQ(item->foreground(1).style(), Qt::NoBrush) << n;
        EXPECT_FALSE(item->icon(0).isNull());
    }
    // Factory, locked and plain icons differ.
    auto key = [&](int n) { return dlg->arc()->topLevelItem(n)->icon(0).pixmap(16).toImage(); };
    EXPECT_NE(key(0), key(30));
    EXPECT_NE(key(30), key(31));
    EXPECT_EQ(key(31), key(60));
}

TEST_F(Library, MenusFollowTheServiceLevels) {
    CPresetsDlg* dlg = open_library();
    ASSERT_NE(dlg, nullptr);
    std::unique_ptr<QMenu> arc(dlg->pane_menu(tcPDlgListBox::PANE_ARC));
    // In the entries text a tab separates the shortcut, "---" stands for a separator and a
    // trailing ">" marks a submenu.
    EXPECT_EQ(entries(arc.get()), (QStringList{"Save\tCtrl+S", "Take\tCtrl+T", "---", "Copy\tCtrl+C", "Paste\tCtrl+V",
                                               "Delete\tDel", "Rename...", "---", "Lock Preset", "Un-Lock Preset",
                                               "---", "Install Factory Preset Package", "---", "View>"}));
    QMenu* view = find_action(arc.get(), "View")->menu();
    EXPECT_EQ(entries(view), (QStringList{"Settings...", "Diff...", "---", "Print...", "CSV Export..."}));
    std::unique_ptr<QMenu> folders(dlg->pane_menu(tcPDlgListBox::PANE_FOLDERS));
    EXPECT_EQ(entries(folders.get()),
              (QStringList{"Save\tCtrl+S", "New Folder...", "---", "Paste\tCtrl+V", "Delete\tDel", "Rename...", "---",
                           "Install Preset Package...", "Build Preset Package..."}));
    std::unique_ptr<QMenu> files(dlg->pane_menu(tcPDlgListBox::PANE_FILES));
    // At the default service levels the files pane has no SGUI Flags submenu.
    EXPECT_FALSE(entries(files.get()).contains("SGUI Flags>"));
    EXPECT_TRUE(entries(files.get()).contains("Sort Down\tCtrl+D"));
    QStringList bar;
    for (QAction* a : dlg->menu_bar()->actions()) bar << a->text();
    EXPECT_EQ(bar, (QStringList{"&File", "&Edit", "&View"}));
    QMenu* edit = dlg->menu_bar()->actions().at(1)->menu();
    EXPECT_EQ(find_action(edit, "Copy")->shortcut(), QKeySequence(QStringLiteral("Ctrl+C")));
    EXPECT_EQ(find_action(edit, "Sort Down")->shortcut(), QKeySequence(QStringLiteral("Ctrl+D")));

    // pane_menu builds a new menu on every call, so the menus are fetched again after the levels
    // change. The higher levels add the factory entries, the SGUI Flags submenu at the end and
    // "Live Settings..." in View.
    window->config()->set_service_zoka(1);
    window->config()->set_service_plix(QStringLiteral("on"));
    arc.reset(dlg->pane_menu(tcPDlgListBox::PANE_ARC));
    const QStringList full = entries(arc.get());
    EXPECT_TRUE(full.contains("Factory Lock Preset"));
    EXPECT_TRUE(full.contains("Create Factory Preset Package"));
    EXPECT_EQ(full.mid(full.size() - 4), (QStringList{"---", "View>", "---", "SGUI Flags>"}));
    EXPECT_EQ(entries(find_action(arc.get(), "View")->menu()).at(1), "Live Settings...");
    files.reset(dlg->pane_menu(tcPDlgListBox::PANE_FILES));
    EXPECT_EQ(entries(find_action(files.get(), "SGUI Flags")->menu()), (QStringList{"View...", "Clear..."}));

    // A real right click pops the pane's menu up.
    QTest::mouseClick(dlg->arc()->viewport(), Qt::LeftButton, Qt::NoModifier,
                      dlg->arc()->visualItemRect(dlg->arc()->topLevelItem(3)).center());
    QContextMenuEvent ev(QContextMenuEvent::Mouse, dlg->arc()->visualItemRect(dlg->arc()->topLevelItem(3)).center(),
                         dlg->arc()->viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(dlg->arc()->viewport(), &ev);
    ASSERT_TRUE(wait_for([] { return QApplication::activePopupWidget() != nullptr; }, 3000));
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(popup->actions().first()->text(), "Save\tCtrl+S");
    popup->close();
}

TEST_F(Library, ProcessorOperationsChangeTheSimulator) {
    CPresetsDlg* dlg = open_library();
    ASSERT_NE(dlg, nullptr);

    // Rename slot 32 through the rename dialog.
    select_slots(dlg, {31});
    // The handler is registered before trigger because the dialog opens modally inside trigger and
    // would otherwise block.
    on_modal<CPresetRenameDlg>([](CPresetRenameDlg* d) {
        d->name_edit()->clear();
        QTest::keyClicks(d->name_edit(), "Renamed Here");
        click_ok(d);
    });
    trigger(dlg, tcPDlgListBox::PANE_ARC, "Rename...");
    // Both the simulator and the row are waited for, since the change reaches each of them only
    // later.
    ASSERT_TRUE(wait_for([&] { return sim->preset_summary(31).name_text() == "Renamed Here"; }));
    ASSERT_TRUE(wait_for([&] { return dlg->arc()->topLevelItem(31)->text(1) == "Renamed Here"; }));

    // Lock it: the simulator locks it and the row is marked locked.
    trigger(dlg, tcPDlgListBox::PANE_ARC, "Lock Preset");
    ASSERT_TRUE(wait_for([&] { return sim->preset_summary(31).locked == PRESET_LOCKED; }));
    ASSERT_TRUE(
        wait_for([&] { return dlg->arc()->topLevelItem(31)->data(0, PDLG_ROLE_LOCK).toInt() == PRESET_LOCKED; }));
    trigger(dlg, tcPDlgListBox::PANE_ARC, "Un-Lock Preset");
    ASSERT_TRUE(wait_for([&] { return sim->preset_summary(31).locked == PRESET_UNLOCKED; }));

    // Copy 32 and paste into empty slot 61 with the keyboard.
    select_slots(dlg, {31});
    trigger(dlg, tcPDlgListBox::PANE_ARC, "Copy\tCtrl+C");
    // Copy only fills the preset actions' clipboard, one entry for the one selected slot.
    ASSERT_EQ(window->preset_actions()->clipboard().size(), 1u);
    select_slots(dlg, {60});
    trigger(dlg, tcPDlgListBox::PANE_ARC, "Paste\tCtrl+V");
    ASSERT_TRUE(wait_for([&] { return sim->preset_summary(60).name_text() == "Renamed Here"; }));
    ASSERT_TRUE(wait_for([&] { return dlg->arc()->topLevelItem(60)->text(1) == "Renamed Here"; }));

    // Delete it again, answering the question.
    select_slots(dlg, {60});
    QString asked;
    // answer_box records the next message box as "title|text" in asked and answers it.
    answer_box(&asked);
    trigger(dlg, tcPDlgListBox::PANE_ARC, "Delete\tDel");
    EXPECT_EQ(asked, "Preset Delete|Are you sure you want to delete the selected presets?");
    ASSERT_TRUE(wait_for([&] { return !sim->preset_summary(60).in_use; }));

    // Save the live preset into slot 71 through the save dialog.
    select_slots(dlg, {70});
    on_modal<tcPresetSaveDlg>([](tcPresetSaveDlg* d) {
        EXPECT_EQ(d->windowTitle(), "Save as Preset in ZP90");
        // The proposed name is "PSET" and the 1-based slot number in three digits, so index 70
        // gives "PSET 071".
        EXPECT_EQ(d->name_edit()->text(), "PSET 071");
        click_ok(d);
    });
    trigger(dlg, tcPDlgListBox::PANE_ARC, "Save\tCtrl+S");
    ASSERT_TRUE(wait_for([&] { return sim->preset_summary(70).name_text() == "PSET 071"; }));

    // Take slot 3 from the menu, then slot 5 by double-clicking it.
    select_slots(dlg, {2});
    trigger(dlg, tcPDlgListBox::PANE_ARC, "Take\tCtrl+T");
    ASSERT_TRUE(wait_for([&] { return sim->live_summary().name_text() == sim->preset_summary(2).name_text(); }));
    const QRect r = dlg->arc()->visualItemRect(dlg->arc()->topLevelItem(4));
    // The single click selects row 4 before the double-click, which takes that slot as the live
    // preset.
    QTest::mouseClick(dlg->arc()->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    QTest::mouseDClick(dlg->arc()->viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    EXPECT_TRUE(wait_for([&] { return sim->live_summary().name_text() == sim->preset_summary(4).name_text(); }));
}

TEST_F(Library, FoldersAreNamedCheckedAndProtected) {
    CPresetsDlg* dlg = open_library();
    ASSERT_NE(dlg, nullptr);
    const struct {
        const char* name;
        const char* refusal;
    } names[] = {
        {"Ab_ #1", nullptr},
        {"Bad-Name", "There are invalid characters in the name.\nUse characters A-Z a-z _ # space"},
        {" Lead", "A folder name cannot start or end with a space."},
    };
    // A null refusal means the name is accepted, and check_name then returns an empty string.
    for (const auto& n : names) EXPECT_EQ(PresetsNewFolderDlg::check_name(n.name), n.refusal ? n.refusal : QString());

    // A refused name keeps the dialog open; a good one makes the folder.
    dlg->folders()->setCurrentItem(dlg->folders()->topLevelItem(0));
    QString refusal;
    on_modal<PresetsNewFolderDlg>([&](PresetsNewFolderDlg* d) {
        QTest::keyClicks(d->name_edit(), "Bad-Name");
        // The box answer is armed inside the handler, before the click that raises the refusal.
        // The dialog must still be visible afterwards so the name can be corrected.
        answer_box(&refusal, QMessageBox::Ok);
        click_ok(d);
        EXPECT_TRUE(d->isVisible());
        d->name_edit()->clear();
        QTest::keyClicks(d->name_edit(), "Ab_ #1");
        click_ok(d);
    });
    trigger(dlg, tcPDlgListBox::PANE_FOLDERS, "New Folder...");
    EXPECT_TRUE(refusal.startsWith("New Folder|There are invalid characters"));
    EXPECT_TRUE(QFileInfo(favorites() + "/Ab_ #1").isDir());
    EXPECT_EQ(dlg->folders()->selected_path(), favorites() + "/Ab_ #1");

    // An installed package: its subfolder cannot be deleted, its top asks
    // with the package warning and goes with the package list entry.
    QTemporaryDir src;
    QDir().mkpath(src.path() + "/Pack/Sub");
    write_preset(src.path() + "/Pack/Sub/One.zp90", "One");
    ASSERT_EQ(build_preset_package((src.path() + "/Pack").toStdString(), (src.path() + "/Pack.pkg").toStdString()),
              PACKAGE_OK);
    // The chooser replaces the file dialog. It checks the filter and that an open, not a save, is
    // asked for.
    dlg->set_file_chooser([&](const QString&, const QString&, const QString& filter, bool save) {
        EXPECT_EQ(filter, "Preset Packages (*.pkg)");
        EXPECT_FALSE(save);
        return src.path() + "/Pack.pkg";
    });
    trigger(dlg, tcPDlgListBox::PANE_FOLDERS, "Install Preset Package...");
    EXPECT_EQ(dlg->installed_packages(), QStringList{"Pack"});
    // Installing the same package again creates a second folder with " (2)" appended, and both
    // folders stay listed.
    trigger(dlg, tcPDlgListBox::PANE_FOLDERS, "Install Preset Package...");
    EXPECT_EQ(dlg->installed_packages(), (QStringList{"Pack", "Pack (2)"}));
    EXPECT_TRUE(QFileInfo(favorites() + "/Pack (2)/Sub/One.zp90").isFile());

    // Deleting a subfolder of a package is refused with a notice, and the folder stays on disk.
    dlg->folders()->select_path(favorites() + "/Pack/Sub");
    QString seen;
    answer_box(&seen, QMessageBox::Ok);
    trigger(dlg, tcPDlgListBox::PANE_FOLDERS, "Delete\tDel");
    EXPECT_EQ(seen, "Delete Folder|You must delete the entire package at once.");
    EXPECT_TRUE(QFileInfo(favorites() + "/Pack/Sub").isDir());

    // Deleting a package top folder asks with the package warning. It then removes the folder, its
    // list entry and its name from the configuration string.
    dlg->folders()->select_path(favorites() + "/Pack");
    answer_box(&seen);
    trigger(dlg, tcPDlgListBox::PANE_FOLDERS, "Delete\tDel");
    EXPECT_EQ(seen, "Delete Folder|Are you sure you want to delete the selected folder?\n\n"
                    "This is a preset package folder!!!");
    EXPECT_FALSE(QFileInfo::exists(favorites() + "/Pack"));
    EXPECT_EQ(dlg->installed_packages(), QStringList{"Pack (2)"});
    EXPECT_EQ(window->config()->preset_packages(), "Pack (2)");

    // Files cannot be pasted into a package folder.
    dlg->folders()->select_path(favorites() + "/Pack (2)/Sub");
    answer_box(&seen, QMessageBox::Ok);
    trigger(dlg, tcPDlgListBox::PANE_FOLDERS, "Paste\tCtrl+V");
    EXPECT_EQ(seen, "Copy Files|You can not copy presets to a protected folder.");
}

TEST_F(Library, FilesRenameSortAndRefuseExistingNames) {
    // The files are written before the library opens. With the root selected at start, the files
    // pane lists both, with Alpha first.
    write_preset(favorites() + "/Alpha.zp90", "Alpha");
    write_preset(favorites() + "/Beta.zp90", "Beta");
    CPresetsDlg* dlg = open_library();
    ASSERT_NE(dlg, nullptr);
    ASSERT_EQ(dlg->files()->topLevelItemCount(), 2);
    EXPECT_EQ(dlg->files()->topLevelItem(0)->text(0), "Alpha");

    select_only(dlg->files(), file_item(dlg, "Alpha"));
    QString seen;
    // Renaming onto an existing name is refused with a notice, and both files remain untouched.
    on_modal<CPresetRenameDlg>([&](CPresetRenameDlg* d) {
        EXPECT_EQ(d->windowTitle(), "Rename Favorite File");
        d->name_edit()->clear();
        QTest::keyClicks(d->name_edit(), "Beta");
        answer_box(&seen, QMessageBox::Ok);
        click_ok(d);
    });
    trigger(dlg, tcPDlgListBox::PANE_FILES, "Rename...");
    EXPECT_EQ(seen, "Rename Favorite File|A file with that name already exists.");
    EXPECT_TRUE(QFileInfo(favorites() + "/Alpha.zp90").isFile());
    EXPECT_TRUE(QFileInfo(favorites() + "/Beta.zp90").isFile());

    // Sort Down moves Alpha below Beta through the index file.
    select_only(dlg->files(), file_item(dlg, "Alpha"));
    trigger(dlg, tcPDlgListBox::PANE_FILES, "Sort Down\tCtrl+D");
    ASSERT_EQ(dlg->files()->topLevelItemCount(), 2);
    EXPECT_EQ(dlg->files()->topLevelItem(0)->text(0), "Beta");
    EXPECT_EQ(dlg->files()->topLevelItem(1)->text(0), "Alpha");

    // Copy a processor preset into the folder by dragging it over: here
    // through the drop handler the panes call.
    select_slots(dlg, {31});
    const std::string name = sim->preset_summary(31).name_text();
    // drop is called directly with the processor pane as the source, the files pane as the target
    // and no item. The new file takes the preset's name plus ".zp90".
    dlg->drop(tcPDlgListBox::PANE_ARC, dlg->files(), nullptr);
    EXPECT_TRUE(QFileInfo(favorites() + "/" + QString::fromStdString(name) + ".zp90").isFile());
}

TEST_F(Library, DraggingWithTheMouseCopiesBetweenProcessorAndFolders) {
    QDir().mkpath(favorites() + "/Drive");
    write_preset(favorites() + "/Drive/Night Talk.zp90", "Night Talk");
    CPresetsDlg* dlg = open_library();
    ASSERT_NE(dlg, nullptr);
    // The smaller size and short wait let the layout settle before positions are taken.
    dlg->resize(640, 560);
    QTest::qWait(50);

    // A processor preset dropped on a favourite folder becomes a file there.
    const std::string name = sim->preset_summary(31).name_text();
    const QString copied = favorites() + "/Drive/" + QString::fromStdString(name) + ".zp90";
    ASSERT_FALSE(QFileInfo::exists(copied));
    QTreeWidgetItem* slot = dlg->arc()->topLevelItem(31);
    QTest::mouseClick(dlg->arc()->viewport(), Qt::LeftButton, {}, centre_of(dlg->arc(), slot));
    ASSERT_EQ(dlg->arc()->selected_numbers(), std::vector<int>{31});
    // The root stays shown in the files pane while the drop lands on Drive, which the check after
    // the copy depends on.
    dlg->folders()->select_path(favorites());
    QTreeWidgetItem* drive = nullptr;
    // Every folder item is visited to find Drive by its stored path, since it may be nested under
    // the root.
    for (QTreeWidgetItemIterator it(dlg->folders()); *it; ++it)
        if ((*it)->data(0, PDLG_ROLE_PATH).toString() == favorites() + "/Drive") drive = *it;
    ASSERT_NE(drive, nullptr);
    // Exactly one drag must have been started by the processor pane.
    EXPECT_EQ(
        drag_with_mouse(dlg, dlg->arc(), centre_of(dlg->arc(), slot), dlg->folders(), centre_of(dlg->folders(), drive)),
        1);
    ASSERT_TRUE(wait_for([&] { return QFileInfo(copied).isFile(); }));
    tsPresetSummary s{};
    SETTINGS values;
    ASSERT_EQ(load_preset_file(copied.toStdString(), s, values), PRESET_FILE_OK);
    EXPECT_EQ(s.name_text(), name);
    EXPECT_FALSE(QFileInfo::exists(favorites() + "/" + QString::fromStdString(name) + ".zp90"))
        << "the file lands in the folder under the pointer, not in the one shown";

    // A favourite file dropped on an empty processor slot is stored there.
    int empty = -1;
    // The search runs from slot 79 down to slot 1 for an empty, unlocked slot. Slot 0 is never
    // tried because the loop stops at n > 0.
    for (unsigned n = 79; n > 0 && empty < 0; --n)
        if (!sim->preset_summary(n).in_use && sim->preset_summary(n).locked == PRESET_UNLOCKED)
            empty = static_cast<int>(n);
    ASSERT_GE(empty, 0);
    // Clicking Drive makes the files pane list its files, which arrive later.
    QTest::mouseClick(dlg->folders()->viewport(), Qt::LeftButton, {}, centre_of(dlg->folders(), drive));
    ASSERT_TRUE(wait_for([&] { return file_item(dlg, "Night Talk") != nullptr; }));
    QTreeWidgetItem* file = file_item(dlg, "Night Talk");
    QTest::mouseClick(dlg->files()->viewport(), Qt::LeftButton, {}, centre_of(dlg->files(), file));
    ASSERT_EQ(dlg->files()->selected_paths(), QStringList{favorites() + "/Drive/Night Talk.zp90"});
    QTreeWidgetItem* target = dlg->arc()->topLevelItem(empty);
    const QPoint at = centre_of(dlg->arc(), target);
    EXPECT_EQ(drag_with_mouse(dlg, dlg->files(), centre_of(dlg->files(), file), dlg->arc(), at), 1);
    EXPECT_TRUE(
        wait_for([&] { return sim->preset_summary(static_cast<unsigned>(empty)).name_text() == "Night Talk"; }));
    EXPECT_TRUE(wait_for([&] { return dlg->arc()->topLevelItem(empty)->text(1) == "Night Talk"; }));
}

TEST_F(Library, FactoryPackageBuildsAndInstallsFactoryLocked) {
    // Service level 1 is needed for "Create Factory Preset Package" to appear.
    window->config()->set_service_zoka(1);
    CPresetsDlg* dlg = open_library();
    ASSERT_NE(dlg, nullptr);
    QTemporaryDir out;
    const QString fpp = out.path() + "/f.fpp";
    dlg->set_file_chooser([&](const QString&, const QString&, const QString& filter, bool) {
        EXPECT_EQ(filter, "Factory Preset Packages (*.fpp)");
        return fpp;
    });
    // One record is made per selected slot, in slot order. The second is expected to carry the
    // name "Factory Reserved 051", which installing then writes into slot index 50.
    select_slots(dlg, {31, 50});
    trigger(dlg, tcPDlgListBox::PANE_ARC, "Create Factory Preset Package");
    std::vector<tsFactoryPreset> records;
    ASSERT_EQ(read_factory_package(fpp.toStdString(), records), FACTORY_OK);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].summary.name_text(), sim->preset_summary(31).name_text());
    EXPECT_EQ(records[1].summary.name_text(), "Factory Reserved 051");

    QString asked;
    answer_box(&asked);
    // The question names only the 1-based slot 32 as a non-factory preset to be overwritten.
    trigger(dlg, tcPDlgListBox::PANE_ARC, "Install Factory Preset Package");
    EXPECT_EQ(asked, "Install Factory Preset Package|The new factory presets will overwrite a "
                     "non-factory preset in slot 32.\nAre you sure you want to install new "
                     "factory presets?");
    ASSERT_TRUE(wait_for([&] {
        return sim->preset_summary(31).locked == PRESET_FACTORY_LOCKED &&
               sim->preset_summary(50).locked == PRESET_FACTORY_LOCKED;
    }));
    EXPECT_EQ(sim->preset_summary(50).name_text(), "Factory Reserved 051");
    ASSERT_TRUE(wait_for(
        [&] { return dlg->arc()->topLevelItem(50)->data(0, PDLG_ROLE_LOCK).toInt() == PRESET_FACTORY_LOCKED; }));

    // A corrupt package (slot 81) sends nothing.
    QFile f(fpp);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.seek(20 + 8);
    f.write("\x50\x00", 2);
    f.close();
    answer_box(&asked, QMessageBox::Ok);
    trigger(dlg, tcPDlgListBox::PANE_ARC, "Install Factory Preset Package");
    EXPECT_EQ(asked, "Install Factory Preset|The specified factory preset package file appears "
                     "to be corrupt.");
}

TEST_F(Library, CsvExportViewAndSgFlags) {
    write_preset(favorites() + "/Tweaked.zp90", "Tweaked");
    CPresetsDlg* dlg = open_library();
    ASSERT_NE(dlg, nullptr);
    select_only(dlg->files(), file_item(dlg, "Tweaked"));
    QTemporaryDir out;
    QString target = out.path() + "/t.csv";
    // target is captured by reference, so the reassignment further down changes the path of the
    // second export. The chooser must be asked for a save.
    dlg->set_file_chooser([&](const QString&, const QString&, const QString& filter, bool save) {
        EXPECT_EQ(filter, "csv file (*.csv)");
        EXPECT_TRUE(save);
        return target;
    });
    trigger(dlg, tcPDlgListBox::PANE_FILES, "CSV Export...");
    QFile csv(target);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // The file holds one header and one row per setting, 162 lines, with empty lines skipped.
    const QStringList lines = QString::fromLatin1(csv.readAll()).split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(lines.size(), 162);
    EXPECT_EQ(lines.first(), "Sequence, Name, Value");

    // A file that cannot be written is reported.
    target = out.path() + "/missing/t.csv";
    QString seen;
    answer_box(&seen, QMessageBox::Ok);
    trigger(dlg, tcPDlgListBox::PANE_FILES, "CSV Export...");
    EXPECT_TRUE(seen.startsWith("CSV Export|Unable to write the file")) << seen.toStdString();

    trigger(dlg, tcPDlgListBox::PANE_FILES, "Settings...");
    CPresetsViewDlg* view = nullptr;
    // The settings view is not modal. It is found as a child of the dialog once it appears.
    ASSERT_TRUE(wait_for([&] { return (view = dlg->findChild<CPresetsViewDlg*>()) != nullptr; }));
    EXPECT_EQ(view->windowTitle(), "Preset View");
    EXPECT_EQ(view->table()->columnCount(), 2);
    EXPECT_EQ(view->table()->topLevelItem(0)->text(1), "Tweaked");
    view->close();

    // At full level: SG flag clear re-tags the file as a factory preset.
    window->config()->set_service_zoka(1);
    select_only(dlg->files(), file_item(dlg, "Tweaked"));
    answer_box(&seen);
    trigger(dlg, tcPDlgListBox::PANE_FILES, "Clear...");
    EXPECT_EQ(seen, "Preset SG Flag Clear|Are you sure you want to tag the selected presets as "
                    "factory presets?");
    select_only(dlg->files(), file_item(dlg, "Tweaked"));
    trigger(dlg, tcPDlgListBox::PANE_FILES, "View...");
    QTreeWidget* flags = nullptr;
    // The flags view is found by its object name "sgflags" and shows one row for the one selected
    // file.
    ASSERT_TRUE(wait_for([&] { return (flags = dlg->findChild<QTreeWidget*>(QStringLiteral("sgflags"))) != nullptr; }));
    ASSERT_EQ(flags->topLevelItemCount(), 1);
    EXPECT_EQ(flags->topLevelItem(0)->text(1), "Factory Preset");
    SETTINGS back;
    tsPresetSummary s{};
    ASSERT_EQ(load_preset_file((favorites() + "/Tweaked.zp90").toStdString(), s, back), PRESET_FILE_OK);
    // Clearing the flag rewrote the file, and the value written as 8 by write_preset now reads
    // back as 5.
    EXPECT_EQ(back.get_int(VALUE_ID_TWEEK_B), 5u);
}

TEST_F(Library, PrintedReportReachesAPdf) {
    // The test skips when the shell finds no pdftotext.
    if (system("command -v pdftotext >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "pdftotext (Debian package poppler-utils) is not installed";
    write_preset(favorites() + "/Printed.zp90", "Printed Preset");
    CPresetsDlg* dlg = open_library();
    ASSERT_NE(dlg, nullptr);
    QTemporaryDir out;
    const QString pdf = out.path() + "/report.pdf";
    // set_print_file sends "Print..." to this PDF file instead of a printer.
    dlg->set_print_file(pdf);
    select_only(dlg->files(), file_item(dlg, "Printed"));
    trigger(dlg, tcPDlgListBox::PANE_FILES, "Print...");
    ASSERT_TRUE(QFileInfo(pdf).size() > 0);
    const QString txt = out.path() + "/report.txt";
    ASSERT_EQ(system(("pdftotext -layout '" + pdf + "' '" + txt + "'").toLocal8Bit().constData()), 0);
    QFile f(txt);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(f.readAll());
    EXPECT_TRUE(text.contains("Kestravine ZP90 Pro"));
    EXPECT_TRUE(text.contains("Printed Preset"));
    EXPECT_TRUE(text.contains("Page 1"));
    // The 161 rows fill pages 1 and 2, and the report must stop well before a ninth page.
    EXPECT_TRUE(text.contains("Page 2")) << "161 lines run over a page";
    EXPECT_FALSE(text.contains("Page 9"));
    SETTINGS set;
    // The first setting's name and the line number "161:" show that the first and last rows both
    // reached the report.
    const uint16_t first = set.first_id();
    EXPECT_TRUE(text.contains(QString::fromLatin1(set.name(first))));
    EXPECT_TRUE(text.contains("161:"));
}

// With ZP90_SHOT_DIR set (for looking at the dialog under a virtual X
// display), saves pictures of the library at both service levels.
TEST_F(Library, PicturesOfTheLibrary) {
    // Without the variable the test still builds the dialog and grabs it, and returns before
    // saving anything.
    const char* dir = std::getenv("ZP90_SHOT_DIR");
    QDir().mkpath(favorites() + "/Morning Shows");
    write_preset(favorites() + "/Morning Shows/Breakfast.zp90", "Breakfast");
    write_preset(favorites() + "/Morning Shows/Traffic.zp90", "Traffic");
    write_preset(favorites() + "/Evening.zp90", "Evening");
    CPresetsDlg* dlg = open_library();
    ASSERT_NE(dlg, nullptr);
    dlg->resize(620, 520);
    dlg->folders()->select_path(favorites() + "/Morning Shows");
    // Selecting the folder lists its two files.
    EXPECT_EQ(dlg->files()->topLevelItemCount(), 2);
    select_slots(dlg, {30});
    QTest::qWait(200);
    const QPixmap shot = dlg->grab();
    EXPECT_FALSE(shot.isNull());
    if (!dir) return;
    shot.save(QString::fromLocal8Bit(dir) + "/library.png");
    // The menu is popped up at a point inside the dialog and given 200 ms to paint before it is
    // grabbed.
    std::unique_ptr<QMenu> menu(dlg->pane_menu(tcPDlgListBox::PANE_ARC));
    menu->popup(dlg->mapToGlobal(QPoint(120, 200)));
    QTest::qWait(200);
    menu->grab().save(QString::fromLocal8Bit(dir) + "/library_menu.png");
    menu->close();
    trigger(dlg, tcPDlgListBox::PANE_ARC, "Settings...");
    CPresetsViewDlg* view = nullptr;
    // The settings view is waited for and given 200 ms to paint before its picture is saved.
    ASSERT_TRUE(wait_for([&] { return (view = dlg->findChild<CPresetsViewDlg*>()) != nullptr; }));
    QTest::qWait(200);
    view->grab().save(QString::fromLocal8Bit(dir) + "/library_view.png");
}
