// The table of units that answered the locator, keyed by sender address and
// the check value of their information. It is the locator client's handler:
// unit information and unit-gone notices update it on the receive thread,
// and every addition, replacement and removal is told to a listener after
// the table lock is released. Readers copy entries out under the lock.
#pragma once

#include "locator/tcTlnkLocatorClient.h"
#include "os/tcMutex.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace IddTlnkLocator {

struct tsLocatorEntry {
    uint32_t address = 0; // host order
    uint32_t check = 0;   // info_key(info)
    tsDevInfo info;
};

class tcLocatorListener {
public:
    virtual ~tcLocatorListener() = default;
    virtual void on_add(uint32_t address, uint32_t check) = 0;
    virtual void on_del(uint32_t address, uint32_t check) = 0;
    virtual void on_rep(uint32_t address, uint32_t old_check, uint32_t new_check) = 0;
};

class tcLocatorTable : public tcTlnkLocatorClientHandler {
public:
    // More entries than this are not kept (a flood of made-up units must
    // not grow the table without end).
    static constexpr size_t MAX_ENTRIES = 1024;

    explicit tcLocatorTable(tcLocatorListener* listener = nullptr) : m_listener(listener) {}
    void set_listener(tcLocatorListener* listener) { m_listener = listener; }

    void on_dev_info(uint32_t sender, const tsDevInfo& info, uint32_t prev_check) override;
    void on_dev_gone(uint32_t sender, uint32_t check) override;

    // (address, check value) of every entry, in table order.
    std::vector<std::pair<uint32_t, uint32_t>> keys() const;
    std::vector<tsLocatorEntry> entries() const;
    // The entry (address, check); false when there is none.
    bool find(uint32_t address, uint32_t check, tsLocatorEntry& out) const;
    size_t size() const;
    // Empties the table (no notices).
    void clear();
    unsigned dropped() const { return m_dropped; }

private:
    int index_of(uint32_t address, uint32_t check) const; // caller holds m_lock

    mutable tcMutex m_lock;
    std::vector<tsLocatorEntry> m_entries;
    tcLocatorListener* m_listener;
    unsigned m_dropped = 0;
};

// The name a unit reports: the value of its detail pair "Name"; empty when
// it reports none.
std::string reported_name(const tsDevInfo& info);

// Dotted-decimal text of a host-order IPv4 address, and back (false when
// the text is not a dotted-decimal address).
std::string ipv4_text(uint32_t address);
bool parse_ipv4(const std::string& text, uint32_t& out);

} // namespace IddTlnkLocator
