// tcFileDownloader: the progress dialog of a firmware download. It sends an
// image to the processor in fixed-size blocks, one at a time, each sent
// when the processor has acknowledged the one before; then it waits while
// the processor writes the image to flash. A block that is not acknowledged
// in time, a flash that does not end in time and an error reported by the
// processor end the download with "Download Error".
//
// The download itself is a tcFirmware::tcDownloadSession; the dialog feeds
// it the processor's statuses and its timer's ticks, and shows what it
// returns. The processor's status reaches the dialog through the
// process-wide downloader slot (tcFirmware::set_listener), which the dialog
// fills when it is built and empties when it closes or goes. report() runs
// on the link's receive thread and only raises a queued signal; everything
// else runs on the GUI thread.
#pragma once

#include "link/tcFirmwareFile.h"
#include "link/tcFirmwareSession.h"

#include <QDialog>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;

// One download's settings. The texts take the device name for "%s".
struct tsDownloadSettings {
    // Sends one block: (block number from 1, block count, data length,
    // data). Returns 0 when it went out.
    using tfBlockSender = std::function<int(uint16_t, uint16_t, uint16_t, const uint8_t*)>;

    bool from_file = true;
    QString path;
    const uint8_t* buffer = nullptr; // when not from a file; kept alive by the caller
    size_t buffer_size = 0;
    QString device = QStringLiteral("device");
    int block_size = 1024;   // 1 to 1024
    int block_timeout = 10;  // ticks without an acknowledgement
    int flash_timeout = 120; // ticks of flashing without completion
    int tick_ms = 1000;      // length of a tick; tests shorten it
    QString no_response_text = QStringLiteral("No response from the %s.");
    QString after_flash_text =
        QStringLiteral("No response from the %s after Flash re-progam began.\n\nThis could be a serious problem.\n");
    QString success_text = QStringLiteral("Reboot the %s for the changes to take effect.");
    QString flash_text = QStringLiteral("Writing %s Image To Flash ROM...\nThis may take several seconds.");
    tfBlockSender send_block;
};

class tcFileDownloader : public QDialog, public tcFirmware::tcStatusListener {
    Q_OBJECT
public:
    // Builds the dialog, installs it as the process-wide downloader and
    // sends the first block. Problems found here (no source, a file that
    // cannot be opened, an empty or too large image) end the download with
    // "Download Error" once the dialog runs.
    tcFileDownloader(QWidget* parent, const tsDownloadSettings& settings);
    ~tcFileDownloader() override;

    // DOWNLOAD_STATUS_MSG of the processor (receive thread).
    void report(uint16_t block, uint16_t count, int kind, const std::string& text) override;

    // For the window's checks and for tests.
    int progress() const;
    QString label_text() const;
    // The last block was acknowledged (and stays so once the download ended).
    bool flash_phase() const { return m_flash_phase; }
    int block_count() const { return m_session.block_count(); }
    QPushButton* cancel_button() const { return m_cancel; }

    void done(int result) override;
    // Ignored while the processor writes its flash (Escape or closing the
    // window would otherwise hide the outcome); the time-out still ends it.
    void reject() override;

signals:
    void sig_downloader_status(int block, int count, int kind, const QString& text);

public slots:
    void slot_downloader_status(int block, int count, int kind, const QString& text);
    void slot_timer();

private:
    void carry_out(const tcFirmware::tcDownloadActions& actions);

    tsDownloadSettings m_settings;
    int m_tick_ms = 1000;
    tcFirmware::tcDownloadSession m_session;
    bool m_flash_phase = false;
    bool m_finished = false;

    QTimer m_timer;
    QProgressBar* m_bar = nullptr;
    QLabel* m_label = nullptr;
    QPushButton* m_cancel = nullptr;
};
