// Firmware upgrade files (".rbn"): the text header that names the image and
// its versions, the signature check, the image source that hands out the
// fixed-size blocks sent to the processor, and the process-wide hand-off
// of the processor's download status to the one downloader that runs.
//
// An upgrade file is a text header of lines ending with the line
// "ENDHEADER", then the image. The whole file, header included, is what is
// sent. No Qt here: the command-line client uses these as well.
#pragma once

#include "link/tcIddApRx.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace tcFirmware {

// Bytes of image per DOWNLOAD_DATA_MSG.
constexpr size_t BLOCK_SIZE = 1024;
// Block numbers and counts travel as 16-bit values.
constexpr size_t MAX_BLOCKS = 65535;
constexpr uint64_t MAX_IMAGE_BYTES = uint64_t(MAX_BLOCKS) * BLOCK_SIZE;
// Header lines are matched on their first MAX_LINE bytes; the rest of a
// longer line is skipped.
constexpr size_t MAX_LINE = 4096;

// The signature the upgrade command asks for, named in its messages.
extern const char* const WANTED_SIGNATURE;

// What the header says. Every version starts as "???".
struct tsHeader {
    std::string build_date = "???";
    std::string dsp_version = "???";
    std::string fpga_version = "???";
    std::string sgmap_version = "???";
    std::string ap_version = "???";
    std::string signature;     // the whole signature line, "" when none
    bool ended = false;        // the line "ENDHEADER" was read
    uint64_t header_bytes = 0; // bytes up to and including the ENDHEADER line
};

// Reads header lines one at a time: the line ends at '\n' (removed) and
// every '\r' is dropped. Feed lines until done() holds.
class tcHeaderReader {
public:
    // One line without its '\n'. Returns true once "ENDHEADER" was read;
    // later lines change nothing.
    bool feed_line(const std::string& line);
    bool done() const { return m_header.ended; }
    const tsHeader& header() const { return m_header; }
    tsHeader& header() { return m_header; }

private:
    tsHeader m_header;
};

// Reads the header from the bytes of a file (or its first part). Returns 0
// when "ENDHEADER" was found (header_bytes then counts its bytes), -1 when
// the bytes end first. Never reads past size.
int read_header(const uint8_t* data, size_t size, tsHeader& out);

// Reads the header of the file at path. 0 when "ENDHEADER" was found; -1
// when the bytes end first; -2 when the file cannot be opened.
int read_header_file(const std::string& path, tsHeader& out);

// True for the signatures of a ZP90 upgrade (exact match).
bool signature_accepted(const std::string& signature);

// The question shown before a download: signature, versions, build date.
std::string confirmation_text(const tsHeader& header);
// The refusal of a file with another signature.
std::string wrong_signature_text(const std::string& found);

// Number of blocks for an image of total bytes (rounded up); 0 for an
// empty image and for one larger than MAX_IMAGE_BYTES.
size_t block_count(uint64_t total, size_t block_size = BLOCK_SIZE);

// Why an image of total bytes cannot be sent, or "" when it can.
std::string size_problem(uint64_t total, size_t block_size = BLOCK_SIZE);

// The image a download sends: a file, read anew for every block (opened
// read-only, binary), or a buffer the caller keeps alive.
class tcImageSource {
public:
    // Result of open().
    enum teOpen { OPEN_OK = 0, OPEN_INVALID = -1, OPEN_FAILED = -2 };

    void set_file(const std::string& path);
    void set_memory(const uint8_t* data, size_t size);

    // Finds the image's size: OPEN_INVALID when neither a file nor a buffer
    // was given, OPEN_FAILED when the file cannot be opened.
    int open();
    uint64_t size() const { return m_size; }

    // Copies up to max bytes at offset into out; returns the count read
    // (0 at the end), or -1 when the file cannot be read.
    long read(uint64_t offset, uint8_t* out, size_t max) const;

private:
    bool m_is_file = false;
    std::string m_path;
    const uint8_t* m_data = nullptr;
    uint64_t m_size = 0;
};

// The bytes of block number n (counted from 1) of an image of total bytes:
// offset and length of its data. -1 for a block number outside the image.
int block_span(uint64_t total, size_t n, uint64_t& offset, size_t& length, size_t block_size = BLOCK_SIZE);

// ---- hand-off of DOWNLOAD_STATUS_MSG ------------------------------------

// What a running downloader hears from the processor. report() runs on the
// link's receive thread: it only stores and raises, never waits long.
class tcStatusListener {
public:
    virtual ~tcStatusListener() = default;
    virtual void report(uint16_t block, uint16_t count, int kind, const std::string& text) = 0;
};

// Installs the one downloader (null removes it). Removing waits for a
// report in progress, so once it returns the old listener is not called
// again and may be destroyed.
void set_listener(tcStatusListener* listener);
tcStatusListener* listener();

// Passes a received status to the installed downloader; false when none.
bool deliver_status(const tcIddApGui::tsDownloadStatus& status);

} // namespace tcFirmware
