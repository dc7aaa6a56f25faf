// Firmware update, reboot and version commands of the main window against
// the in-process simulator.
#include "dialogs/tcDeviceRebootDlg.h"
#include "dialogs/tcDeviceVersionDlg.h"
#include "link/tcFirmwareFile.h"
#include "link/tcIddApGui.h"
#include "maintenance_fixture.h"
#include "util/tcCrc32.h"

#include <QPushButton>
#include <QRandomGenerator>

using namespace maint_test;

namespace {

// Builds an upgrade file: a signature line, a header of key:value lines ended by ENDHEADER, then
// image_bytes of pseudo-random data. The fixed seed gives the same image on every run, so the CRC
// and the frame counts stay repeatable.
QByteArray upgrade_file(int image_bytes, const char* signature = "KESTRAVINE ZP90 UPGRADE") {
    QByteArray b;
    b += signature;
    // These header fields are what the Verify Download box reports: APVER as AP Version, DSPVER as
    // DSP Version, MCSVER as FPGA Version, and BUILD as Build Date.
    b += "\r\nBUILD:2026-11-30\r\nAPVER:4.1.7\r\nDSPVER:2.0\r\nMCSVER:11\r\nENDHEADER\r\n";
    QRandomGenerator rng(1234);
    for (int i = 0; i < image_bytes; ++i) b += static_cast<char>(rng.bounded(256));
    return b;
}

} // namespace

TEST_F(MaintenanceWindow, DownloadsAWholeFileAndReportsSuccess) {
    start_sim();
    open_window();
    // The header is 90 bytes, so the file holds 41260 + 90 = 41350 bytes. At 1024 bytes a block
    // that is 40 full blocks and one of 326, which is 41 data frames.
    const QByteArray content = upgrade_file(40 * 1024 + 300);
    const QString path = write_file("fw.rbn", content);
    tcMaintenanceActions* m = window->maintenance();
    m->set_file_chooser([&] { return path; });

    tcModalWatcher watch;
    int progress_at_success = -1;
    bool flashed = false;
    QString label_at_success;
    watch.on_box = [&](tsBox& b) {
        // Callbacks fire for every box. The downloader is read only while the success box is up,
        // because it is gone once the download ends.
        if (b.title == "Download Success" && m->downloader()) {
            progress_at_success = m->downloader()->progress();
            flashed = m->downloader()->flash_phase();
            label_at_success = m->downloader()->label_text();
        }
    };
    m->slot_swup_dlg();

    ASSERT_TRUE(watch.saw("Verify Download"));
    EXPECT_EQ(watch.text_of("Verify Download"),
              "KESTRAVINE ZP90 UPGRADE\nAP Version: 4.1.7\nDSP Version: 2.0\nFPGA Version: 11\n"
              "Build Date: 2026-11-30");
    // On failure, the text of the last box shown says what appeared instead.
    ASSERT_TRUE(watch.saw("Download Success")) << (watch.boxes.empty() ? "" : watch.boxes.back().text.toStdString());
    EXPECT_EQ(watch.text_of("Download Success"), "Reboot the ZP90 for the changes to take effect.");
    EXPECT_EQ(progress_at_success, 100);
    EXPECT_TRUE(flashed);
    // The processor's last text replaces the flash text.
    EXPECT_EQ(label_at_success, "Writing ZP90 image to flash ROM...");
    EXPECT_FALSE(watch.saw("Download Error"));

    // The processor holds exactly the file, header included.
    EXPECT_EQ(sim->download_bytes(), static_cast<uint64_t>(content.size()));
    // Comparing both the length and the CRC of the whole file shows that the header went too, not
    // only the image.
    EXPECT_EQ(sim->download_crc(), crc32_ieee(content.constData(), static_cast<size_t>(content.size())));
    EXPECT_EQ(sim->frames_received(tcIddApGui::DOWNLOAD_DATA_MSG), 41u);
    // The downloader is gone and the link no longer reaches it.
    EXPECT_EQ(m->downloader(), nullptr);
    // The firmware side holds no listener afterwards, so later link traffic cannot reach the freed
    // downloader.
    EXPECT_EQ(tcFirmware::listener(), nullptr);
}

// The failures that end a running download in "Download Error".
TEST_F(MaintenanceWindow, FailedDownloadsShowTheError) {
    struct {
        const char* name;
        zp90sim::tsSimMisbehaviour m;
        const char* text;
    } cases[] = {
        {"processor reports an error",
         [] {
             // Each case builds its misbehaviour with an immediately invoked lambda that sets a
             // single flag.
             zp90sim::tsSimMisbehaviour m;
             m.fail_download = true;
             return m;
         }(),
         "Error: Flash verify failed at sector 12"},
        {"acknowledgements withheld",
         [] {
             zp90sim::tsSimMisbehaviour m;
             m.withhold_acks = true;
             return m;
         }(),
         "Error: No response from the ZP90."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        start_sim();
        open_window();
        // The misbehaviour is set before the download starts, so the first block already meets it.
        sim->set_misbehaviour(c.m);
        const QString path = write_file("fw.rbn", upgrade_file(3000));
        tcMaintenanceActions* m = window->maintenance();
        m->set_file_chooser([&] { return path; });
        tcModalWatcher watch;
        // Times the whole run, from the dialog to the Download Error box.
        QElapsedTimer t;
        t.start();
        m->slot_swup_dlg();
        ASSERT_TRUE(watch.saw("Download Error"));
        EXPECT_EQ(watch.text_of("Download Error"), c.text);
        EXPECT_FALSE(watch.saw("Download Success"));
        // Nothing counts as downloaded, even in the withheld case where one block reached the
        // simulator.
        EXPECT_EQ(sim->download_bytes(), 0u);
        if (c.m.withhold_acks) {
            // Ten ticks of 50 ms without an answer, and only the first block went.
            EXPECT_GE(t.elapsed(), 450);
            EXPECT_EQ(sim->frames_received(tcIddApGui::DOWNLOAD_DATA_MSG), 1u);
        }
        // Each case tears down its window, then stops and releases its simulator, so the next
        // case's start_sim begins fresh.
        window.reset();
        sim->stop();
        sim.reset();
    }
}

// Files refused before anything is sent, each with its message.
TEST_F(MaintenanceWindow, RefusedFilesSendNothing) {
    start_sim();
    open_window();
    // The header uses bare "\n" line ends. It still passes the header checks, so these cases reach
    // the later checks.
    const QByteArray good_head = "KESTRAVINE ZP90 UPGRADE\nENDHEADER\n";
    // A sparse file one byte larger than 65535 blocks of 1024 bytes.
    const QString huge = sandbox.work() + "/huge.rbn";
    {
        QFile f(huge);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(good_head);
        // Only the file size matters to the size check: MAX_IMAGE_BYTES + 1 = 67107841, one byte
        // above 65535 × 1024 = 67107840.
        ASSERT_TRUE(f.resize(qint64(tcFirmware::MAX_IMAGE_BYTES) + 1));
    }
    struct {
        const char* name;
        QString path;
        const char* title;
        QString text;
    } cases[] = {
        {"missing file", sandbox.work() + "/none.rbn", "Error", "File open failed"},
        {"no ENDHEADER", write_file("a.rbn", "KESTRAVINE ZP90 UPGRADE\nAPVER:1\n"), "Error",
         "This does not appear to be an ZP90 file."},
        {"empty file", write_file("b.rbn", ""), "Error", "This does not appear to be an ZP90 file."},
        {"wrong signature", write_file("c.rbn", "TELMAX SKYLOOM ZAR UPGRADE\nENDHEADER\nxx"), "Error",
         "This does not appear to be an ZP90 file!\n\nSignature wanted: KESTRAVINE ZP90 UPGRADE\n"
         "Signature found: TELMAX SKYLOOM ZAR UPGRADE"},
        {"nothing after the header", write_file("d.rbn", good_head), "Error",
         "This ZP90 file holds no firmware image after its header; nothing was sent."},
        {"more than 65535 blocks", huge, "Error",
         "The file is too large to send: it holds 67107841 bytes, and at most 65535 blocks of 1024 bytes "
         "(67107840 bytes) can be sent."},
    };
    // One maintenance object serves every case, and each case gets its own watcher.
    tcMaintenanceActions* m = window->maintenance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        tcModalWatcher watch;
        m->set_file_chooser([&] { return c.path; });
        m->slot_swup_dlg();
        // Exactly one box means the refusal came before any Verify Download question.
        ASSERT_EQ(watch.boxes.size(), 1u);
        EXPECT_EQ(watch.boxes[0].title, c.title);
        EXPECT_EQ(watch.boxes[0].text, c.text);
    }
    // Answering No to the confirmation sends nothing either.
    const QString ok = write_file("ok.rbn", good_head + "IMAGE");
    m->set_file_chooser([&] { return ok; });
    tcModalWatcher no;
    no.answer_yes = false;
    m->slot_swup_dlg();
    // The only box is the confirmation itself; the answer No ends the action there.
    ASSERT_EQ(no.boxes.size(), 1u);
    EXPECT_EQ(no.boxes[0].title, "Verify Download");
    // No file chosen: nothing at all.
    m->set_file_chooser([] { return QString(); });
    tcModalWatcher none;
    m->slot_swup_dlg();
    EXPECT_TRUE(none.boxes.empty());

    // The wait gives any frame already sent time to be counted before the check that none arrived.
    QTest::qWait(100);
    EXPECT_EQ(sim->frames_received(tcIddApGui::DOWNLOAD_DATA_MSG), 0u);
}

TEST_F(MaintenanceWindow, RebootTakesTheProcessorDownAndTheWindowComesBack) {
    start_sim();
    open_window();
    // The processor reports that it accepts a remote reboot.
    ASSERT_TRUE(wait_for([&] { return window->reboot_action()->isEnabled(); }));
    tcModalWatcher watch;
    QString text, title;
    watch.on_dialog = [&](QDialog* d) {
        if (auto* r = qobject_cast<tcDeviceRebootDlg*>(d)) {
            text = r->text();
            title = r->windowTitle();
            QTest::mouseClick(r->yes_button(), Qt::LeftButton);
        }
    };
    // Triggering runs the modal dialog to its end, so title and text are already captured when it
    // returns.
    window->reboot_action()->trigger();
    EXPECT_EQ(title, "Reboot Device");
    EXPECT_EQ(text, "Warning!! Rebooting causes the processor to go off the air for several seconds.\n\n"
                    "Are you sure you want to reboot the processor?");
    ASSERT_TRUE(sim->wait_frames_received(tcIddApGui::REBOOT_MSG, 1, 5000));
    // Offline is awaited before Online. Waiting for Online alone would pass at once on the
    // connection that existed before the reboot.
    ASSERT_TRUE(wait_for([&] { return window->connection_status() == "Offline"; }));
    ASSERT_TRUE(wait_for([&] { return window->connection_status() == "Online"; }));
    // The processor reports reboot support again in its own order after the
    // login.
    EXPECT_TRUE(wait_for([&] { return window->reboot_action()->isEnabled(); }));
}

TEST_F(MaintenanceWindow, RebootAnsweredNoSendsNothing) {
    start_sim();
    open_window();
    tcModalWatcher watch;
    watch.on_dialog = [&](QDialog* d) {
        // Clicking No closes the dialog without a reboot message.
        if (auto* r = qobject_cast<tcDeviceRebootDlg*>(d)) QTest::mouseClick(r->no_button(), Qt::LeftButton);
    };
    window->maintenance()->slot_reboot_dlg();
    // The wait gives a stray reboot frame time to arrive before the count is read.
    QTest::qWait(200);
    EXPECT_EQ(sim->frames_received(tcIddApGui::REBOOT_MSG), 0u);
    EXPECT_EQ(window->connection_state(), teConnState::ONLINE);
}

TEST_F(MaintenanceWindow, VersionDialogAsksAndShowsTheProcessorsVersions) {
    start_sim();
    open_window();
    // The window sits at the screen origin, so the dialog position check covers the worst corner.
    window->move(0, 0);
    window->show();
    // Version requests sent before this point, such as at login, are the baseline for the one the
    // dialog must add.
    const uint64_t asked = sim->frames_received(tcIddApGui::VERSION_REQUEST_MSG);
    tcModalWatcher watch;
    QStringList lines;
    QPoint pos;
    QString title;
    watch.on_dialog = [&](QDialog* d) {
        auto* v = qobject_cast<tcDeviceVersionDlg*>(d);
        if (!v) return;
        // QStringList::value(1) yields an empty string while there are fewer than two lines. The
        // dialog is accepted only once its second line holds the version.
        if (v->lines().value(1).startsWith("Version:")) {
            lines = v->lines();
            pos = v->pos();
            title = v->windowTitle();
            v->accept();
        }
    };
    window->maintenance()->slot_version_dlg();
    // The dialog may fill from the version stored at login before the
    // simulator's receive thread has counted the request.
    EXPECT_TRUE(wait_for([&] { return sim->frames_received(tcIddApGui::VERSION_REQUEST_MSG) == asked + 1; }));
    EXPECT_EQ(title, "Processor Version");
    EXPECT_EQ(lines, QStringList({"Gui Version: 1.2.19", "Version: 1.2.19", "ZP90 Simulator",
                                  "Bootloader: 2.3 - 5A9001 - BEEF", "DSP 4.07 FPGA 2.11", "SGMAP 0012",
                                  "MAC Address: 00:1B:5C:90:00:01"}));
    // Kept clear of the screen's corner even over a window at the origin.
    EXPECT_GE(pos.x(), 50);
    EXPECT_GE(pos.y(), 50);
}
