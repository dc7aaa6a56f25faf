#include "dialogs/tcFilePathsDlg.h"

#include "common/qt_app.h"

#include <QLayout>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {

const QString STYLES =
    "<style>#h1 { color:black; font-size:10pt; margin-top:10px; margin-bottom:0px; margin-left:0px; } </style>\n"
    "<style>#normal { color:black; font-size:9pt; margin-top:5px; margin-bottom:0px; margin-left:15px; } </style>\n"
    "<style>#error { color:red; font-size:9pt; margin-top:5px; margin-bottom:0px; margin-left:15px; } </style>\n";

const QList<QPair<QString, QString>> FOLDERS = {
    {"Application Folder", "/opt/zp90"},
    {"Skin Folder", "/opt/zp90/gp_skins"},
    {"Presets Folder", "/home/u/Documents/Kestravine/zp90/presets"},
    {"Application INI File", "/home/u/Documents/Kestravine/zp90/zp90pro.ini"}};

TEST(FilePathsReport, ShowsEachPathUnderItsHeadingInOrder) {
    EXPECT_EQ(tcFilePathsDlg::html(FOLDERS),
              STYLES +
                  "<p id=\"h1\">Application Folder:</p><p id=\"normal\">/opt/zp90</p>\n"
                  "<p id=\"h1\">Skin Folder:</p><p id=\"normal\">/opt/zp90/gp_skins</p>\n"
                  "<p id=\"h1\">Presets Folder:</p><p id=\"normal\">/home/u/Documents/Kestravine/zp90/presets</p>\n"
                  "<p id=\"h1\">Application INI File:</p><p id=\"normal\">"
                  "/home/u/Documents/Kestravine/zp90/zp90pro.ini</p>\n");
}

TEST(FilePathsReport, FewerThanTwoPathsGiveTheErrorLine) {
    const QString error = STYLES + "<p id=\"error\">No paths found.</p>\n";
    EXPECT_EQ(tcFilePathsDlg::html({}), error);
    EXPECT_EQ(tcFilePathsDlg::html({FOLDERS[0]}), error);
}

TEST(FilePathsReport, MarkupInAPathIsShownAsText) {
    EXPECT_TRUE(
        tcFilePathsDlg::html({{"A", "/srv/R&D"}, {"B", "/srv/<old>"}})
            .contains("<p id=\"normal\">/srv/R&amp;D</p>\n<p id=\"h1\">B:</p><p id=\"normal\">/srv/&lt;old&gt;</p>"));
}

TEST(FilePathsReport, DialogIsAReadOnlyViewWithoutMargin) {
    zp90_test_app();
    tcFilePathsDlg dlg(FOLDERS);
    EXPECT_EQ(dlg.windowTitle(), "File Paths");
    EXPECT_EQ(dlg.size(), QSize(640, 400));
    EXPECT_FALSE(dlg.windowFlags() & Qt::WindowContextHelpButtonHint);
    EXPECT_TRUE(dlg.view()->isReadOnly());
    EXPECT_EQ(dlg.layout()->contentsMargins(), QMargins(0, 0, 0, 0));
    const QString shown = dlg.view()->toPlainText();
    EXPECT_LT(shown.indexOf("Application Folder:"), shown.indexOf("Skin Folder:"));
    EXPECT_TRUE(shown.contains("/home/u/Documents/Kestravine/zp90/zp90pro.ini"));
}

} // namespace
