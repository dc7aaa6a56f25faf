// Reads arbitrary bytes as an upgrade file: the header reader, the texts
// built from it, and the blocks of the image, checked against each other.
#include "link/tcFirmwareFile.h"
#include "link/tcIddApTx.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

using namespace tcFirmware;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tsHeader h;
    const int r = read_header(data, size, h);
    if (r == 0 && (!h.ended || h.header_bytes == 0 || h.header_bytes > size)) std::abort();
    if (r != 0 && h.ended) std::abort();
    if (h.build_date.size() > MAX_LINE || h.signature.size() > MAX_LINE) std::abort();
    if (signature_accepted(h.signature) !=
        (h.signature == "KESTRAVINE ZP90 UPGRADE" || h.signature == "TELMAX ZP90 UPGRADE" ||
         h.signature == "KESTRAVINE SGMAP UPGRADE"))
        std::abort();
    const std::string q = confirmation_text(h);
    if (q.compare(0, h.signature.size(), h.signature) != 0) std::abort();
    (void)wrong_signature_text(h.signature);

    // The whole input as an image: every block in bounds, the blocks
    // together give back the input.
    tcImageSource src;
    src.set_memory(data, size);
    if (src.open() != tcImageSource::OPEN_OK) std::abort();
    const size_t count = block_count(src.size());
    if ((count == 0) != (size == 0)) std::abort();
    size_t covered = 0;
    for (size_t n = 1; n <= count; ++n) {
        uint64_t off = 0;
        size_t len = 0;
        if (block_span(src.size(), n, off, len) != 0 || off != covered || len == 0 || len > BLOCK_SIZE) std::abort();
        uint8_t buf[BLOCK_SIZE];
        if (src.read(off, buf, BLOCK_SIZE) != static_cast<long>(len)) std::abort();
        const auto frame = tcIddApGui::build_download_data(static_cast<uint16_t>(n), static_cast<uint16_t>(count),
                                                           static_cast<uint16_t>(len), buf);
        if (frame.size() != 12 + BLOCK_SIZE || std::memcmp(frame.data() + 12, data + off, len) != 0) std::abort();
        covered += len;
    }
    if (covered != size) std::abort();
    return 0;
}
