// tcFileDownloader: the progress dialog of a firmware download. It sends an
// image to the processor in fixed-size blocks, one at a time, each sent
// when the processor has acknowledged the one before; then it waits while
// the processor writes the image to flash. A block that is not acknowledged
// in time, a flash that does not end in time and an error reported by the
// processor end the download with "Download Error".
//
// The processor's status reaches the dialog through the process-wide
// downloader slot (tcFirmware::set_listener), which the dialog fills when
// it is built and empties when it closes or goes. report() runs on the
// link's receive thread and only stores the text and raises queued signals;
// everything else runs on the GUI thread.
#pragma once

#include "link/tcFirmwareFile.h"

#include <QDialog>
#include <QString>
#include <QTimer>
#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>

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
    bool flash_phase() const { return m_flash_phase; }
    int current_block() const { return m_block.load(); }
    int block_count() const { return m_count.load(); }
    uint64_t total_size() const { return m_total; }
    QPushButton* cancel_button() const { return m_cancel; }

    void done(int result) override;
    // Ignored while the processor writes its flash (Escape or closing the
    // window would otherwise hide the outcome); the time-out still ends it.
    void reject() override;

signals:
    void sig_downloader_status(int status);
    void sig_downloader_progress(int block, int count);
    void sig_downloader_ack(int block, int count);

public slots:
    void slot_downloader_status(int status);
    void slot_downloader_progress(int block, int count);
    void slot_downloader_ack(int block, int count);
    void slot_timer();

private:
    void send_block();
    void fail(const QString& text);
    QString with_device(const QString& text) const;
    void set_status_text(const QString& text);
    QString status_text() const;

    tsDownloadSettings m_settings;
    tcFirmware::tcImageSource m_source;
    size_t m_block_size = tcFirmware::BLOCK_SIZE;
    uint64_t m_total = 0;
    uint64_t m_offset = 0;
    // Read by report() on the receive thread.
    std::atomic<int> m_count{0};
    std::atomic<int> m_block{0};
    bool m_flash_phase = false;
    bool m_finished = false;
    int m_block_left = 0;
    int m_flash_left = 0;

    mutable std::mutex m_text_lock;
    QString m_status_text;

    QTimer m_timer;
    QProgressBar* m_bar = nullptr;
    QLabel* m_label = nullptr;
    QPushButton* m_cancel = nullptr;
};
