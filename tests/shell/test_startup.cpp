/*
 * Checks how the print hooks pass os_print and os_print_tagged output into Qt's message log, and
 * what the splash screen shows and paints. The PrintHooks fixture installs the hooks in verbose
 * mode and points Qt's message handler at a function that appends each message text to g_logged.
 * Each test then prints and compares that list. TearDown restores the previous handler and empties
 * the hooks, so no test inherits another's routing. The Splash tests build the splash over a plain
 * white pixmap, then read its texts and scan a rendered image for blue pixels.
 */
#include "common/qt_app.h"
#include "shell/tcPallFunc.h"
#include "shell/tcSplash.h"
#include "os/tcPrint.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <gtest/gtest.h>

namespace {

QStringList g_logged;
// Keeps every message text whatever its type, so a test sees exactly the lines that reached the
// log, in order.
void capture(QtMsgType, const QMessageLogContext&, const QString& text) { g_logged << text; }

// Installs the program's hooks and captures the debug log for one test.
class PrintHooks : public ::testing::Test {
protected:
    void SetUp() override {
        zp90_test_app();
        g_logged.clear();
        install_print_hooks(true);
        // The handler that was in place is saved, so TearDown can put it back.
        m_previous = qInstallMessageHandler(&capture);
    }
    void TearDown() override {
        qInstallMessageHandler(m_previous);
        // An empty hooks struct detaches the program's printing from the log again.
        os_set_print_hooks(tsPrintHooks{});
    }
    QtMessageHandler m_previous = nullptr;
};

TEST_F(PrintHooks, PlainAndTaggedLinesLoseTrailingLineBreaks) {
    os_print("APP  DIR: %s\r\n", "/tmp/x");
    // Every trailing "\n", "\n\n" and "\r" goes, leaving "code 42"; only line breaks at the end
    // are stripped.
    os_print_tagged(PRINT_LEVEL_ERROR, this, "code %d\n\n\r", 42);
    // A break inside the text survives, and only the final one is removed.
    os_print("mid\nline kept\n");
    ASSERT_EQ(g_logged.size(), 3);
    EXPECT_EQ(g_logged[0], "APP  DIR: /tmp/x");
    EXPECT_EQ(g_logged[1], "code 42");
    EXPECT_EQ(g_logged[2], "mid\nline kept");
}

TEST_F(PrintHooks, LongLinesAreNotCut) {
    const std::string long_text(5000, 'x');
    os_print("%s|\n", long_text.c_str());
    ASSERT_EQ(g_logged.size(), 1);
    // 5000 'x' plus '|' gives 5001 characters once the newline is dropped, so no length limit cut
    // the line.
    EXPECT_EQ(g_logged[0].size(), 5001);
}

// Without "-v" the console shows errors only: no message trace of the link.
TEST_F(PrintHooks, QuietWithoutTheVerboseOption) {
    std::string program = "zp90pro", verbose = "-v", data = "-data";
    char* quiet_args[] = {program.data(), data.data(), verbose.data()};
    // With argc 3, the "-v" at index 2 is seen.
    EXPECT_TRUE(wants_verbose_diagnostics(3, quiet_args));
    // With argc 2, only the program name and "-data" are scanned, so the same array reads as
    // quiet.
    EXPECT_FALSE(wants_verbose_diagnostics(2, quiet_args));
    install_print_hooks(false);
    os_print("APP  DIR: %s\n", "/tmp/x");
    os_print_tagged(PRINT_LEVEL_INFO, this, "RX MSGID: %04X  settings\n", 0x2001u);
    os_print_tagged(PRINT_LEVEL_ERROR, this, "socket error %d\n", 104);
    // The untagged line and the INFO trace are both dropped; only the ERROR-level line reaches the
    // log.
    EXPECT_EQ(g_logged, QStringList{"socket error 104"});
}

TEST_F(PrintHooks, NoHookMeansSilence) {
    os_set_print_hooks(tsPrintHooks{});
    os_print("nothing\n");
    os_print_tagged(PRINT_LEVEL_INFO, nullptr, "nothing\n");
    EXPECT_TRUE(g_logged.isEmpty());
}

TEST(Splash, TitleAndVersionLine) {
    zp90_test_app();
    QPixmap pixmap(420, 150);
    pixmap.fill(Qt::white);
    tcSplash splash(pixmap);
    EXPECT_EQ(splash.title_text(), "ZP90 Pro with Tessalink Technology");
    EXPECT_TRUE(splash.version_text().startsWith("Version: 1.2.19\tBuilt: "));
    EXPECT_TRUE(splash.version_text().endsWith("\n"));
}

TEST(Splash, PaintsTextInTheBlueOfTheTitle) {
    zp90_test_app();
    QPixmap pixmap(420, 150);
    pixmap.fill(Qt::white);
    tcSplash splash(pixmap);
    splash.resize(pixmap.size());
    QImage shot = splash.grab().toImage();
    // Title row (y 8..24) holds pen-coloured pixels; the band between the
    // version line and the notice box (y 60..85) holds none.
    auto blue_pixels = [&](int y0, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < shot.width(); ++x) {
                QColor c = shot.pixelColor(x, y);
                // Counts a pixel as blue when its blue channel is strong and its red is weak, so
                // the white background and grey antialiasing do not count.
                if (c.blue() > 200 && c.red() < 120) ++n;
            }
        return n;
    };
    EXPECT_GT(blue_pixels(8, 24), 20);
    EXPECT_EQ(blue_pixels(60, 85), 0);
    // The band under the notice-box edge again holds blue text.
    EXPECT_GT(blue_pixels(88, 137), 20);
}

} // namespace
