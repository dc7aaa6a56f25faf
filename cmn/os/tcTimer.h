// Millisecond deadline on the system tick. The tick is a wrapping 32-bit
// millisecond count; expiry uses the unsigned difference, so it survives the
// wrap. Deadlines are capped at 24 hours. Not thread-safe: one owner.
#pragma once

#include "tcOsRegistry.h"

#include <cstdint>

// Monotonic millisecond tick, wrapping at 2^32.
uint32_t os_tick_ms();

using tfTickFunc = uint32_t (*)();

class tcTimer : public tcOsRegistered {
public:
    static constexpr uint32_t MAX_MS = 86400000u;

    // tick: clock source, replaceable for tests.
    explicit tcTimer(tfTickFunc tick = os_tick_ms);
    ~tcTimer() override;
    tcTimer(const tcTimer&) = delete;
    tcTimer& operator=(const tcTimer&) = delete;

    // Arms the timer for ms milliseconds from now (ms above MAX_MS counts as MAX_MS).
    void start(uint32_t ms);
    void stop() { m_enabled = false; }
    bool enabled() const { return m_enabled; }
    uint32_t deadline() const { return m_deadline; }

    // True when enabled and the deadline is reached or passed. remaining (if
    // given) receives the milliseconds left, 0 when expired or disabled.
    bool expired(uint32_t* remaining = nullptr) const;

    int serial() const { return m_serial; }
    void describe(char* text, size_t size) const override;

private:
    tfTickFunc m_tick;
    bool m_enabled = false;
    uint32_t m_deadline = 0;
    int m_serial;
};
