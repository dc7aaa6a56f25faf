/*
 * Answers locator UDP packets for one simulated unit. tcSimUnit holds the unit's device record
 * under a mutex. A query gets the record back; a change is applied only when it names the current
 * check value, after which the check is recomputed and the reply carries the old value.
 * tcSimLocator binds a UDP socket to the given address and runs a thread that passes each datagram
 * to the unit and sends any reply back to its sender only. Datagrams from its own address and port
 * are ignored.
 */
#include "sim/tcSimLocator.h"

#include "util/tcCrc32.h"

#include <arpa/inet.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace zp90sim {

using namespace IddTlnkLocator;

tcSimUnit::tcSimUnit(uint32_t bind_ip, const uint8_t mac[6]) {
    m_info.has_mac = true;
    std::memcpy(m_info.mac, mac, 6);
    m_info.has_ipaddr = m_info.has_netmask = m_info.has_gateway = true;
    m_info.ipaddr = bind_ip;
    m_info.netmask = 0xFF000000u;
    m_info.gateway = 0;
    const char* texts[TEXT_SLOTS] = {
        "Studio A", "Rack 3", "Audio Processor", "Kestravine", "ZP90", "Main DSP", "1.2.19", "Rev C", ""};
    for (unsigned i = 0; i < TEXT_SLOTS; ++i) {
        m_info.text[i] = texts[i];
        m_info.text_set[i] = true;
    }
    m_info.pairs.push_back({"Name", "ZP90 Simulator", false});
    m_info.pairs.push_back({"Serial", "SIM-000001", false});
    m_info.reboot = true;
    m_info.has_flag = true;
    m_info.flag = 1;
    m_info.check = compute_check(m_info);
    m_info.has_check = true;
}

// Takes the CRC-32 of the serialised record with the check flag off and both mark fields at zero,
// so the value depends neither on itself nor on which fields a change marked.
uint32_t tcSimUnit::compute_check(const tsDevInfo& info) {
    tsDevInfo copy = info;
    copy.has_check = false;
    copy.addr_marks = copy.detail_marks = 0;
    tcElementWriter w;
    write_dev_info(copy, false, w);
    return crc32_ieee(w.bytes().data(), w.bytes().size());
}

tsDevInfo tcSimUnit::info() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_info;
}

uint32_t tcSimUnit::check() const {
    std::lock_guard<std::mutex> g(m_lock);
    return m_info.check;
}

// Called by answer with m_lock held. Pairs go out with their added flag cleared, and whether
// prev_check is nonzero is passed on to write_dev_info.
std::vector<uint8_t> tcSimUnit::info_packet(uint32_t prev_check) const {
    tcElementWriter w;
    tsDevInfo out = m_info;
    out.prev_check = prev_check;
    out.pairs.clear();
    for (auto d : m_info.pairs) {
        d.added = false;
        out.pairs.push_back(d);
    }
    write_dev_info(out, prev_check != 0, w);
    return build_packet(TYPE_DEV_INFO, w.bytes().data(), w.bytes().size());
}

bool tcSimUnit::apply_change(const tsDevInfo& req) {
    if (!req.has_prev_check || req.prev_check != m_info.check) return false; // stale or for another unit
    for (unsigned i = 0; i < TEXT_SLOTS; ++i)
        if (req.text_set[i]) m_info.text[i] = req.text[i];
    // An address field changes only when it is present and marked: bit 1 for the address, 2 for
    // the netmask and 4 for the gateway.
    if (req.has_ipaddr && (req.addr_marks & 1)) m_info.ipaddr = req.ipaddr;
    if (req.has_netmask && (req.addr_marks & 2)) m_info.netmask = req.netmask;
    if (req.has_gateway && (req.addr_marks & 4)) m_info.gateway = req.gateway;
    // A known name updates every entry with that name; an unknown one is appended only when the
    // request flags it as added, and is otherwise ignored.
    for (const auto& d : req.pairs) {
        bool found = false;
        for (auto& mine : m_info.pairs)
            if (mine.name == d.name) {
                mine.value = d.value;
                found = true;
            }
        if (!found && d.added) m_info.pairs.push_back({d.name, d.value, false});
    }
    m_info.check = compute_check(m_info);
    return true;
}

std::vector<uint8_t> tcSimUnit::answer(const uint8_t* data, size_t len) {
    tsPacketView p;
    if (parse_packet(data, len, p) != 0) return {};
    std::lock_guard<std::mutex> g(m_lock);
    // A query is answered with a prev_check of 0.
    if (p.type == TYPE_QUERY) return info_packet(0);
    if (p.type == TYPE_CHANGE) {
        tsDevInfo req;
        if (parse_dev_info(p.payload, p.payload_len, req) != 0) return {};
        // The check is saved before the change so the reply can carry the value the request was
        // matched against.
        const uint32_t old = m_info.check;
        if (!apply_change(req)) return {};
        return info_packet(old);
    }
    return {};
}

tcSimLocator::tcSimLocator(uint32_t bind_ip, const uint8_t mac[6], tfLog log, bool verbose)
    : m_unit(bind_ip, mac), m_log(std::move(log)), m_verbose(verbose), m_bind_ip(bind_ip) {}

tcSimLocator::~tcSimLocator() { stop(); }

// Binding port 0 lets the system choose a port. getsockname reads the real one into m_port, which
// run uses to recognise its own replies.
int tcSimLocator::open(uint16_t port) {
    m_fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (m_fd < 0) return -1;
    const int one = 1;
    setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    a.sin_addr.s_addr = htonl(m_bind_ip);
    socklen_t alen = sizeof a;
    if (::bind(m_fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &alen) != 0) {
        ::close(m_fd);
        m_fd = -1;
        return -1;
    }
    m_port = ntohs(a.sin_port);
    m_stop = false;
    m_thread = std::thread([this] { run(); });
    return 0;
}

// The thread sees m_stop within one 100 ms poll, and the socket is closed only after the join, so
// run never uses a closed descriptor.
void tcSimLocator::stop() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

void tcSimLocator::run() {
    uint8_t buf[2000];
    while (!m_stop.load()) {
        pollfd pfd{m_fd, POLLIN, 0};
        if (::poll(&pfd, 1, 100) <= 0) continue;
        sockaddr_in from{};
        socklen_t flen = sizeof from;
        const ssize_t n = ::recvfrom(m_fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &flen);
        if (n <= 0) continue;
        char addr[INET_ADDRSTRLEN] = "?";
        inet_ntop(AF_INET, &from.sin_addr, addr, sizeof addr);
        if (ntohl(from.sin_addr.s_addr) == m_bind_ip && ntohs(from.sin_port) == m_port) {
            // Our own reply came back: another program shares this address
            // and port, so our answers would only reach ourselves.
            if (!m_warned_loop && m_log) {
                m_log("locator: a reply to " + std::string(addr) + ":" + std::to_string(m_port) +
                      " reaches this simulator itself; bind it to another loopback address "
                      "(for example --bind 127.0.0.2)");
                m_warned_loop = true;
            }
            continue;
        }
        const std::vector<uint8_t> reply = m_unit.answer(buf, static_cast<size_t>(n));
        if (m_verbose && m_log)
            m_log("locator: RX " + std::to_string(n) + " bytes from " + addr + ":" +
                  std::to_string(ntohs(from.sin_port)) + (reply.empty() ? ", no answer" : ", answered"));
        if (!reply.empty()) // unicast to the sender only
            ::sendto(m_fd, reply.data(), reply.size(), 0, reinterpret_cast<sockaddr*>(&from), flen);
    }
}

} // namespace zp90sim
