// tcAccessState: the GUI access lock of one control surface: the access
// code's CRC-32 (0: no code), the classes of actions it guards and whether
// it is engaged. The bench holds one; the window's access commands and the
// processor's access globals set it. GUI thread only.
//
// tcAccessPrompt: what the surface asks when a locked action is tried. The
// application puts the code dialog behind it; the surface itself opens no
// dialog.
#pragma once

#include <cstdint>

class QWidget;

class tcAccessState {
public:
    // The mask is stored with this bit set, so a stored mask is never 0.
    static constexpr uint32_t MASK_STORED = 0x80000000u;

    // Code CRC, guarded classes and whether the lock is engaged.
    void set(uint32_t code_crc, uint32_t mask, bool locked) {
        m_code_crc = code_crc;
        m_mask = mask | MASK_STORED;
        m_locked = locked;
    }
    void set_locked(bool locked) { m_locked = locked; }

    bool locked() const { return m_locked; }
    uint32_t mask() const { return m_mask; }
    uint32_t code_crc() const { return m_code_crc; }
    // A lock without a code guards nothing.
    bool has_code() const { return m_code_crc != 0; }
    // True when `crc` (of a typed code) releases the lock.
    bool accepts(uint32_t crc) const { return crc == m_code_crc; }

private:
    bool m_locked = false;
    uint32_t m_code_crc = 0;
    uint32_t m_mask = 0;
};

class tcAccessPrompt {
public:
    virtual ~tcAccessPrompt() = default;
    // Asks for the access code over `parent`: false when cancelled, else
    // true with the typed code's CRC-32 in `crc`.
    virtual bool ask_code(QWidget* parent, uint32_t& crc) = 0;
    // The typed code released the lock.
    virtual void unlocked(QWidget* parent) { (void)parent; }
    // The typed code was wrong; the lock stays.
    virtual void refused(QWidget* parent) { (void)parent; }
};
