/*
 * Checks tcFilePathsDlg in two ways: its static html() builder, which turns heading/path pairs
 * into a styled report string, and the dialog itself, which shows one read-only field and one open
 * button per pair. The report tests compare whole strings or exact fragments, so any change to
 * markup, spacing or newlines shows up. The button test swaps the dialog's URL opener for a
 * recorder through set_opener before any click, so clicks are captured and no file manager starts.
 */
#include "dialogs/tcFilePathsDlg.h"

#include "common/qt_app.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The style blocks html() must emit first, in this order; every expected report starts with them,
// so changing one style breaks each report test.
const QString STYLES =
    "<style>#h1 { color:black; font-size:10pt; margin-top:10px; margin-bottom:0px; margin-left:0px; } </style>\n"
    "<style>#normal { color:black; font-size:9pt; margin-top:5px; margin-bottom:0px; margin-left:15px; } </style>\n"
    "<style>#error { color:red; font-size:9pt; margin-top:5px; margin-bottom:0px; margin-left:15px; } </style>\n";

// Four pairs whose order the report must keep; the second test reuses the first entry alone.
const QList<QPair<QString, QString>> FOLDERS = {
    {"Application Folder", "/opt/zp90"},
    {"Skin Folder", "/opt/zp90/gp_skins"},
    {"Presets Folder", "/home/u/Documents/Kestravine/zp90/presets"},
    {"Application INI File", "/home/u/Documents/Kestravine/zp90/zp90pro.ini"}};

TEST(FilePathsReport, ShowsEachPathUnderItsHeadingInOrder) {
    // Each pair gives a heading paragraph with a colon appended, then the path paragraph, the two
    // on one line ending in a newline.
    EXPECT_EQ(tcFilePathsDlg::html(FOLDERS),
              STYLES +
                  "<p id=\"h1\">Application Folder:</p><p id=\"normal\">/opt/zp90</p>\n"
                  "<p id=\"h1\">Skin Folder:</p><p id=\"normal\">/opt/zp90/gp_skins</p>\n"
                  "<p id=\"h1\">Presets Folder:</p><p id=\"normal\">/home/u/Documents/Kestravine/zp90/presets</p>\n"
                  "<p id=\"h1\">Application INI File:</p><p id=\"normal\">"
                  "/home/u/Documents/Kestravine/zp90/zp90pro.ini</p>\n");
}

TEST(FilePathsReport, FewerThanTwoPathsGiveTheErrorLine) {
    // No pairs and a single pair give the same output, so at least two pairs are needed before any
    // heading is written.
    const QString error = STYLES + "<p id=\"error\">No paths found.</p>\n";
    EXPECT_EQ(tcFilePathsDlg::html({}), error);
    EXPECT_EQ(tcFilePathsDlg::html({FOLDERS[0]}), error);
}

TEST(FilePathsReport, MarkupInAPathIsShownAsText) {
    // The fragment spans the end of the first row and all of the second, so it checks both the
    // escaping of &, < and > and the newline between rows.
    EXPECT_TRUE(
        tcFilePathsDlg::html({{"A", "/srv/R&D"}, {"B", "/srv/<old>"}})
            .contains("<p id=\"normal\">/srv/R&amp;D</p>\n<p id=\"h1\">B:</p><p id=\"normal\">/srv/&lt;old&gt;</p>"));
}

// One row per folder: the path as the user's system writes it, and a button
// that opens the folder (for the INI file, its folder) in the file manager.
TEST(FilePathsReport, EachFolderHasAButtonThatOpensIt) {
    zp90_test_app();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath("data/presets"));
    // An empty INI file inside data, so the third row names a file that exists.
    QFile ini(dir.path() + "/data/zp90pro.ini");
    ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
    ini.close();
    tcFilePathsDlg dlg({{"Data Folder", dir.path() + "/data"},
                        {"Presets Folder", dir.path() + "/data/presets"},
                        {"Application INI File", dir.path() + "/data/zp90pro.ini"}});
    QList<QUrl> opened;
    // Installed before show() and the clicks; returning true reports each open as done.
    dlg.set_opener([&](const QUrl& url) {
        opened << url;
        return true;
    });
    dlg.show();
    EXPECT_EQ(dlg.windowTitle(), "File Paths");
    ASSERT_EQ(dlg.rows(), 3);
    EXPECT_TRUE(dlg.path_field(1)->isReadOnly());
    EXPECT_EQ(dlg.path_field(1)->text(), dir.path() + "/data/presets");
    for (int row = 0; row < dlg.rows(); ++row) QTest::mouseClick(dlg.open_button(row), Qt::LeftButton);
    // The third URL is the data folder, not the INI path: a file row opens its containing folder.
    EXPECT_EQ(opened,
              (QList<QUrl>{QUrl::fromLocalFile(dir.path() + "/data"), QUrl::fromLocalFile(dir.path() + "/data/presets"),
                           QUrl::fromLocalFile(dir.path() + "/data")}));
    EXPECT_EQ(dlg.open_button(2)->text(), "Show");
}

} // namespace
