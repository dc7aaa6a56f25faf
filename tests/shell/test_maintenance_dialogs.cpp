// The downloader, version and loader pieces without a processor: the
// downloader driven through report() as the link would, the version lines,
// the "must be online" refusals and the front-panel loader.
#include "dialogs/tcDeviceVersionDlg.h"
#include "dialogs/tcFileDownloader.h"
#include "maintenance_fixture.h"

#include <QFileInfo>
#include <QPushButton>
#include <cstring>

using namespace maint_test;

namespace {

struct tsSent {
    uint16_t block, count, len;
    std::vector<uint8_t> data;
};

// A downloader over a buffer that records every block it sends.
struct tcDownloadRig {
    std::vector<uint8_t> image;
    std::vector<tsSent> sent;
    tsDownloadSettings s;
    // Fills the image so each byte depends on its index; a block sent twice, skipped or cut short
    // changes the joined bytes checked at the end of the first test.
    explicit tcDownloadRig(size_t size) : image(size) {
        for (size_t i = 0; i < size; ++i) image[i] = static_cast<uint8_t>(i * 13 + 5);
        // Makes the downloader read from buffer; SourceProblems shows that the same setting with
        // no buffer is refused.
        s.from_file = false;
        s.buffer = image.data();
        s.buffer_size = image.size();
        s.device = "ZP90";
        s.tick_ms = 20;
        s.block_timeout = 5;
        s.flash_timeout = 5;
        // Copies the bytes at once, since the pointer is only read during the call, and always
        // returns 0.
        s.send_block = [this](uint16_t b, uint16_t c, uint16_t l, const uint8_t* d) {
            sent.push_back({b, c, l, std::vector<uint8_t>(d, d + l)});
            return 0;
        };
    }
};

// Runs pending events five times, so reactions that report() leaves queued have happened before
// the checks.
void settle() {
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
}

} // namespace

TEST(FileDownloader, FollowsAcknowledgementsOfTheCurrentBlockOnly) {
    zp90_test_app();
    // 2049 bytes in 1024-byte blocks gives three blocks of 1024, 1024 and 1; the constructor
    // registers the dialog as listener and sends block 1 at once.
    tcDownloadRig rig(2 * 1024 + 1);
    tcFileDownloader d(nullptr, rig.s);
    EXPECT_EQ(tcFirmware::listener(), &d);
    EXPECT_EQ(d.block_count(), 3);
    ASSERT_EQ(rig.sent.size(), 1u);
    EXPECT_EQ(rig.sent[0].block, 1);
    EXPECT_EQ(rig.sent[0].count, 3);
    EXPECT_EQ(d.label_text(), "Down Loading...");

    // Another block, another count, and a completion of another block:
    // nothing moves.
    d.report(2, 3, 0, "");
    // Arguments are block, count, status and text: these three reports are, in turn, the wrong
    // block, the wrong count, and status 1 for a block that is not current.
    d.report(1, 4, 0, "");
    d.report(2, 3, 1, "");
    settle();
    EXPECT_EQ(rig.sent.size(), 1u);
    EXPECT_EQ(d.progress(), 0);

    // Acknowledging block 1 of 3 sends block 2, and progress is the whole-number share 1 * 100 / 3
    // = 33.
    d.report(1, 3, 0, "");
    settle();
    ASSERT_EQ(rig.sent.size(), 2u);
    EXPECT_EQ(d.progress(), 33);
    // A progress text moves the bar without acknowledging.
    d.report(3, 3, 4, "Received 2 of 3 blocks");
    settle();
    EXPECT_EQ(d.progress(), 100);
    EXPECT_EQ(d.label_text(), "Received 2 of 3 blocks");
    EXPECT_EQ(rig.sent.size(), 2u);

    d.report(2, 3, 0, "");
    settle();
    ASSERT_EQ(rig.sent.size(), 3u);
    EXPECT_FALSE(d.flash_phase());
    // Acknowledging the last block sends nothing more; instead the dialog enters the flash phase
    // and disables Cancel.
    d.report(3, 3, 0, "");
    settle();
    EXPECT_EQ(rig.sent.size(), 3u);
    EXPECT_TRUE(d.flash_phase());
    EXPECT_FALSE(d.cancel_button()->isEnabled());
    EXPECT_EQ(d.label_text(), "Writing ZP90 Image To Flash ROM...\nThis may take several seconds.");
    // While the flash is written the dialog cannot be dismissed.
    d.show();
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_TRUE(d.isVisible());
    // Status 1 on the last block ends the flash phase; the watcher is created only afterwards, so
    // the success box must open from the event loop.
    d.report(3, 3, 1, "");
    tcModalWatcher watch;
    ASSERT_TRUE(wait_for([&] { return !d.isVisible(); }, 5000));
    EXPECT_EQ(d.result(), QDialog::Accepted);
    ASSERT_EQ(watch.boxes.size(), 1u);
    EXPECT_EQ(watch.boxes[0].title, "Download Success");

    // The blocks carry the image; the last holds one byte.
    std::vector<uint8_t> joined;
    for (const auto& s : rig.sent) joined.insert(joined.end(), s.data.begin(), s.data.end());
    EXPECT_EQ(joined, rig.image);
    // The last block holds 2049 - 2 * 1024 = 1 byte.
    EXPECT_EQ(rig.sent[2].len, 1);
}

// The ends of a download, each with its box.
TEST(FileDownloader, EndsWithTheRightBox) {
    zp90_test_app();
    // Each case sets image size and block size, drives the dialog through report() once exec()
    // runs, and names the exec() result and the one message box expected.
    struct {
        const char* name;
        size_t size;
        int block_size;
        std::function<void(tcFileDownloader&)> drive;
        int result;
        const char* title;
        const char* text;
    } cases[] = {
        {"completion", 10, 1024,
         [](tcFileDownloader& d) {
             // Ten bytes fit in one block: acknowledging it, then status 1, completes the
             // download.
             d.report(1, 1, 0, "");
             d.report(1, 1, 1, "done");
         },
         QDialog::Accepted, "Download Success", "Reboot the ZP90 for the changes to take effect."},
        {"processor error", 10, 1024, [](tcFileDownloader& d) { d.report(9, 9, 3, "Bad image"); }, QDialog::Rejected,
         "Download Error", "Error: Bad image"},
        {"no acknowledgement", 3000, 1024, [](tcFileDownloader&) {}, QDialog::Rejected, "Download Error",
         "Error: No response from the ZP90."},
        {"no completion after the last block", 10, 1024, [](tcFileDownloader& d) { d.report(1, 1, 0, ""); },
         QDialog::Rejected, "Download Error",
         "Error: No response from the ZP90 after Flash re-progam began.\n\nThis could be a serious problem.\n"},
        {"empty image", 0, 1024, [](tcFileDownloader&) {}, QDialog::Rejected, "Download Error",
         "Error: The file holds no firmware image: there is nothing to send."},
        {"more than 65535 blocks", 65536, 1, [](tcFileDownloader&) {}, QDialog::Rejected, "Download Error",
         "Error: The file is too large to send: it holds 65536 bytes, and at most 65535 blocks of 1 bytes "
         "(65535 bytes) can be sent."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tcDownloadRig rig(c.size);
        rig.s.block_size = c.block_size;
        // A zero-size vector may give a null data(); a pointer to an empty literal keeps this case
        // on the empty-image message rather than the invalid-buffer one.
        if (c.size == 0) rig.s.buffer = rig.image.data() ? rig.image.data() : reinterpret_cast<const uint8_t*>("");
        // Created before the dialog, because the empty and too-large cases show their box while
        // the dialog starts.
        tcModalWatcher watch;
        tcFileDownloader d(nullptr, rig.s);
        // Queued with a zero timeout, so the drive runs inside exec()'s event loop after the
        // dialog is up.
        QTimer::singleShot(0, &d, [&] { c.drive(d); });
        const int result = d.exec();
        EXPECT_EQ(result, c.result);
        ASSERT_EQ(watch.boxes.size(), 1u);
        EXPECT_EQ(watch.boxes[0].title, c.title);
        EXPECT_EQ(watch.boxes[0].text, c.text);
        // Every ending, success or failure, clears the listener the constructor set.
        EXPECT_EQ(tcFirmware::listener(), nullptr);
        // 65536 one-byte blocks exceed the 65535 limit, so, like the empty image, this case is
        // refused before any block is sent.
        if (c.size == 0 || c.block_size == 1) {
            EXPECT_TRUE(rig.sent.empty());
        }
    }
}

TEST(FileDownloader, SourceProblems) {
    zp90_test_app();
    struct {
        const char* name;
        tsDownloadSettings s;
        const char* text;
    } cases[] = {
        {"no buffer",
         [] {
             tsDownloadSettings s;
             s.from_file = false;
             return s;
         }(),
         "Error: Invalid buffer"},
        {"missing file",
         [] {
             // Only the path is set, so the default settings read the file, and the open fails.
             tsDownloadSettings s;
             s.path = "/nonexistent/zp90/x.rbn";
             return s;
         }(),
         "Error: File open failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tcModalWatcher watch;
        tcFileDownloader d(nullptr, c.s);
        EXPECT_EQ(d.exec(), QDialog::Rejected);
        ASSERT_EQ(watch.boxes.size(), 1u);
        EXPECT_EQ(watch.boxes[0].title, "Download Error");
        EXPECT_EQ(watch.boxes[0].text, c.text);
    }
}

TEST(VersionLines, QueryingUntilTheRecordArrives) {
    zp90_test_app();
    tcVersionStore version;
    tcMacStore mac;
    tcDeviceVersionDlg d(nullptr, version, mac);
    EXPECT_EQ(d.windowTitle(), "Processor Version");
    // Seven lines: the GUI version, a querying line until a record arrives, then blank lines.
    EXPECT_EQ(d.lines(), QStringList({"Gui Version: 1.2.19", "Querying version info...", "", "", "", "", ""}));
    tcIddApGui::tsVersionRecord v;
    v.major = 7;
    std::strcpy(v.text[0], "Text");
    version.set(v);
    // Called directly, as a received version record would trigger it; the empty MAC store gives a
    // MAC line with no address.
    d.slot_recv_version();
    // The unset minor and build fields print as 0, giving 7.0.0.
    EXPECT_EQ(d.lines(), QStringList({"Gui Version: 1.2.19", "Version: 7.0.0", "Text", "", "", "", "MAC Address: "}));
}

TEST(VersionLines, RecordAndBootloader) {
    tcIddApGui::tsVersionRecord v;
    v.major = 3;
    v.minor = 10;
    v.build = 200;
    std::strcpy(v.text[0], "Main");
    std::strcpy(v.text[2], "Third");
    tsMacAddress mac;
    mac.valid = true;
    const uint8_t bytes[6] = {0xDE, 0xAD, 0x00, 0x01, 0x02, 0xFF};
    std::memcpy(mac.bytes, bytes, 6);
    // Bootloader 0.0: no bootloader line.
    EXPECT_EQ(tcDeviceVersionDlg::record_lines(v, mac),
              QStringList({"Version: 3.10.200", "Main", "", "", "Third", "MAC Address: DE:AD:00:01:02:FF"}));
    v.boot_minor = 1;
    v.boot_id = 0xABC;
    v.boot_check = 0x1F;
    // The id prints as six hex digits and the check as four, both zero-padded and upper case.
    EXPECT_EQ(tcDeviceVersionDlg::record_lines(v, mac).value(2), "Bootloader: 0.1 - 000ABC - 001F");
}

// Without a link every command that needs one says so.
TEST_F(MaintenanceWindow, CommandsNeedTheLink) {
    open_window(false);
    struct {
        void (tcMaintenanceActions::*slot)();
        const char* title;
    } cases[] = {
        {&tcMaintenanceActions::slot_swup_dlg, "Update"},
        {&tcMaintenanceActions::slot_version_dlg, "ZP90 Version"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        tcModalWatcher watch;
        bool asked = false;
        // Records whether a file was asked for; the refusal must come before any file prompt.
        window->maintenance()->set_file_chooser([&] {
            asked = true;
            return QString();
        });
        (window->maintenance()->*c.slot)();
        ASSERT_EQ(watch.boxes.size(), 1u);
        EXPECT_EQ(watch.boxes[0].title, c.title);
        EXPECT_EQ(watch.boxes[0].text, "You must be online to perform this action.");
        EXPECT_FALSE(asked);
    }
    // Reboot stays disabled without a processor that allows it.
    EXPECT_FALSE(window->reboot_action()->isEnabled());
}

namespace {

// Collects the entry texts of the top-level Hardware menu, skipping separators.
QStringList hardware_entries(tcApWidget& w) {
    QStringList out;
    for (QAction* a : w.main_menu()->actions())
        if (a->menu() && a->text() == "Hardware")
            for (QAction* e : a->menu()->actions())
                if (!e->isSeparator()) out << e->text();
    return out;
}

} // namespace

TEST_F(MaintenanceWindow, FrontPanelLoaderOnlyWhenPresent) {
    open_window(false);
    EXPECT_FALSE(hardware_entries(*window).contains("Update Front Panel..."));
    EXPECT_TRUE(hardware_entries(*window).contains("Update Co-Processor..."));
    EXPECT_TRUE(hardware_entries(*window).contains("Version..."));
    // The menu is built at set-up, so a new window is needed once the loader file exists.
    window.reset();

    // A stand-in loader that writes its arguments to a file.
    const QString out = sandbox.work() + "/loader_args.txt";
    const QString script =
        write_file("zar_loader.exe", ("#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + out + "'\n").toUtf8());
    ASSERT_TRUE(QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    window = std::make_unique<RK5Widget>();
    ASSERT_EQ(window->setup_with({"zp90pro", "-devname", "Panel", "-devip", "127.0.0.1"}), 0);
    EXPECT_EQ(QFileInfo(window->maintenance()->loader_path()).fileName(), "zar_loader.exe");
    EXPECT_TRUE(hardware_entries(*window).contains("Update Front Panel..."));
    // Runs the loader; the wait allows for it finishing after the slot returns.
    window->maintenance()->slot_zar_dlg();
    ASSERT_TRUE(wait_for([&] { return QFileInfo(out).size() > 0; }, 5000));
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // One argument per output line; empty lines are dropped.
    const QStringList args = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(args, QStringList({"-sig", "TELMAX SKYLOOM ZAR UPGRADE", "-a", "Skyloom Front Panel Upgrade", "-auto",
                                 "-host", tcMaintenanceActions::DEFAULT_PANEL_ADDRESS, "-u", "telmax", "-p",
                                 tcMaintenanceActions::DEFAULT_PANEL_PASSWORD, "-t", "FTP"}));
}
