// Every dialog's window title against the one table of titles, and the
// About dialog and user guide reached from the menu.
#include "appcore/tcApLocatorClient.h"
#include "common/qt_app.h"
#include "dialogs/CPresetsViewDlg.h"
#include "dialogs/tcAboutDlg.h"
#include "dialogs/tcApLocatorManageDlg.h"
#include "dialogs/tcDeviceEditDlg.h"
#include "dialogs/tcDeviceRebootDlg.h"
#include "dialogs/tcDeviceVersionDlg.h"
#include "dialogs/tcDevicesDlg.h"
#include "dialogs/tcDialogTitles.h"
#include "dialogs/tcFileDownloader.h"
#include "dialogs/tcFilePathsDlg.h"
#include "dialogs/tcFpPasswdDlg.h"
#include "dialogs/tcGuiLockCheckDlg.h"
#include "dialogs/tcNICSelectDlg.h"
#include "dialogs/tcPasswordDlg.h"
#include "dialogs/tcPresetNameDlgs.h"
#include "dialogs/tcPresetProgressDlg.h"
#include "dialogs/tcPresetSaveDlg.h"
#include "dialogs/tcPresetTakeDlg.h"
#include "dialogs/tcPswdEntryDlg.h"
#include "dialogs/tcSkinDlg.h"
#include "dialogs/tcUserGuideDlg.h"
#include "locator/tcDevice.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Each dialog is built from the smallest arguments it accepts, and only its window title is read;
// it is never shown or run. The unique_ptr destroys each dialog at the end of its loop pass.
TEST(DialogTitles, EveryDialogHasTheTitleOfTheTable) {
    zp90_test_app();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The device list is rooted in the temporary folder, so nothing outside the test is read or
    // written.
    tcDeviceList devices(dir.path().toStdString());
    IddTlnkLocator::tsLocatorOptions options;
    options.dest_address = "127.0.0.1";
    options.dest_port = 9; // never opened
    // The locator client exists only so that the locator management dialog has one to show.
    tcApLocatorClient locator(options);
    tcVersionStore version;
    tcMacStore mac;
    const uint8_t image[4] = {1, 2, 3, 4};
    tsDownloadSettings download;
    // The firmware downloader gets a four-byte image from memory and a block sender that always
    // returns 0. The dialog is only constructed here, so no block is sent.
    download.from_file = false;
    download.buffer = image;
    download.buffer_size = sizeof image;
    download.send_block = [](uint16_t, uint16_t, uint16_t, const uint8_t*) { return 0; };
    // Zero-initialised summaries, one per preset slot, for the take-preset dialog.
    const std::array<tsPresetSummary, PRESET_COUNT> summaries{};
    using tfMake = std::function<std::unique_ptr<QDialog>()>;
    // Several factories capture the locals above by reference, so they are called only inside this
    // scope, in the loop below.
    const struct {
        const char* title;
        tfMake make;
    } dialogs[] = {
        {dialog_title::DEVICES, [&] { return std::make_unique<tcDevicesDlg>(devices); }},
        {dialog_title::ADD_DEVICE, [] { return std::make_unique<tcDeviceEditDlg>(QString(), QString()); }},
        {dialog_title::EDIT_DEVICE,
         [] { return std::make_unique<tcDeviceEditDlg>("Rack", "10.0.0.1", nullptr, true); }},
        {dialog_title::LOCATOR_MANAGE,
         [&] { return std::make_unique<tcApLocatorManageDlg>(locator, tcApLocatorManageDlg::tsNicAccess{}); }},
        {dialog_title::NETWORK_INTERFACES, [] { return std::make_unique<tcNICSelectDlg>(); }},
        {dialog_title::TAKE_PRESET,
         [&] { return std::make_unique<tcPresetTakeDlg>(nullptr, summaries, QString(), QStringList(), QString()); }},
        {dialog_title::SAVE_TO_PROCESSOR,
         [] { return std::make_unique<tcPresetSaveDlg>(nullptr, 0, [](int) { return QString(); }); }},
        {dialog_title::SAVE_TO_FAVORITES, [] { return std::make_unique<tcPresetSaveDlg>(nullptr, 0, nullptr); }},
        {dialog_title::NEW_FOLDER, [] { return std::make_unique<PresetsNewFolderDlg>(nullptr); }},
        {dialog_title::PRESET_TRANSFER, [] { return std::make_unique<tcGrabPushProgress>(); }},
        {dialog_title::FIRMWARE_UPDATE, [&] { return std::make_unique<tcFileDownloader>(nullptr, download); }},
        {dialog_title::REBOOT, [] { return std::make_unique<tcDeviceRebootDlg>(nullptr, [] { return 0; }); }},
        {dialog_title::VERSION, [&] { return std::make_unique<tcDeviceVersionDlg>(nullptr, version, mac); }},
        {dialog_title::LOGIN_PASSWORD, [] { return std::make_unique<tcPswdEntryDlg>(); }},
        {dialog_title::ACCESS_CODE, [] { return std::make_unique<tcPasswordDlg>(nullptr, 0u); }},
        {dialog_title::FRONT_PANEL, [] { return std::make_unique<tcFpPasswdDlg>(nullptr, 10000); }},
        {dialog_title::CHOOSE_SKIN, [&] { return std::make_unique<tcSkinDlg>(dir.path(), tcSkinDlg::CAP_FILES); }},
        {dialog_title::FILE_PATHS,
         [] {
             return std::make_unique<tcFilePathsDlg>(QList<QPair<QString, QString>>{{"A", "/"}, {"B", "/"}});
         }},
        {dialog_title::ABOUT, [] { return std::make_unique<tcAboutDlg>(nullptr, tsAboutProcessor{}); }},
        {dialog_title::USER_GUIDE, [] { return std::make_unique<tcUserGuideDlg>(); }},
    };
    QStringList seen;
    for (const auto& d : dialogs) {
        const std::unique_ptr<QDialog> dlg = d.make();
        EXPECT_EQ(dlg->windowTitle(), QLatin1String(d.title)) << d.title;
        // Titles are compared with those already built, so two table entries holding the same text
        // fail as well.
        EXPECT_FALSE(seen.contains(dlg->windowTitle())) << "two dialogs titled " << d.title;
        seen << dlg->windowTitle();
    }
}

// About shows the program's version and the processor's, and closes.
TEST(AboutDialog, ShowsBothVersionsAndCloses) {
    zp90_test_app();
    // The processor side comes from tsAboutProcessor alone, so the dialog needs no live
    // connection.
    tsAboutProcessor p;
    p.connected = true;
    p.name = "Studio A";
    p.address = "127.0.0.51";
    p.version_lines = QStringList{"Version: 4.1.7", "", "MAC Address: 00:1B:2C:00:00:02"};
    tcAboutDlg dlg(nullptr, p);
    dlg.show();
    // lines() gives the dialog's text line by line; the empty middle entry of version_lines must
    // not appear among them.
    const QStringList lines = dlg.lines();
    EXPECT_TRUE(lines.join('\n').contains("Program version: 1.2.19")) << lines.join('\n').toStdString();
    EXPECT_TRUE(lines.contains("Processor: Studio A (127.0.0.51)"));
    EXPECT_TRUE(lines.contains("Version: 4.1.7"));
    EXPECT_FALSE(lines.contains(""));

    // With connected left at its default, the processor line ends in ", not connected".
    tsAboutProcessor off;
    off.name = "Studio A";
    off.address = "127.0.0.51";
    EXPECT_TRUE(tcAboutDlg(nullptr, off).lines().contains("Processor: Studio A (127.0.0.51), not connected"));

    auto* box = dlg.findChild<QDialogButtonBox*>();
    ASSERT_NE(box, nullptr);
    QPushButton* close = box->button(QDialogButtonBox::Close);
    ASSERT_NE(close, nullptr);
    // A real mouse click on the Close button hides the dialog and leaves Rejected as its result.
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(dlg.result(), QDialog::Rejected);
}

// The guide is built in: it opens offline on its first heading and follows
// its links to the other pages.
TEST(UserGuide, OpensTheBuiltInGuide) {
    zp90_test_app();
    // The guide text is loaded from the built-in resources when the dialog is constructed, so no
    // network or file is needed.
    tcUserGuideDlg dlg;
    const QString text = dlg.browser()->toPlainText();
    EXPECT_TRUE(text.startsWith("ZP90 Pro: user guide")) << text.left(80).toStdString();
    EXPECT_TRUE(text.contains("Where the program keeps its data"));
    // A qrc path reaches another built-in page; the check only requires that the page has text.
    dlg.browser()->setSource(QUrl("qrc:/docs/skins.md"));
    EXPECT_FALSE(dlg.browser()->toPlainText().isEmpty());
}

} // namespace
