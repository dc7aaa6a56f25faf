/*
 * Runs a firmware download as a progress dialog. The constructor converts the tick-based settings
 * into a tcFirmware session, starts it, and passes each list of actions the session returns to
 * carry_out. From then on two inputs drive the session: processor statuses, which report()
 * re-queues from the receive thread onto the GUI thread, and timer ticks, each of which tells the
 * session that m_tick_ms has passed. carry_out turns the actions into block sends, progress and
 * label updates, the flash phase that locks Cancel, and a final DONE or FAILED. m_finished, set by
 * that final action or by done(), keeps later statuses, ticks and actions away from the session.
 */
#include "dialogs/tcFileDownloader.h"
#include "dialogs/tcDialogTitles.h"

#include "link/tcIddApLayout.h"

#include <QApplication>
#include <QIcon>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A zero or negative tick length falls back to one second, so the timer never runs at 0 ms.
int tick_of(const tsDownloadSettings& s) { return s.tick_ms > 0 ? s.tick_ms : 1000; }

// The dialog counts its time-outs in ticks; the session in milliseconds.
tcFirmware::tsSessionSettings session_settings(const tsDownloadSettings& s) {
    tcFirmware::tsSessionSettings out;
    out.device = s.device.toStdString();
    // Block sizes below 1 become 0 instead of wrapping to a huge size_t in the cast.
    out.block_size = s.block_size >= 1 ? static_cast<size_t>(s.block_size) : 0;
    // Example: a block_timeout of 10 with a tick_ms of 1000 gives 10000 ms; with a 20 ms test tick
    // it gives 200 ms.
    out.block_timeout_ms = s.block_timeout * tick_of(s);
    out.flash_timeout_ms = s.flash_timeout * tick_of(s);
    out.no_response_text = s.no_response_text.toStdString();
    out.after_flash_text = s.after_flash_text.toStdString();
    out.success_text = s.success_text.toStdString();
    out.flash_text = s.flash_text.toStdString();
    return out;
}

tcFirmware::tcImageSource image_source(const tsDownloadSettings& s) {
    tcFirmware::tcImageSource source;
    // The memory source is handed the caller's pointer, which the caller must keep alive for the
    // whole download.
    if (s.from_file)
        source.set_file(s.path.toStdString());
    else
        source.set_memory(s.buffer, s.buffer_size);
    return source;
}

} // namespace

tcFileDownloader::tcFileDownloader(QWidget* parent, const tsDownloadSettings& settings)
    : QDialog(parent), m_settings(settings), m_tick_ms(tick_of(settings)),
      m_session(session_settings(settings), image_source(settings)) {
    // Removing the help and system-menu hints leaves Cancel and Escape, both routed through
    // reject(), as the user's ways out.
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint & ~Qt::WindowSystemMenuHint);
    setWindowIcon(QApplication::windowIcon());
    setWindowTitle(QLatin1String(dialog_title::FIRMWARE_UPDATE));

    m_label = new QLabel(QStringLiteral("Down Loading..."), this);
    m_label->setMinimumWidth(320);
    m_label->setWordWrap(true);
    m_bar = new QProgressBar(this);
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_cancel = new QPushButton(QStringLiteral("Cancel"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_label);
    layout->addWidget(m_bar);
    layout->addLayout(buttons);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    // Queued on purpose: a status emitted on the receive thread is handled on the GUI thread,
    // where widgets and the session may be touched.
    connect(this, &tcFileDownloader::sig_downloader_status, this, &tcFileDownloader::slot_downloader_status,
            Qt::QueuedConnection);
    connect(&m_timer, &QTimer::timeout, this, &tcFileDownloader::slot_timer);
    // The timer is started before the session, so the first block's time-out is counted from the
    // start.
    m_timer.start(m_tick_ms);

    const tcFirmware::tcDownloadActions first = m_session.start();
    if (m_session.finished()) {
        // A problem with the settings or the image shows once the dialog runs.
        QMetaObject::invokeMethod(
            this, [this, first] { carry_out(first); }, Qt::QueuedConnection);
        return;
    }
    // The listener is installed before the first block goes out, so an immediate acknowledgement
    // already finds this dialog.
    tcFirmware::set_listener(this);
    carry_out(first);
}

tcFileDownloader::~tcFileDownloader() {
    // The slot is cleared only while it still points here, so a newer dialog that has taken it
    // over keeps it.
    if (tcFirmware::listener() == this) tcFirmware::set_listener(nullptr);
}

void tcFileDownloader::done(int result) {
    // Setting m_finished first means that statuses and ticks already queued when the dialog closes
    // are ignored.
    m_finished = true;
    m_timer.stop();
    if (tcFirmware::listener() == this) tcFirmware::set_listener(nullptr);
    QDialog::done(result);
}

void tcFileDownloader::reject() {
    // When a FAILED action ends the flash phase, carry_out sets m_finished before it calls
    // reject(), so that reject goes through.
    if (m_flash_phase && !m_finished) return;
    QDialog::reject();
}

int tcFileDownloader::progress() const { return m_bar->value(); }
QString tcFileDownloader::label_text() const { return m_label->text(); }

void tcFileDownloader::report(uint16_t block, uint16_t count, int kind, const std::string& text) {
    // Only converts and emits; widgets and the session are not touched on this thread.
    emit sig_downloader_status(block, count, kind, QString::fromStdString(text));
}

void tcFileDownloader::slot_downloader_status(int block, int count, int kind, const QString& text) {
    if (m_finished) return;
    carry_out(m_session.status(static_cast<uint16_t>(block), static_cast<uint16_t>(count), kind, text.toStdString()));
}

void tcFileDownloader::slot_timer() {
    // Each tick advances the session's clocks by one tick length.
    if (!m_finished) carry_out(m_session.elapsed(m_tick_ms));
}

void tcFileDownloader::carry_out(const tcFirmware::tcDownloadActions& actions) {
    using tcFirmware::teDownloadAction;
    for (const tcFirmware::tsDownloadAction& a : actions) {
        // Checked before each action, so nothing runs once the dialog has ended.
        if (m_finished) return;
        const QString text = QString::fromStdString(a.text);
        switch (a.kind) {
        case teDownloadAction::SEND:
            // A block that does not go out is not acknowledged: the block
            // time-out ends the download.
            if (m_settings.send_block) m_settings.send_block(a.block, a.count, a.length, a.data.data());
            break;
        case teDownloadAction::PROGRESS:
            // Example: block 3 of 12 gives 3*100/12 = 25; a block above the count is clamped to
            // 100, and a zero count shows 0.
            m_bar->setValue(a.count > 0 ? qBound(0, static_cast<int>(int64_t(a.block) * 100 / a.count), 100) : 0);
            break;
        case teDownloadAction::TEXT: m_label->setText(text); break;
        case teDownloadAction::FLASH:
            if (!text.isEmpty()) m_label->setText(text);
            // From here Cancel is disabled and reject() is ignored; only the session's flash
            // time-out or its final action can end the dialog.
            m_flash_phase = true;
            m_cancel->setEnabled(false);
            break;
        case teDownloadAction::DONE:
        case teDownloadAction::FAILED: {
            const bool ok = a.kind == teDownloadAction::DONE;
            m_cancel->setEnabled(false);
            m_timer.stop();
            // Set before the message box because its nested event loop still delivers queued
            // statuses; with the flag set they are dropped.
            m_finished = true;
            // No further reports once the download has ended.
            if (tcFirmware::listener() == this) tcFirmware::set_listener(nullptr);
            if (ok) {
                // An empty success text skips the box, but the dialog is still accepted.
                if (!text.isEmpty()) QMessageBox::information(this, QStringLiteral("Download Success"), text);
                accept();
            } else {
                QMessageBox::critical(this, QStringLiteral("Download Error"), QStringLiteral("Error: ") + text);
                reject();
            }
            // Any actions left in the list are dropped once the download has ended.
            return;
        }
        }
    }
}
