// The upgrade command: checks an upgrade file before anything is sent,
// then streams it to the processor and follows the flash to its end.
#include "ctl.h"

#include "link/tcFirmwareFile.h"
#include "link/tcFirmwareSend.h"
#include "presets/tcApSession.h"

#include <cstdlib>
#include <ostream>
#include <sys/stat.h>

namespace {

// Passed to the sender as its device name.
const char* const k_device = "ZP90";
// Whom to ask when the processor does not come back after flashing.
const char* const k_support_line = "Kestravine technical support (see the support page of the processor's manual).";

// A message of several lines as one line for standard error: blank lines
// dropped, the others joined.
std::string one_line(const std::string& text) {
    // Blank lines and '\r' are dropped. A line is joined with a space after '!', '.', ':' or ','
    // and with "; " otherwise. For example, "Wrong file.\n\nCheck it\nnow" becomes "Wrong file.
    // Check it; now".
    std::string out, line;
    auto flush = [&]() {
        if (line.empty()) return;
        if (!out.empty()) {
            const char last = out.back();
            out += last == '!' || last == '.' || last == ':' || last == ',' ? " " : "; ";
        }
        out += line;
        line.clear();
    };
    for (char ch : text) {
        if (ch == '\n')
            flush();
        else if (ch != '\r')
            line += ch;
    }
    flush();
    return out;
}

// The whole text must be a base-10 number within lo..hi. "30s" fails because end stops at 's'. A
// value that overflows is clamped by strtol to LONG_MAX and then fails the range check.
bool read_seconds(const std::string& text, long lo, long hi, long& out) {
    if (text.empty()) return false;
    char* end = nullptr;
    out = std::strtol(text.c_str(), &end, 10);
    return end && *end == '\0' && out >= lo && out <= hi;
}

struct tsUpgradeArgs {
    std::string file;
    bool yes = false;
    int block_timeout_ms = 0;
    // 120 s to wait for the flash. The block timeout is filled from the global timeout in parse.
    int flash_timeout_ms = 120000;
};

int parse(tsCtl& c, const tcArgs& args, tsUpgradeArgs& u) {
    // The global timeout is the default for each block, and --timeout overrides it.
    u.block_timeout_ms = c.timeout_ms;
    for (size_t k = 0; k < args.size(); ++k) {
        const std::string& a = args[k];
        long v = 0;
        if (a == "--yes") {
            u.yes = true;
        } else if (a == "--timeout" || a == "--flash-timeout") {
            // ++k takes the next argument as the value, so "--timeout 30" gives 30000 ms. The
            // largest value, 3600 s, is 3600000 ms and fits in an int.
            if (k + 1 >= args.size() || !read_seconds(args[++k], 1, 3600, v))
                return c.usage("upgrade", a + " needs whole seconds from 1 to 3600");
            (a == "--timeout" ? u.block_timeout_ms : u.flash_timeout_ms) = static_cast<int>(v * 1000);
        } else if (!a.empty() && a[0] == '-') {
            // Any other argument starting with '-', including a lone "-", is refused.
            return c.usage("upgrade", "unknown option " + a);
        } else if (u.file.empty()) {
            u.file = a;
        } else {
            // Only one positional argument is taken as the file.
            return c.usage("upgrade", "give one upgrade file");
        }
    }
    if (u.file.empty()) return c.usage("upgrade", "give the upgrade file (.rbn)");
    return EXIT_OK;
}

// Refuses a file that must not be sent, with the application's messages;
// EXIT_OK when it may go.
int check_file(tsCtl& c, const std::string& path, tcFirmware::tsHeader& header, uint64_t& size) {
    struct stat st {};
    // A missing path and a directory get the same message as a file that cannot be opened.
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return c.fail("File open failed");
    const int r = tcFirmware::read_header_file(path, header);
    // A result of -2 is reported as an open failure; any other nonzero result means the header was
    // not recognised.
    if (r == -2) return c.fail("File open failed");
    if (r != 0) return c.fail("This does not appear to be an ZP90 file.");
    if (!tcFirmware::signature_accepted(header.signature))
        return c.fail(one_line(tcFirmware::wrong_signature_text(header.signature)));
    size = static_cast<uint64_t>(st.st_size);
    // A file no bigger than its header has nothing to flash, so it is refused before any link is
    // opened.
    if (size <= header.header_bytes)
        return c.fail("This ZP90 file holds no firmware image after its header; nothing was sent.");
    const std::string problem = tcFirmware::size_problem(size);
    if (!problem.empty()) return c.fail(problem);
    return EXIT_OK;
}

void print_header(tsCtl& c, const tcFirmware::tsHeader& h, const std::string& path, uint64_t size) {
    // In JSON mode nothing is printed here, because the header fields go into the final JSON
    // object instead.
    if (c.json) return; // the result carries the header
    *c.out << tcFirmware::confirmation_text(h) << "\n"
           << "File: " << path << " (" << size << " bytes, " << tcFirmware::block_count(size) << " blocks)\n";
    // The flush puts the header out before opening the session and sending blocks, which can take
    // time.
    c.out->flush();
}

// Header values keep what followed the field's name, usually a space;
// scripts get them without the blanks around them.
std::string trimmed(const std::string& text) {
    // Text of blanks only gives an empty string. For example, "  1.2 " gives "1.2".
    const size_t b = text.find_first_not_of(" \t");
    if (b == std::string::npos) return std::string();
    return text.substr(b, text.find_last_not_of(" \t") - b + 1);
}

void header_json(tcJson& j, const tcFirmware::tsHeader& h) {
    j.key("signature").value(h.signature);
    j.key("build_date").value(trimmed(h.build_date));
    j.key("ap_version").value(trimmed(h.ap_version));
    j.key("dsp_version").value(trimmed(h.dsp_version));
    j.key("fpga_version").value(trimmed(h.fpga_version));
    j.key("sgmap_version").value(trimmed(h.sgmap_version));
}

} // namespace

// The steps go in this order: parse, check the file, show the header, require --yes, and only then
// open the session. A refused file or an unconfirmed run never touches the processor.
int run_upgrade(tsCtl& c, const tcArgs& args) {
    tsUpgradeArgs u;
    if (const int rc = parse(c, args, u); rc != EXIT_OK) return rc;
    tcFirmware::tsHeader header;
    uint64_t size = 0;
    if (const int rc = check_file(c, u.file, header, size); rc != EXIT_OK) return rc;
    print_header(c, header, u.file, size);
    if (!u.yes) {
        // Without --yes, JSON mode still prints an object with ok false and the confirmation text
        // before the usage exit.
        if (c.json) {
            tcJson j;
            j.begin_object().key("ok").value(false).key("confirmation").value(tcFirmware::confirmation_text(header));
            header_json(j, header);
            *c.out << j.end_object().text() << "\n";
        }
        return c.usage("upgrade", "the firmware download replaces the processor's software; confirm with --yes");
    }

    tcApSession s;
    if (const int rc = open_session(c, s); rc != EXIT_OK) return rc;

    tcFirmware::tsSendSettings st;
    st.device = k_device;
    st.block_timeout_ms = u.block_timeout_ms;
    st.flash_timeout_ms = u.flash_timeout_ms;
    st.after_flash_text = std::string("No response from the ZP90 after Flash re-program began.\n\nThis could be a "
                                      "serious problem.\nIf your ZP90 fails to reboot properly, please contact\n") +
                          k_support_line;
    // While the session is off-line, -1 is returned instead of sending.
    st.send_block = [&s](uint16_t block, uint16_t count, uint16_t len, const uint8_t* data) {
        return s.online() ? s.iface()->send_download_data(block, count, len, data) : -1;
    };
    st.alive = [&s] { return s.online(); };
    st.progress = [&c](int done, int count, const std::string& text) {
        // The product is taken in 64 bits so that done * 100 cannot overflow an int. A count of 0
        // shows 0%. For example, 37 of 150 blocks shows 24%.
        const int percent = count > 0 ? static_cast<int>(int64_t(done) * 100 / count) : 0;
        std::string line = "Down Loading... " + std::to_string(percent) + "% (" + std::to_string(done) + " of " +
                           std::to_string(count) + " blocks)";
        const std::string t = one_line(text);
        if (!t.empty()) line += "  " + t;
        c.show_progress(line);
    };
    tcFirmware::tcImageSource source;
    source.set_file(u.file);
    tcFirmware::tcFirmwareSender sender(st, source);
    const tcFirmware::tsSendResult r = sender.run();
    c.show_progress(r.ok ? "Download complete" : "Download failed", true);
    // The session is closed before the result is reported, whether the download failed or
    // succeeded.
    s.close();

    // The sender's text may span several lines, so it is joined into one line for standard error.
    if (!r.ok) return c.fail("Download Error: " + one_line(r.text));
    if (c.json) {
        tcJson j;
        j.begin_object().key("ok").value(true).key("file").value(u.file);
        j.key("bytes").value(static_cast<int64_t>(r.bytes)).key("blocks").value(r.block_count);
        header_json(j, header);
        j.key("message").value(r.text);
        *c.out << j.end_object().text() << "\n";
    } else {
        *c.out << "Download Success: " << r.text << "\n";
    }
    return EXIT_OK;
}
