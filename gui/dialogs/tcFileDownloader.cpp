#include "dialogs/tcFileDownloader.h"

#include "link/tcIddApLayout.h"

#include <QApplication>
#include <QIcon>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

tcFileDownloader::tcFileDownloader(QWidget* parent, const tsDownloadSettings& settings)
    : QDialog(parent), m_settings(settings) {
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint & ~Qt::WindowSystemMenuHint);
    setWindowIcon(QApplication::windowIcon());
    setWindowTitle(QStringLiteral("Download"));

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

    const auto q = Qt::QueuedConnection;
    connect(this, &tcFileDownloader::sig_downloader_status, this, &tcFileDownloader::slot_downloader_status, q);
    connect(this, &tcFileDownloader::sig_downloader_progress, this, &tcFileDownloader::slot_downloader_progress, q);
    connect(this, &tcFileDownloader::sig_downloader_ack, this, &tcFileDownloader::slot_downloader_ack, q);
    connect(&m_timer, &QTimer::timeout, this, &tcFileDownloader::slot_timer);
    m_timer.start(m_settings.tick_ms > 0 ? m_settings.tick_ms : 1000);

    m_block_left = m_settings.block_timeout;
    m_flash_left = m_settings.flash_timeout;

    if (m_settings.block_size < 1 || m_settings.block_size > int(tcFirmware::BLOCK_SIZE)) {
        fail(QStringLiteral("Invalid block size"));
        return;
    }
    m_block_size = static_cast<size_t>(m_settings.block_size);
    if (m_settings.from_file)
        m_source.set_file(m_settings.path.toStdString());
    else
        m_source.set_memory(m_settings.buffer, m_settings.buffer_size);
    switch (m_source.open()) {
    case tcFirmware::tcImageSource::OPEN_INVALID: fail(QStringLiteral("Invalid buffer")); return;
    case tcFirmware::tcImageSource::OPEN_FAILED: fail(QStringLiteral("File open failed")); return;
    default: break;
    }
    m_total = m_source.size();
    // Block numbers and counts are 16-bit: a larger image would wrap the
    // count, and an empty one would send nothing and wait in vain.
    const std::string problem = tcFirmware::size_problem(m_total, m_block_size);
    if (!problem.empty()) {
        fail(QString::fromStdString(problem));
        return;
    }
    m_count = static_cast<int>(tcFirmware::block_count(m_total, m_block_size));
    tcFirmware::set_listener(this);
    send_block();
}

tcFileDownloader::~tcFileDownloader() {
    if (tcFirmware::listener() == this) tcFirmware::set_listener(nullptr);
}

void tcFileDownloader::done(int result) {
    m_finished = true;
    m_timer.stop();
    if (tcFirmware::listener() == this) tcFirmware::set_listener(nullptr);
    QDialog::done(result);
}

void tcFileDownloader::reject() {
    if (m_flash_phase && !m_finished) return;
    QDialog::reject();
}

QString tcFileDownloader::with_device(const QString& text) const {
    return QString(text).replace(QLatin1String("%s"), m_settings.device);
}

void tcFileDownloader::set_status_text(const QString& text) {
    std::lock_guard<std::mutex> g(m_text_lock);
    m_status_text = text;
}

QString tcFileDownloader::status_text() const {
    std::lock_guard<std::mutex> g(m_text_lock);
    return m_status_text;
}

int tcFileDownloader::progress() const { return m_bar->value(); }
QString tcFileDownloader::label_text() const { return m_label->text(); }

void tcFileDownloader::fail(const QString& text) {
    set_status_text(text);
    emit sig_downloader_status(3);
}

void tcFileDownloader::send_block() {
    uint8_t bytes[tcFirmware::BLOCK_SIZE] = {};
    const long n = m_source.read(m_offset, bytes, m_block_size);
    if (n <= 0) {
        fail(QStringLiteral("File read failed"));
        return;
    }
    m_offset += static_cast<uint64_t>(n);
    const int block = m_block.load() + 1;
    m_block = block;
    if (m_settings.send_block)
        m_settings.send_block(static_cast<uint16_t>(block), static_cast<uint16_t>(m_count.load()),
                              static_cast<uint16_t>(n), bytes);
}

void tcFileDownloader::report(uint16_t block, uint16_t count, int kind, const std::string& text) {
    const bool current = block == m_block.load() && count == m_count.load();
    switch (kind) {
    case tcIddApGui::DOWNLOAD_ACK:
        if (current) {
            emit sig_downloader_progress(block, count);
            emit sig_downloader_ack(block, count);
        }
        break;
    case tcIddApGui::DOWNLOAD_DONE:
        if (current) emit sig_downloader_status(tcIddApGui::DOWNLOAD_DONE);
        break;
    case tcIddApGui::DOWNLOAD_TEXT:
    case tcIddApGui::DOWNLOAD_ERROR:
        set_status_text(QString::fromStdString(text));
        emit sig_downloader_status(kind);
        break;
    case tcIddApGui::DOWNLOAD_PROGRESS:
        set_status_text(QString::fromStdString(text));
        emit sig_downloader_progress(block, count);
        emit sig_downloader_status(tcIddApGui::DOWNLOAD_TEXT);
        break;
    default: break;
    }
}

void tcFileDownloader::slot_downloader_ack(int block, int count) {
    if (m_finished || m_flash_phase || block != m_block.load() || count != m_count.load()) return;
    if (block < count) {
        m_block_left = m_settings.block_timeout;
        send_block();
        return;
    }
    const QString flash = with_device(m_settings.flash_text);
    if (!flash.isEmpty()) m_label->setText(flash);
    m_flash_left = m_settings.flash_timeout;
    m_flash_phase = true;
    m_cancel->setEnabled(false);
}

void tcFileDownloader::slot_downloader_progress(int block, int count) {
    if (m_finished) return;
    const int percent = count > 0 ? static_cast<int>(int64_t(block) * 100 / count) : 0;
    m_bar->setValue(qBound(0, percent, 100));
}

void tcFileDownloader::slot_downloader_status(int status) {
    if (m_finished) return;
    switch (status) {
    case tcIddApGui::DOWNLOAD_DONE: {
        m_cancel->setEnabled(false);
        m_timer.stop();
        m_finished = true;
        const QString text = with_device(m_settings.success_text);
        if (!text.isEmpty()) QMessageBox::information(this, QStringLiteral("Download Success"), text);
        accept();
        break;
    }
    case tcIddApGui::DOWNLOAD_TEXT: m_label->setText(status_text()); break;
    case tcIddApGui::DOWNLOAD_ERROR:
        m_cancel->setEnabled(false);
        m_timer.stop();
        m_finished = true;
        // No further reports once the download has failed.
        if (tcFirmware::listener() == this) tcFirmware::set_listener(nullptr);
        QMessageBox::critical(this, QStringLiteral("Download Error"), QStringLiteral("Error: ") + status_text());
        reject();
        break;
    default: break;
    }
}

void tcFileDownloader::slot_timer() {
    if (m_finished) return;
    int& left = m_flash_phase ? m_flash_left : m_block_left;
    if (left <= 0) return;
    if (--left > 0) return;
    fail(with_device(m_flash_phase ? m_settings.after_flash_text : m_settings.no_response_text));
}
