/*
 * Tests that tcApConfig builds its data folder tree under the user's Documents folder, starts with
 * defaults, writes each changed setting to its INI file and reads it back on the next start.
 * ConfigTest points HOME at a scratch folder and unsets XDG_DOCUMENTS_DIR before each test, then
 * restores both afterwards, so every tcApConfig built in a test resolves its folders inside that
 * scratch home. The second scratch folder, app, is passed as the working folder. One parameterised
 * suite drives each key through setter, INI text and reader; the other tests cover length cuts,
 * the -data option, renaming an old INI file, the scale profile file and the folder list.
 */
#include "appcore/tcApConfig.h"
#include "common/qt_app.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// HOME in a scratch folder (XDG_DOCUMENTS_DIR unset) and a scratch
// application folder, for the lifetime of a test.
class ConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both scratch folders must exist before the environment is changed, since every expected
        // path below is built from them.
        ASSERT_TRUE(home.isValid() && app.isValid());
        saved_home = qgetenv("HOME");
        // Whether the variable was set is kept apart from its value because qgetenv gives an empty
        // array both when it is unset and when it is set to nothing; TearDown sets it again only
        // in the first case.
        had_xdg = qEnvironmentVariableIsSet("XDG_DOCUMENTS_DIR");
        saved_xdg = qgetenv("XDG_DOCUMENTS_DIR");
        qputenv("HOME", home.path().toUtf8());
        // With the variable unset, the Documents folder is expected at HOME/Documents, which
        // data_path relies on.
        qunsetenv("XDG_DOCUMENTS_DIR");
    }
    void TearDown() override {
        qputenv("HOME", saved_home);
        if (had_xdg) qputenv("XDG_DOCUMENTS_DIR", saved_xdg);
    }
    // Puts a program name first so that the extra options follow it as on a real command line;
    // with no extra options the data name is zp90, as the paths in the tests show.
    static tsCommandLine args(const QStringList& extra = {}) {
        return scan_command_line(QStringList{QStringLiteral("zp90pro")} + extra);
    }
    // Expected layout: HOME/Documents/Kestravine/<data name>, for example data_path("zp90") for a
    // plain start.
    QString data_path(const QString& name) const { return home.path() + "/Documents/Kestravine/" + name; }

    QTemporaryDir home;
    QTemporaryDir app;
    QByteArray saved_home, saved_xdg;
    bool had_xdg = false;
};

// A first start runs against an empty scratch home, so every folder checked below has to be
// created by the constructor itself.
TEST_F(ConfigTest, FirstStartCreatesEveryDataFolderAndRunsWithDefaults) {
    tcApConfig cfg(args(), app.path());
    const QString data = data_path("zp90");
    for (const QString& folder :
         {home.path() + "/Documents/Kestravine", data, data + "/maps", data + "/presets", data + "/presets/favorites"})
        EXPECT_TRUE(QFileInfo(folder).isDir()) << folder.toStdString();
    // The working folder is only looked at.
    EXPECT_TRUE(QDir(app.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    // The INI file is named inside the data folder even though nothing has written it yet.
    EXPECT_EQ(cfg.data_folder(), data);
    EXPECT_EQ(cfg.ini_file(), data + "/zp90pro.ini");
    EXPECT_EQ(cfg.ini().mode(), unsigned(INI_MODE_XML));
    // The autoload folder is reported but not among the folders a first start creates.
    EXPECT_FALSE(QFileInfo(cfg.autoload_folder()).exists());

    // With no INI file present, each reader below returns its built-in default.
    EXPECT_FALSE(cfg.online());
    EXPECT_FALSE(cfg.tcp_meters());
    EXPECT_EQ(cfg.knombo_timeout(), 10000);
    EXPECT_FALSE(cfg.debug_skin_text());
    EXPECT_EQ(cfg.control(), 0);
    EXPECT_EQ(cfg.graph_view(), 13);
    EXPECT_EQ(cfg.gr_choice(), 0);
    EXPECT_EQ(cfg.in_meter_range(), 0);
    EXPECT_EQ(cfg.spectra_range(), 0);
    EXPECT_TRUE(cfg.dialog_hide_pswd());
    EXPECT_EQ(cfg.show_agc(), 1);
    EXPECT_EQ(cfg.show_cgc(), 1);
    EXPECT_EQ(cfg.show_cmp(), 0);
    EXPECT_EQ(cfg.device_name(), "????????");
    EXPECT_EQ(cfg.force_connect(), 0);
    EXPECT_FALSE(cfg.stay_virgin());
    EXPECT_EQ(cfg.service_kxrta71(), 0);
    EXPECT_EQ(cfg.service_zoka(), 0);
    EXPECT_EQ(cfg.service_plix(), "");
    EXPECT_EQ(cfg.nic_addr(), "");
    EXPECT_EQ(cfg.preset_packages(), "");
    EXPECT_EQ(cfg.skin_name(), "default");
    EXPECT_TRUE(cfg.skin_file());
    // With no scale profile file, both factors are 1.0.
    EXPECT_EQ(cfg.skin_scale(), QPointF(1.0, 1.0));
}

// Building and destroying a config without calling any setter must not create the INI file, so the
// file appears only when a value is set.
TEST_F(ConfigTest, NothingChangedWritesNoFile) {
    QString ini;
    {
        tcApConfig cfg(args(), app.path());
        ini = cfg.ini_file();
    }
    EXPECT_FALSE(QFile::exists(ini));
}

// One row per stored key: the setter to call, a reader check for the value, and a fragment
// expected verbatim in the INI file.
struct KeyCase {
    const char* name;
    std::function<void(tcApConfig&)> set;
    std::function<bool(const tcApConfig&)> check;
    const char* stored; // the line the INI file must hold
};
// Names the case in test output instead of dumping its bytes.
void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

// Each key case runs in the same scratch home and environment as the plain ConfigTest tests.
class ConfigKeys : public ConfigTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(ConfigKeys, SetterWritesTheFileAndANewStartReadsIt) {
    const KeyCase& c = GetParam();
    QString ini;
    {
        tcApConfig cfg(args(), app.path());
        // The file is checked while cfg is still alive, so the write has to happen inside the
        // setter call.
        c.set(cfg);
        ini = cfg.ini_file();
        QFile f(ini); // written at once, not only at the end
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(f.readAll().contains(c.stored)) << c.stored;
    }
    // The first config has been destroyed here; a new one must read the value back from the same
    // INI file.
    tcApConfig again(args(), app.path());
    EXPECT_TRUE(c.check(again));
}

// A fragment that starts with "<NAME\n    " fixes the XML element the key belongs to, the
// indentation and that the key is that element's first attribute. The DeviceName row also checks
// that <, > and & are escaped on disk and come back unescaped.
INSTANTIATE_TEST_SUITE_P(
    Keys, ConfigKeys,
    ::testing::Values(KeyCase{"Online", [](tcApConfig& c) { c.set_online(true); },
                              [](const tcApConfig& c) { return c.online(); }, "<OPTIONS\n    ONLINE=\"1\""},
                      KeyCase{"TcpMeters", [](tcApConfig& c) { c.set_tcp_meters(true); },
                              [](const tcApConfig& c) { return c.tcp_meters(); }, "TCPMETERS=\"1\""},
                      KeyCase{"KnomboTimeout", [](tcApConfig& c) { c.set_knombo_timeout(2500); },
                              [](const tcApConfig& c) { return c.knombo_timeout() == 2500; }, "KNOMBOTIMEOUT=\"2500\""},
                      KeyCase{"DebugSkinText", [](tcApConfig& c) { c.set_debug_skin_text(true); },
                              [](const tcApConfig& c) { return c.debug_skin_text(); }, "DEBUG_SKIN_TEXT=\"1\""},
                      KeyCase{"Control", [](tcApConfig& c) { c.set_control(5); },
                              [](const tcApConfig& c) { return c.control() == 5; }, "CONTROL=\"5\""},
                      KeyCase{"GraphView", [](tcApConfig& c) { c.set_graph_view(6); },
                              [](const tcApConfig& c) { return c.graph_view() == 6; }, "GRAPHVIEW2=\"6\""},
                      KeyCase{"GrChoice", [](tcApConfig& c) { c.set_gr_choice(3); },
                              [](const tcApConfig& c) { return c.gr_choice() == 3; }, "GR_CHOICE=\"3\""},
                      KeyCase{"InMeterRange", [](tcApConfig& c) { c.set_in_meter_range(1); },
                              [](const tcApConfig& c) { return c.in_meter_range() == 1; }, "IN_METER_RANGE=\"1\""},
                      KeyCase{"SpectraRange", [](tcApConfig& c) { c.set_spectra_range(2); },
                              [](const tcApConfig& c) { return c.spectra_range() == 2; }, "SPECTRA_RANGE=\"2\""},
                      KeyCase{"HidePassword", [](tcApConfig& c) { c.set_dialog_hide_pswd(false); },
                              [](const tcApConfig& c) { return !c.dialog_hide_pswd(); }, "dialog_hide_pswd=\"0\""},
                      KeyCase{"ShowAgc", [](tcApConfig& c) { c.set_show_agc(0); },
                              [](const tcApConfig& c) { return c.show_agc() == 0; }, "<AGCCOMP\n    show_agc=\"0\""},
                      KeyCase{"ShowCgc", [](tcApConfig& c) { c.set_show_cgc(0); },
                              [](const tcApConfig& c) { return c.show_cgc() == 0; }, "show_cgc=\"0\""},
                      KeyCase{"ShowCmp", [](tcApConfig& c) { c.set_show_cmp(1); },
                              [](const tcApConfig& c) { return c.show_cmp() == 1; }, "show_cmp=\"1\""},
                      KeyCase{"DeviceName", [](tcApConfig& c) { c.set_device_name("Studio <A> & B"); },
                              [](const tcApConfig& c) { return c.device_name() == "Studio <A> & B"; },
                              "<DEVICE\n    name=\"Studio &lt;A&gt; &amp; B\""},
                      KeyCase{"ForceConnect", [](tcApConfig& c) { c.set_force_connect(1); },
                              [](const tcApConfig& c) { return c.force_connect() == 1; }, "forceconnect=\"1\""},
                      KeyCase{"StayVirgin", [](tcApConfig& c) { c.set_stay_virgin(true); },
                              [](const tcApConfig& c) { return c.stay_virgin(); }, "<FACTORY\n    STAY_VIRGIN=\"1\""},
                      KeyCase{"Kxrta71", [](tcApConfig& c) { c.set_service_kxrta71(1); },
                              [](const tcApConfig& c) { return c.service_kxrta71() == 1; }, "KXRTA71=\"1\""},
                      KeyCase{"Zoka", [](tcApConfig& c) { c.set_service_zoka(2); },
                              [](const tcApConfig& c) { return c.service_zoka() == 2; }, "ZOKA=\"2\""},
                      KeyCase{"Plix", [](tcApConfig& c) { c.set_service_plix("on"); },
                              [](const tcApConfig& c) { return c.service_plix() == "on"; }, "PLIX=\"on\""},
                      KeyCase{"NicAddr", [](tcApConfig& c) { c.set_nic_addr("127.0.0.1"); },
                              [](const tcApConfig& c) { return c.nic_addr() == "127.0.0.1"; },
                              "<NETWORK\n    nic_addr=\"127.0.0.1\""},
                      KeyCase{"Packages", [](tcApConfig& c) { c.set_preset_packages("one;two"); },
                              [](const tcApConfig& c) { return c.preset_packages() == "one;two"; },
                              "<PRESETS\n    packages=\"one;two\""},
                      KeyCase{"SkinName", [](tcApConfig& c) { c.set_skin_name("blue"); },
                              [](const tcApConfig& c) { return c.skin_name() == "blue"; }, "<SKIN\n    name=\"blue\""},
                      KeyCase{"SkinFile", [](tcApConfig& c) { c.set_skin_file(false); },
                              [](const tcApConfig& c) { return !c.skin_file(); }, "file=\"0\""}),
    [](const ::testing::TestParamInfo<KeyCase>& tp) { return std::string(tp.param.name); });

// Device names keep at most 40 characters (45 become 40) and skin names at most 49 (60 become 49);
// both are read back already cut.
TEST_F(ConfigTest, LongNamesReadBackCut) {
    tcApConfig cfg(args(), app.path());
    cfg.set_device_name(QString(45, QChar(0x00e9))); // non-ASCII: cut by characters
    EXPECT_EQ(cfg.device_name(), QString(40, QChar(0x00e9)));
    cfg.set_skin_name(QString(60, 's'));
    EXPECT_EQ(cfg.skin_name(), QString(49, 's'));
}

// The plain start writes "main" into the INI file of the zp90 data folder before the second config
// is built.
TEST_F(ConfigTest, DataOptionGivesASeparateDataFolderAndIniFile) {
    {
        tcApConfig cfg(args(), app.path());
        cfg.set_device_name("main");
    }
    // With -data other, both the data folder and the INI file move to the other data name, and the
    // folder tree is created there too.
    tcApConfig other(args({"-data", "other"}), app.path());
    EXPECT_EQ(other.data_folder(), data_path("other"));
    EXPECT_EQ(other.ini_file(), data_path("other") + "/zp90pro.ini");
    EXPECT_TRUE(QFileInfo(data_path("other") + "/presets/favorites").isDir());
    // The other INI file starts empty, so the device name written under zp90 is not seen and the
    // default comes back.
    EXPECT_EQ(other.device_name(), "????????");
    other.set_device_name("lab");
    // Setting "lab" under the other data name leaves the zp90 file untouched.
    tcApConfig main_again(args(), app.path());
    EXPECT_EQ(main_again.device_name(), "main");
}

// An INI file under the old name in the working folder is renamed there to zp90pro.ini when the
// first config is built.
TEST_F(ConfigTest, OldIniInTheWorkingFolderGetsTheNewNameOnce) {
    {
        QFile old(app.path() + "/RK5QT.ini");
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("<INI/>");
    }
    { tcApConfig cfg(args(), app.path()); }
    EXPECT_FALSE(QFile::exists(app.path() + "/RK5QT.ini"));
    EXPECT_TRUE(QFile::exists(app.path() + "/zp90pro.ini"));
    // The second start finds only the new name, so the file stays where it is.
    tcApConfig again(args(), app.path()); // nothing left to migrate
    EXPECT_TRUE(QFile::exists(app.path() + "/zp90pro.ini"));
}

// The same cfg is read after each rewrite, so skin_scale reads the profile file on every call.
TEST_F(ConfigTest, SkinScaleComesFromTheProfileFile) {
    tcApConfig cfg(args(), app.path());
    const auto write_scale = [&](const QByteArray& text) {
        QFile f(cfg.scale_file());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
    };
    write_scale("[scale]\nX=1.5\nY=0.75\n");
    EXPECT_EQ(cfg.skin_scale(), QPointF(1.5, 0.75));
    // The section and key names match regardless of case and allow spaces around the equals sign;
    // the missing Y falls back to 1.0.
    write_scale("[SCALE]\nx = 2\n"); // Y missing
    EXPECT_EQ(cfg.skin_scale(), QPointF(2.0, 1.0));
    // A factor that is not a number (X=abc) or is zero (Y=0) falls back to 1.0.
    write_scale("[scale]\nX=abc\nY=0\n"); // neither is a usable factor
    EXPECT_EQ(cfg.skin_scale(), QPointF(1.0, 1.0));
}

TEST_F(ConfigTest, FolderListHasTheRealFoldersInOrder) {
    // The test application has to exist first so that applicationDirPath has a value for the first
    // row.
    zp90_test_app();
    tcApConfig cfg(args(), app.path());
    const tcFolderList list = cfg.folder_list();
    // The skin folder is under the working folder (gp_skins), while presets, favorites, maps and
    // the INI file are under the data folder.
    const tcFolderList want = {
        {"Application Folder", QCoreApplication::applicationDirPath()},
        {"Data Folder", data_path("zp90")},
        {"Skin Folder", app.path() + "/gp_skins"},
        {"Presets Folder", data_path("zp90") + "/presets"},
        {"Favorites Folder", data_path("zp90") + "/presets/favorites"},
        {"Maps Folder", data_path("zp90") + "/maps"},
        {"Application INI File", data_path("zp90") + "/zp90pro.ini"},
    };
    // Comparing the whole list checks labels, paths and their order in one step.
    EXPECT_EQ(list, want);
    EXPECT_NE(list[0].second, app.path()) << "the program's folder, not the working folder";
}

} // namespace
