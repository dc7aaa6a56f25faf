/*
 * Parses the text header of an upgrade file line by line, checks its signature, divides the image
 * into fixed-size blocks and reads those blocks from a file or a buffer, and passes download
 * statuses to a single listener registered for the whole process. read_header and read_header_file
 * cut bytes into lines with tcLineCut and feed them to tcHeaderReader until it sees ENDHEADER.
 * block_count and block_span then map the image onto numbered blocks, which tcImageSource reads.
 * The listener pointer is shared between threads and guarded by one mutex.
 */
#include "link/tcFirmwareFile.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace tcFirmware {

const char* const WANTED_SIGNATURE = "KESTRAVINE ZP90 UPGRADE";

namespace {

const char* const k_accepted[] = {
    "KESTRAVINE ZP90 UPGRADE",
    "TELMAX ZP90 UPGRADE",
    "KESTRAVINE SGMAP UPGRADE",
};

// The line without the first occurrence of key.
std::string without(const std::string& line, size_t at, const char* key) {
    std::string v = line;
    v.erase(at, std::strlen(key));
    return v;
}

// Matches key anywhere in the line, not only at its start, and stores the line with that key
// removed: "APVER:1.2" gives "1.2".
bool take(const std::string& line, const char* key, std::string& field) {
    const size_t at = line.find(key);
    if (at == std::string::npos) return false;
    field = without(line, at, key);
    return true;
}

// Collects one line, dropping '\r' and keeping at most MAX_LINE bytes.
class tcLineCut {
public:
    void add(uint8_t c) {
        if (c == '\r') return;
        // Bytes past MAX_LINE are dropped while the line runs on, so an overlong line still ends
        // at its '\n'.
        if (m_line.size() < MAX_LINE) m_line.push_back(static_cast<char>(c));
    }
    std::string take_line() {
        std::string l;
        l.swap(m_line);
        return l;
    }

private:
    std::string m_line;
};

std::mutex g_listener_lock;
tcStatusListener* g_listener = nullptr;

} // namespace

bool tcHeaderReader::feed_line(const std::string& line) {
    if (m_header.ended) return true;
    tsHeader& h = m_header;
    // "ADSPVER:" is tried before "DSPVER:", which it contains, so that its
    // value does not keep the leading 'A'.
    if (take(line, "BUILD:", h.build_date)) return false;
    if (take(line, "ADSPVER:", h.dsp_version)) return false;
    if (take(line, "DSPVER:", h.dsp_version)) return false;
    if (take(line, "MCSVER:", h.fpga_version)) return false;
    // SGMAPVER: is tried before APVER:, which it contains, so that a SGMAP version is not taken as
    // the AP version.
    if (take(line, "SGMAPVER:", h.sgmap_version)) return false;
    if (take(line, "APVER:", h.ap_version)) return false;
    const bool maker = line.find("TELMAX ") != std::string::npos || line.find("KESTRAVINE ") != std::string::npos;
    // A later signature line replaces an earlier one.
    if (maker && line.find(" UPGRADE") != std::string::npos) {
        h.signature = line;
        return false;
    }
    if (line == "ENDHEADER") h.ended = true;
    return h.ended;
}

int read_header(const uint8_t* data, size_t size, tsHeader& out) {
    tcHeaderReader reader;
    tcLineCut cut;
    size_t i = 0;
    bool pending = false; // a line has started but not ended
    // Stopping as soon as the reader is done leaves i just past the '\n' of the ENDHEADER line,
    // and that count becomes header_bytes.
    while (i < size && !reader.done()) {
        const uint8_t c = data[i++];
        if (c == '\n') {
            reader.feed_line(cut.take_line());
            pending = false;
        } else {
            cut.add(c);
            pending = true;
        }
    }
    // A last line without '\n' still counts.
    if (!reader.done() && pending) reader.feed_line(cut.take_line());
    out = reader.header();
    if (!out.ended) return -1;
    // When ENDHEADER is the last line and has no '\n', i equals size.
    out.header_bytes = i;
    return 0;
}

int read_header_file(const std::string& path, tsHeader& out) {
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return -2;
    tcHeaderReader reader;
    tcLineCut cut;
    uint64_t consumed = 0;
    bool pending = false;
    int c;
    // Cuts lines the same way as read_header, but takes one byte at a time from the file, so only
    // the header is read.
    while (!reader.done() && (c = std::getc(f)) != EOF) {
        ++consumed;
        if (c == '\n') {
            reader.feed_line(cut.take_line());
            pending = false;
        } else {
            cut.add(static_cast<uint8_t>(c));
            pending = true;
        }
    }
    std::fclose(f);
    if (!reader.done() && pending) reader.feed_line(cut.take_line());
    out = reader.header();
    if (!out.ended) return -1;
    out.header_bytes = consumed;
    return 0;
}

bool signature_accepted(const std::string& signature) {
    return std::any_of(std::begin(k_accepted), std::end(k_accepted), [&](const char* s) { return signature == s; });
}

std::string confirmation_text(const tsHeader& h) {
    std::string t = h.signature;
    // A header that names a SGMAP version gets the short form; otherwise the AP, DSP and FPGA
    // versions are listed.
    if (h.sgmap_version != "???") {
        t += "\nSGMAP Version: " + h.sgmap_version;
    } else {
        t += "\nAP Version: " + h.ap_version;
        t += "\nDSP Version: " + h.dsp_version;
        t += "\nFPGA Version: " + h.fpga_version;
    }
    t += "\nBuild Date: " + h.build_date;
    return t;
}

std::string wrong_signature_text(const std::string& found) {
    return std::string("This does not appear to be an ZP90 file!\n") + "\nSignature wanted: " + WANTED_SIGNATURE +
           "\nSignature found: " + found;
}

size_t block_count(uint64_t total, size_t block_size) {
    if (total == 0 || block_size == 0) return 0;
    // Rounds up: 2500 bytes in blocks of 1024 give (2500 + 1023) / 1024 = 3 blocks.
    const uint64_t n = (total + block_size - 1) / block_size;
    // A count above MAX_BLOCKS returns 0, the same as an empty image, so callers treat both as
    // unsendable.
    return n > MAX_BLOCKS ? 0 : static_cast<size_t>(n);
}

std::string size_problem(uint64_t total, size_t block_size) {
    if (total == 0) return "The file holds no firmware image: there is nothing to send.";
    // This is reached only for a non-empty image, so a zero count here means too many blocks.
    if (block_count(total, block_size) == 0) {
        return "The file is too large to send: it holds " + std::to_string(total) + " bytes, and at most " +
               std::to_string(MAX_BLOCKS) + " blocks of " + std::to_string(block_size) + " bytes (" +
               std::to_string(uint64_t(MAX_BLOCKS) * block_size) + " bytes) can be sent.";
    }
    return std::string();
}

int block_span(uint64_t total, size_t n, uint64_t& offset, size_t& length, size_t block_size) {
    const size_t count = block_count(total, block_size);
    if (n == 0 || n > count) return -1;
    // For 2500 bytes, block 3 starts at offset 2048 and holds min(1024, 452) = 452 bytes.
    offset = uint64_t(n - 1) * block_size;
    length = static_cast<size_t>(std::min<uint64_t>(block_size, total - offset));
    return 0;
}

// ---- image source ---------------------------------------------------------

void tcImageSource::set_file(const std::string& path) {
    m_is_file = true;
    m_path = path;
    m_data = nullptr;
    m_size = 0;
}

void tcImageSource::set_memory(const uint8_t* data, size_t size) {
    m_is_file = false;
    m_path.clear();
    m_data = data;
    m_size = data ? size : 0;
}

int tcImageSource::open() {
    // A buffer's size was already set by set_memory; here only its presence is checked.
    if (!m_is_file) return m_data ? OPEN_OK : OPEN_INVALID;
    std::FILE* f = std::fopen(m_path.c_str(), "rb");
    if (!f) return OPEN_FAILED;
    int result = OPEN_OK;
    // The file is measured by seeking to its end and is closed again; read() reopens it for each
    // block.
    if (std::fseek(f, 0, SEEK_END) != 0) result = OPEN_FAILED;
    const long end = result == OPEN_OK ? std::ftell(f) : -1;
    std::fclose(f);
    if (end < 0) return OPEN_FAILED;
    m_size = static_cast<uint64_t>(end);
    return OPEN_OK;
}

long tcImageSource::read(uint64_t offset, uint8_t* out, size_t max) const {
    // An offset at or past the end reads nothing and returns 0, not an error.
    if (offset >= m_size) return 0;
    const size_t want = static_cast<size_t>(std::min<uint64_t>(max, m_size - offset));
    if (!m_is_file) {
        if (!m_data) return -1;
        std::memcpy(out, m_data + offset, want);
        return static_cast<long>(want);
    }
    std::FILE* f = std::fopen(m_path.c_str(), "rb");
    if (!f) return -1;
    long got = -1;
    if (std::fseek(f, static_cast<long>(offset), SEEK_SET) == 0) {
        const size_t n = std::fread(out, 1, want, f);
        // A short read without a stream error, such as from a file that shrank, returns the
        // shorter count.
        if (n == want || !std::ferror(f)) got = static_cast<long>(n);
    }
    std::fclose(f);
    return got;
}

// ---- status hand-off --------------------------------------------------------

void set_listener(tcStatusListener* l) {
    std::lock_guard<std::mutex> g(g_listener_lock);
    g_listener = l;
}

tcStatusListener* listener() {
    std::lock_guard<std::mutex> g(g_listener_lock);
    return g_listener;
}

bool deliver_status(const tcIddApGui::tsDownloadStatus& st) {
    std::lock_guard<std::mutex> g(g_listener_lock);
    if (!g_listener) return false;
    // The report runs while the lock is held, which is what makes set_listener(nullptr) wait for
    // it.
    g_listener->report(st.block, st.blocks, st.kind, st.text);
    return true;
}

} // namespace tcFirmware
