/*
 * Implements the locator table. on_dev_info and on_dev_gone change the entry vector under m_lock
 * and pick at most one kind of notice, which is sent to the listener only after the lock is
 * released, so a listener may read the table again. The readers copy under the same lock. The free
 * helpers read the reported name and convert between host-order IPv4 numbers and text.
 */
#include "locator/tcLocatorTable.h"

#include <arpa/inet.h>

#include <mutex>

namespace IddTlnkLocator {

int tcLocatorTable::index_of(uint32_t address, uint32_t check) const {
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].address == address && m_entries[i].check == check) return static_cast<int>(i);
    return -1;
}

// With an old entry and no new one, the entry is replaced in place and keeps its position. If both
// exist, the old one is dropped unless the keys are equal. If neither exists, the entry is
// appended, or counted as dropped when the table is full. An already-known key with no old entry
// changes nothing. Example: an entry with check 7 whose report has key 9 and prev_check 7 gives
// on_rep(sender, 7, 9).
void tcLocatorTable::on_dev_info(uint32_t sender, const tsDevInfo& info, uint32_t prev_check) {
    const uint32_t key = info_key(info);
    enum { NONE, ADD, DEL, REP } what = NONE;
    {
        std::lock_guard<tcMutex> g(m_lock);
        const int old = prev_check ? index_of(sender, prev_check) : -1;
        const bool have_new = index_of(sender, key) >= 0;
        if (old >= 0 && !have_new) {
            m_entries[static_cast<size_t>(old)].info = info;
            m_entries[static_cast<size_t>(old)].check = key;
            what = REP;
        } else if (old >= 0 && have_new) {
            if (prev_check != key) {
                m_entries.erase(m_entries.begin() + old);
                what = DEL;
            }
        } else if (!have_new) {
            if (m_entries.size() < MAX_ENTRIES) {
                m_entries.push_back({sender, key, info});
                what = ADD;
            } else {
                ++m_dropped;
            }
        }
    }
    if (!m_listener) return;
    if (what == ADD) m_listener->on_add(sender, key);
    if (what == DEL) m_listener->on_del(sender, prev_check);
    if (what == REP) m_listener->on_rep(sender, prev_check, key);
}

void tcLocatorTable::on_dev_gone(uint32_t sender, uint32_t check) {
    int removed = 0;
    {
        std::lock_guard<tcMutex> g(m_lock);
        // Each erase is followed by a new search from the start, and one on_del is sent per entry
        // removed.
        for (int i = index_of(sender, check); i >= 0; i = index_of(sender, check)) {
            m_entries.erase(m_entries.begin() + i);
            ++removed;
        }
    }
    for (int i = 0; m_listener && i < removed; ++i) m_listener->on_del(sender, check);
}

std::vector<std::pair<uint32_t, uint32_t>> tcLocatorTable::keys() const {
    std::lock_guard<tcMutex> g(m_lock);
    std::vector<std::pair<uint32_t, uint32_t>> out;
    for (const auto& e : m_entries) out.emplace_back(e.address, e.check);
    return out;
}

std::vector<tsLocatorEntry> tcLocatorTable::entries() const {
    std::lock_guard<tcMutex> g(m_lock);
    return m_entries;
}

bool tcLocatorTable::find(uint32_t address, uint32_t check, tsLocatorEntry& out) const {
    std::lock_guard<tcMutex> g(m_lock);
    const int i = index_of(address, check);
    if (i < 0) return false;
    out = m_entries[static_cast<size_t>(i)];
    return true;
}

size_t tcLocatorTable::size() const {
    std::lock_guard<tcMutex> g(m_lock);
    return m_entries.size();
}

void tcLocatorTable::clear() {
    std::lock_guard<tcMutex> g(m_lock);
    m_entries.clear();
}

std::string reported_name(const tsDevInfo& info) {
    for (const auto& d : info.pairs)
        if (d.name == "Name") return d.value;
    return std::string();
}

std::string ipv4_text(uint32_t address) {
    in_addr a{};
    a.s_addr = htonl(address);
    char text[INET_ADDRSTRLEN] = "";
    inet_ntop(AF_INET, &a, text, sizeof text);
    return text;
}

// out is left unchanged when the text does not parse.
bool parse_ipv4(const std::string& text, uint32_t& out) {
    in_addr a{};
    if (inet_pton(AF_INET, text.c_str(), &a) != 1) return false;
    out = ntohl(a.s_addr);
    return true;
}

} // namespace IddTlnkLocator
