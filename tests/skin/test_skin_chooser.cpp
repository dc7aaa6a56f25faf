// The "Choose Skin" dialog and the main window's skin choice, driven with
// real clicks: the lists and their buttons, packing and unpacking from the
// dialog, and the window wearing a packed skin from its temporary folder.
#include "common/app_sandbox.h"
#include "dialogs/tcSkinDlg.h"
#include "shell/tcApWidget.h"
#include "skin/tcBench.h"
#include "skin/tcGuiImage.h"
#include "skin/tcSkinPalette.h"
#include "util/tcSkinPack.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <deque>
#include <functional>
#include <gtest/gtest.h>

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
QT_END_NAMESPACE

namespace {

QByteArray read_all(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void write_all(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Answers the modal windows that open, one step per window, in order.
// Each step gets the active modal widget and says whether it handled it.
class tcModalScript : public QObject {
public:
    using tfStep = std::function<bool(QWidget*)>;
    tcModalScript() {
        connect(&m_timer, &QTimer::timeout, this, [this] { poll(); });
        m_timer.start(20);
    }
    void then(tfStep step) { m_steps.push_back(std::move(step)); }
    bool done() const { return m_steps.empty(); }
    QStringList seen; // "title|text" of every message box answered

private:
    void poll() {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || !w->isVisible() || m_steps.empty()) return;
        auto* box = qobject_cast<QMessageBox*>(w);
        const QString what = box ? box->windowTitle() + "|" + box->text() : QString();
        if (!m_steps.front()(w)) return;
        m_steps.pop_front();
        if (box) seen << what;
    }
    QTimer m_timer;
    std::deque<tfStep> m_steps;
};

void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton); }

void click_item(QListWidget* list, const QString& text, bool twice = false) {
    const auto items = list->findItems(text, Qt::MatchExactly);
    ASSERT_FALSE(items.isEmpty()) << text.toStdString();
    const QPoint at = list->visualItemRect(items.first()).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    if (twice) QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

// A step answering a message box with `button`.
tcModalScript::tfStep answer(QMessageBox::StandardButton button) {
    return [button](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (!box || !box->button(button)) return false;
        click(box->button(button));
        return true;
    };
}

QStringList items_of(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) out << list->item(i)->text();
    return out;
}

// A working folder whose gp_skins holds the default skin as a folder, a
// "teal" folder (the default with another text colour) and "teal.skin"
// packed from it; HOME points at a temporary data folder.
class SkinChooser : public ::testing::Test {
protected:
    void SetUp() override {
        zp90_test_app();
        ASSERT_TRUE(home.isValid() && work.isValid());
        old_cwd = QDir::currentPath();
        old_home = qgetenv("HOME");
        setenv("HOME", home.path().toLocal8Bit().constData(), 1);
        unsetenv("XDG_DOCUMENTS_DIR");
        skins = work.path() + "/gp_skins";
        zp90_copy_tree(QStringLiteral(ZP90_SKINS_DIR) + "/default", skins + "/default");
        zp90_copy_tree(skins + "/default", skins + "/teal");
        QByteArray xml = read_all(skins + "/teal/palette.xml");
        ASSERT_TRUE(xml.contains("<color id=\"TEXT\" rgb=\"E6E8EB\"/>"));
        xml.replace("<color id=\"TEXT\" rgb=\"E6E8EB\"/>", "<color id=\"TEXT\" rgb=\"00A0A0\"/>");
        write_all(skins + "/teal/palette.xml", xml);
        tcSkinPkg pkg;
        ASSERT_EQ(pkg.pack((skins + "/teal.skin").toStdString(), (skins + "/teal").toStdString()), 0);
        QDir::setCurrent(work.path());
    }
    void TearDown() override {
        window.reset();
        QDir::setCurrent(old_cwd);
        qputenv("HOME", old_home);
    }

    void open_window() {
        window = std::make_unique<RK5Widget>();
        window->set_meter_base_port(0);
        ASSERT_EQ(window->setup_with({"zp90pro"}), 0);
        ASSERT_NE(window->bench(), nullptr);
    }
    QString text_colour() const {
        const QColor* c = window && window->bench() ? window->bench()->find_colour("TEXT") : nullptr;
        return c ? c->name().toUpper() : QString();
    }
    QString temp_folder() const { return window->config()->data_folder() + "/SkinTemp"; }

    // Opens the chooser from the window's File menu and runs `script`.
    void choose(tcModalScript& script) {
        QAction* entry = nullptr;
        for (QAction* menu : window->main_menu()->actions())
            if (menu->text() == "File")
                for (QAction* a : menu->menu()->actions())
                    if (a->text() == "Choose Skin...") entry = a;
        ASSERT_NE(entry, nullptr);
        entry->trigger();
        EXPECT_TRUE(script.done());
    }

    QTemporaryDir home, work;
    QString old_cwd, skins;
    QByteArray old_home;
    std::unique_ptr<RK5Widget> window;
};

} // namespace

TEST_F(SkinChooser, ListsAndButtonsFollowModeAndFlags) {
    tcSkinDlg dlg(skins, tcSkinDlg::CAP_FILES | tcSkinDlg::CAP_FOLDERS | tcSkinDlg::CAP_PACK | tcSkinDlg::CAP_UNPACK);
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), "Choose Skin");
    EXPECT_EQ(dlg.mode(), tcSkinDlg::MODE_FILES);
    EXPECT_EQ(items_of(dlg.list()), QStringList{"teal"});
    EXPECT_TRUE(dlg.unpack_button()->isEnabled());
    EXPECT_FALSE(dlg.pack_button()->isEnabled());
    EXPECT_FALSE(dlg.files_button()->isEnabled());
    click(dlg.folders_button());
    EXPECT_EQ(dlg.mode(), tcSkinDlg::MODE_FOLDERS);
    EXPECT_EQ(items_of(dlg.list()), (QStringList{"default", "teal"}));
    EXPECT_TRUE(dlg.pack_button()->isEnabled());
    EXPECT_FALSE(dlg.unpack_button()->isEnabled());
    click(dlg.files_button());
    EXPECT_EQ(items_of(dlg.list()), QStringList{"teal"});

    struct Case {
        int caps;
        tcSkinDlg::teMode mode;
        bool folders_shown, pack_shown, unpack_shown;
    } cases[] = {
        {0, tcSkinDlg::MODE_FILES, false, false, false}, // neither list: the package list
        {tcSkinDlg::CAP_FOLDERS | tcSkinDlg::CAP_PACK, tcSkinDlg::MODE_FOLDERS, true, true, false},
        {tcSkinDlg::CAP_FILES | tcSkinDlg::CAP_UNPACK, tcSkinDlg::MODE_FILES, false, false, true},
    };
    for (const Case& c : cases) {
        tcSkinDlg d(skins, c.caps);
        d.show();
        EXPECT_EQ(d.mode(), c.mode) << c.caps;
        EXPECT_EQ(d.folders_button()->isVisible(), c.folders_shown) << c.caps;
        EXPECT_EQ(d.pack_button()->isVisible(), c.pack_shown) << c.caps;
        EXPECT_EQ(d.unpack_button()->isVisible(), c.unpack_shown) << c.caps;
        d.set_mode(c.mode == tcSkinDlg::MODE_FILES ? tcSkinDlg::MODE_FOLDERS : tcSkinDlg::MODE_FILES);
        EXPECT_EQ(d.mode(), c.mode) << "a list the flags do not allow is never shown";
    }
}

TEST_F(SkinChooser, ChosenNameCarriesTheExtensionOfAPackage) {
    {
        tcSkinDlg dlg(skins, tcSkinDlg::CAP_FILES | tcSkinDlg::CAP_FOLDERS);
        dlg.show();
        click_item(dlg.list(), "teal", true); // a double click accepts
        EXPECT_EQ(dlg.result(), QDialog::Accepted);
        EXPECT_EQ(dlg.chosen_name(), "teal.skin");
        EXPECT_TRUE(dlg.chosen_packed());
    }
    tcSkinDlg dlg(skins, tcSkinDlg::CAP_FILES | tcSkinDlg::CAP_FOLDERS);
    EXPECT_EQ(dlg.chosen_name(), "default");
    dlg.set_mode(tcSkinDlg::MODE_FOLDERS);
    dlg.select("teal");
    dlg.show();
    click(dlg.ok_button());
    EXPECT_EQ(dlg.chosen_name(), "teal");
    EXPECT_FALSE(dlg.chosen_packed());
    // An empty list offers nothing to accept.
    QTemporaryDir empty;
    tcSkinDlg none(empty.path(), tcSkinDlg::CAP_FILES);
    none.show();
    EXPECT_FALSE(none.ok_button()->isEnabled());
}

TEST_F(SkinChooser, PackAndUnPackAskFirstAndReport) {
    tcSkinDlg dlg(skins, tcSkinDlg::CAP_FILES | tcSkinDlg::CAP_FOLDERS | tcSkinDlg::CAP_PACK | tcSkinDlg::CAP_UNPACK);
    dlg.show();
    click(dlg.folders_button());
    click_item(dlg.list(), "default");
    {
        tcModalScript script; // No: nothing is written
        script.then(answer(QMessageBox::No));
        click(dlg.pack_button());
        EXPECT_EQ(script.seen,
                  QStringList{"Pack Skin|Are you sure\nYou will overwrite your existing \"default.skin\" file."});
        EXPECT_FALSE(QFile::exists(skins + "/default.skin"));
    }
    {
        tcModalScript script;
        script.then(answer(QMessageBox::Yes));
        script.then(answer(QMessageBox::Ok));
        click(dlg.pack_button());
        ASSERT_TRUE(script.done());
        EXPECT_TRUE(script.seen.last().startsWith("OK|"));
        EXPECT_TRUE(QFile::exists(skins + "/default.skin"));
    }
    // Un-pack what was just packed into a folder of its own name.
    QDir(skins + "/default").removeRecursively();
    click(dlg.files_button());
    click_item(dlg.list(), "default");
    {
        tcModalScript script;
        script.then(answer(QMessageBox::Yes));
        script.then(answer(QMessageBox::Ok));
        click(dlg.unpack_button());
        EXPECT_EQ(script.seen,
                  (QStringList{"UnPack Skin|Are you sure\nYou will overwrite your existing \"default\" folder.",
                               "OK|default"}));
    }
    for (const QString& name : QDir(QStringLiteral(ZP90_SKINS_DIR) + "/default").entryList(QDir::Files))
        EXPECT_EQ(read_all(skins + "/default/" + name), read_all(QStringLiteral(ZP90_SKINS_DIR) + "/default/" + name))
            << name.toStdString();

    // A crafted package climbing out of its folder: an error, no folder.
    QByteArray evil("SKIN", 4);
    evil.append(QByteArray(12, '\0'));
    evil.append(QByteArray("\0\0\x0b\0\x01\0\0\0../escaped\0X", 20));
    write_all(skins + "/evil.skin", evil);
    click(dlg.folders_button());
    click(dlg.files_button());
    click_item(dlg.list(), "evil");
    tcModalScript script;
    script.then(answer(QMessageBox::Yes));
    script.then([](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (!box) return false;
        EXPECT_EQ(box->icon(), QMessageBox::Critical);
        click(box->button(QMessageBox::Ok));
        return true;
    });
    click(dlg.unpack_button());
    EXPECT_EQ(script.seen.last(),
              "ERROR|Failed attempting to unpack skin \"evil.skin\": entry 1 has no plain file name");
    EXPECT_FALSE(QFile::exists(skins + "/evil"));
    EXPECT_FALSE(QFile::exists(skins + "/escaped"));
    EXPECT_FALSE(QFile::exists(work.path() + "/escaped"));

    // The same package into a folder the user already has: the folder and
    // the user's file that the package names stay byte for byte.
    const QByteArray mine("mine\0\xff", 6);
    QDir(skins).mkpath(QStringLiteral("evil"));
    write_all(skins + "/evil/skin.xml", mine);
    QByteArray named("SKIN", 4);
    named.append(QByteArray(12, '\0'));
    named.append(QByteArray("\0\0\x09\0\x07\0\0\0skin.xml\0<skin/>", 24));
    named.append(QByteArray("\0\0\x05\0\x01\0\0\0../x\0X", 14));
    write_all(skins + "/evil.skin", named);
    tcModalScript again;
    again.then(answer(QMessageBox::Yes));
    again.then(answer(QMessageBox::Ok));
    click(dlg.unpack_button());
    EXPECT_EQ(again.seen.last(),
              "ERROR|Failed attempting to unpack skin \"evil.skin\": entry 2 has no plain file name");
    EXPECT_EQ(read_all(skins + "/evil/skin.xml"), mine);
    EXPECT_EQ(QDir(skins + "/evil").entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{"skin.xml"});
    EXPECT_FALSE(QFile::exists(skins + "/x"));
}

TEST_F(SkinChooser, WindowWearsAChosenPackageAndKeepsTheChoice) {
    open_window();
    // No package "default.skin": the default folder.
    EXPECT_EQ(window->skin_folder(), skins + "/default");
    EXPECT_EQ(text_colour(), "#E6E8EB");
    EXPECT_TRUE(window->config()->skin_file());

    tcModalScript script;
    script.then([](QWidget* w) {
        auto* dlg = qobject_cast<tcSkinDlg*>(w);
        if (!dlg) return false;
        EXPECT_TRUE(dlg->caps() & tcSkinDlg::CAP_PACK);
        EXPECT_EQ(dlg->mode(), tcSkinDlg::MODE_FOLDERS); // the "default" folder is worn
        click(dlg->files_button());
        click_item(dlg->list(), "teal");
        click(dlg->ok_button());
        return true;
    });
    choose(script);
    EXPECT_EQ(window->skin_folder(), temp_folder());
    EXPECT_EQ(text_colour(), "#00A0A0");
    for (const QString& name : QDir(skins + "/teal").entryList(QDir::Files))
        EXPECT_EQ(read_all(temp_folder() + "/" + name), read_all(skins + "/teal/" + name)) << name.toStdString();
    EXPECT_EQ(window->config()->skin_name(), "teal.skin");
    EXPECT_TRUE(window->config()->skin_file());
    EXPECT_TRUE(read_all(window->config()->ini_file()).contains("teal.skin"));

    // The next run starts in it; closing removes the temporary folder.
    const QString temp = temp_folder();
    window.reset();
    EXPECT_FALSE(QFile::exists(temp));
    open_window();
    EXPECT_EQ(text_colour(), "#00A0A0");
    EXPECT_EQ(window->skin_folder(), temp_folder());

    // Back to a folder skin.
    tcModalScript back;
    back.then([](QWidget* w) {
        auto* dlg = qobject_cast<tcSkinDlg*>(w);
        if (!dlg) return false;
        EXPECT_EQ(dlg->mode(), tcSkinDlg::MODE_FILES);
        EXPECT_EQ(dlg->list()->currentItem()->text(), "teal"); // opened on the current skin
        click(dlg->folders_button());
        click_item(dlg->list(), "default");
        click(dlg->ok_button());
        return true;
    });
    choose(back);
    EXPECT_EQ(window->skin_folder(), skins + "/default");
    EXPECT_FALSE(QFile::exists(temp_folder()));
    EXPECT_EQ(window->config()->skin_name(), "default");
    EXPECT_FALSE(window->config()->skin_file());
}

// The configuration names a packed "default" that does not exist, so the
// window wears the "default" folder; the chooser must open on that, not on
// the first package listed.
TEST_F(SkinChooser, OpensOnTheSkinBeingWorn) {
    open_window();
    ASSERT_EQ(window->skin_folder(), skins + "/default");
    EXPECT_EQ(window->worn_skin(), "default");
    EXPECT_FALSE(window->worn_skin_packed());
    tcModalScript script;
    script.then([](QWidget* w) {
        auto* dlg = qobject_cast<tcSkinDlg*>(w);
        if (!dlg) return false;
        EXPECT_EQ(dlg->mode(), tcSkinDlg::MODE_FOLDERS);
        const QListWidgetItem* current = dlg->list()->currentItem();
        EXPECT_EQ(current ? current->text() : QString(), "default");
        dlg->reject();
        return true;
    });
    choose(script);
}

TEST_F(SkinChooser, PackageThatFailsToLoadBringsThePreviousSkinBack) {
    open_window();
    QByteArray broken("SKIN", 4);
    broken.append(QByteArray(12, '\0'));
    broken.append(QByteArray("\0\0\x09\0\x05\0\0\0skin.xml\0<skin", 22)); // a skin.xml that does not parse
    write_all(skins + "/broken.skin", broken);
    write_all(skins + "/garbage.skin", "not a skin package at all");
    const struct {
        QString item, reason;
    } cases[] = {
        {"broken", "No readable skin.xml in \"broken.skin\""},
        {"garbage", "Failed attempting to parse header of skin \"garbage.skin\""},
    };
    for (const auto& c : cases) {
        tcModalScript script;
        script.then([&](QWidget* w) {
            auto* dlg = qobject_cast<tcSkinDlg*>(w);
            if (!dlg) return false;
            click(dlg->files_button()); // it opens on the worn "default" folder
            click_item(dlg->list(), c.item);
            click(dlg->ok_button());
            return true;
        });
        script.then(answer(QMessageBox::Ok));
        choose(script);
        EXPECT_EQ(script.seen.last(), "Choose Skin|The skin \"" + c.item + ".skin\" could not be loaded.\n" + c.reason);
        EXPECT_EQ(text_colour(), "#E6E8EB");
        EXPECT_EQ(window->skin_folder(), skins + "/default");
        EXPECT_EQ(window->config()->skin_name(), "default");
    }
}

#ifdef ZP90_BUILT_SKINS_DIR
// The light skin the build draws and packs: the window wears it from its
// package, with dark text on a light panel.
TEST_F(SkinChooser, BundledLightSkinLoadsFromItsPackage) {
    const QString built = QStringLiteral(ZP90_BUILT_SKINS_DIR) + "/light.skin";
    ASSERT_TRUE(QFile::exists(built)) << "the build packs gp_skins/light.skin";
    ASSERT_TRUE(QFile::copy(built, skins + "/light.skin"));
    open_window();
    tcModalScript script;
    script.then([](QWidget* w) {
        auto* dlg = qobject_cast<tcSkinDlg*>(w);
        if (!dlg) return false;
        click(dlg->files_button()); // it opens on the worn "default" folder
        EXPECT_EQ(items_of(dlg->list()), (QStringList{"light", "teal"}));
        click_item(dlg->list(), "light", true);
        return true;
    });
    choose(script);
    EXPECT_EQ(window->config()->skin_name(), "light.skin");
    EXPECT_EQ(window->skin_folder(), temp_folder());
    const QColor* text = window->bench()->find_colour("TEXT");
    const QColor* well = window->bench()->find_colour("WELL");
    ASSERT_TRUE(text && well);
    EXPECT_LT(text->lightnessF(), 0.3);
    EXPECT_GT(well->lightnessF(), 0.7);
    EXPECT_TRUE(QFile::exists(temp_folder() + "/bkgrnd.png"));
    EXPECT_EQ(window->bench()->find_image("BKGRND")->picture_width(), 1200); // the picture was read
}

// Dialogs, menus and tool tips take the worn skin's colours: dark with the
// default skin, light with the light one, every text at 4.5:1 or better
// against the background it is drawn on; a dialog that is open when the
// skin changes follows at once.
TEST_F(SkinChooser, DialogsWearTheSkinsLookWithReadableText) {
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZP90_BUILT_SKINS_DIR) + "/light.skin", skins + "/light.skin"));
    open_window();
    QDialog open_dialog;
    open_dialog.show();
    struct {
        const char* skin;
        bool packed, dark;
    } looks[] = {{"default", false, true}, {"light", true, false}, {"default", false, true}};
    for (const auto& l : looks) {
        ASSERT_EQ(window->load_skin(QString::fromLatin1(l.skin), l.packed), 0) << l.skin;
        const QPalette p = QApplication::palette();
        EXPECT_EQ(p.color(QPalette::Window), *window->bench()->find_colour("PANEL_BOTTOM")) << l.skin;
        EXPECT_EQ(p.color(QPalette::Base), *window->bench()->find_colour("WELL")) << l.skin;
        EXPECT_EQ(p.color(QPalette::Window).lightnessF() < 0.5, l.dark) << l.skin;
        for (const auto& pair : skin_look::text_pairs(p))
            EXPECT_GE(skin_look::contrast_ratio(pair.text, pair.background), 4.5)
                << l.skin << ": " << pair.name << " " << pair.text.name().toStdString() << " on "
                << pair.background.name().toStdString();
        // The open dialog and a new tool tip follow the skin.
        EXPECT_EQ(open_dialog.palette().color(QPalette::Window), p.color(QPalette::Window)) << l.skin;
        EXPECT_TRUE(qApp->styleSheet().contains("QToolTip")) << l.skin;
        EXPECT_TRUE(qApp->styleSheet().contains(p.color(QPalette::ToolTipBase).name())) << l.skin;
    }
}
#endif

// The contrast arithmetic the look is checked with.
TEST(SkinLook, ContrastRatioAndAdjustment) {
    EXPECT_NEAR(skin_look::contrast_ratio(Qt::black, Qt::white), 21.0, 0.01);
    EXPECT_NEAR(skin_look::contrast_ratio(Qt::white, Qt::white), 1.0, 1e-9);
    EXPECT_NEAR(skin_look::contrast_ratio(QColor(0x76, 0x76, 0x76), Qt::white), 4.54, 0.01);
    // A grey too faint on a dark ground is lightened until it reads; one
    // that reads already is kept.
    const QColor dark_ground(0x1E, 0x20, 0x24);
    const QColor faint = skin_look::with_contrast(QColor(0x40, 0x40, 0x40), dark_ground);
    EXPECT_GE(skin_look::contrast_ratio(faint, dark_ground), 4.5);
    EXPECT_GT(faint.lightnessF(), QColor(0x40, 0x40, 0x40).lightnessF());
    EXPECT_EQ(skin_look::with_contrast(QColor(0xE6, 0xE8, 0xEB), dark_ground), QColor(0xE6, 0xE8, 0xEB));
}
