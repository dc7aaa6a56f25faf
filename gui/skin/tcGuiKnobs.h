// The turning controls: knob, knombo (a knob that browses a list and
// commits a choice), their navigation-input variants, and the slider.
// The knob family shares one look (knob picture, ring picture, ring style)
// and one step computation for drag, wheel and keys.
#pragma once

#include "skin/tcGuiObject.h"

#include <QColor>
#include <QStringList>

#include <chrono>
#include <vector>

// Ring styles of the knob family.
enum teRingStyle { RING_SIMPLE = 0, RING_DOT, RING_BAR, RING_REBAR, RING_SPREAD, RING_Q, RING_PAN };

// Ring-mask bits (position p is bit p+2) lit for value in min..max.
unsigned ring_mask(int style, int value, int min, int max);
// Ring style of a skin keyword; -1 for other texts.
int ring_style(const char* text);

// Step of a drag (dx right-positive, dy up-positive), a wheel step or a key
// code, with the Shift/Control rules of the knob family. Keys that do not
// step give 0.
int knob_drag_step(int dx, int dy, int modifiers);
int knob_wheel_step(int step, int modifiers);
int knob_key_step(int key);

// The press/drag bookkeeping of the turning controls (knob, knombo,
// slider): the pointer position of the press or the last move, and the
// distance of each move from it.
class tcDragTracker {
public:
    void press(int x, int y) {
        m_x = x;
        m_y = y;
    }
    // The move to (x, y): dx right-positive, dy up-positive; the position
    // is remembered for the next move.
    void move(int x, int y, int& dx, int& dy) {
        dx = x - m_x;
        dy = m_y - y;
        m_x = x;
        m_y = y;
    }
    // The step of a knob-family drag to (x, y).
    int step(int x, int y, int modifiers) {
        int dx = 0, dy = 0;
        move(x, y, dx, dy);
        return knob_drag_step(dx, dy, modifiers);
    }

private:
    int m_x = 0, m_y = 0;
};

// The shared look: pictures and ring style, read from `type` and <bitmap>.
struct tsKnobLook {
    int style = RING_SIMPLE;
    tcGuiImage* knob = nullptr;
    tcGuiImage* ring = nullptr;

    bool read(tcBench* bench, int attr, const char* value);
    void paint(QPainter& painter, int x, int y, int value, int min, int max, bool inactive) const;
};

class tcGuiKnob : public tcGuiObject {
public:
    tcGuiKnob(tcBench* owner, const std::string& name, int kind = GUI_KIND_KNOB);

    void finish_load() override;
    void paint(QPainter& painter) override;
    bool on_left_press(int x, int y) override;
    void on_left_release(int x, int y) override;
    void on_drag(int x, int y, int modifiers) override;
    void on_wheel(int step, int modifiers) override;
    void on_key(int x, int y, int key) override;
    bool accepts_wheel() const override { return true; }
    bool accepts_keys() const override { return true; }
    bool skin_attr(int attr, const char* value) override;
    void inherit_from(const tcGuiObject& source) override;

    const tsKnobLook& look() const { return m_look; }
    int value() const { return m_value; }
    // Program-side: clamps, repaints, no callback.
    void set_value(int value);
    unsigned mask() const { return m_mask; }
    void set_change_callback(tfGuiCallback cb) { m_change = std::move(cb); }
    // User step: clamps, repaints and reports a change.
    void step(int delta);

protected:
    tsKnobLook m_look;
    int m_value = 0;
    unsigned m_mask = 0;
    tcDragTracker m_drag;
    tfGuiCallback m_change = nullptr;
};

// A knob driven by the front-panel navigation input: a click gives it the
// keyboard focus, a turn steps it (by ten while the push is held).
class tcGuiNavKnob : public tcGuiKnob {
public:
    tcGuiNavKnob(tcBench* owner, const std::string& name);
    void on_left_release(int x, int y) override;
    void on_drag(int, int, int) override {}
    void on_wheel(int, int) override {}
    bool accepts_wheel() const override { return false; }
    bool is_nav_target() const override { return true; }
    void nav_turn(int delta) override { step(m_coarse ? 10 * delta : delta); }
    void nav_push(bool pressed) override { m_coarse = pressed; }
    void set_focus(bool focus) override;
    bool coarse() const { return m_coarse; }

private:
    bool m_coarse = false;
};

// A knob that browses a list: turning browses, releasing or Enter commits,
// and a browse left idle for the time-out falls back to the committed item.
class tcGuiKnombo : public tcGuiObject {
public:
    tcGuiKnombo(tcBench* owner, const std::string& name, int kind = GUI_KIND_KNOMBO);

    void finish_load() override;
    void paint(QPainter& painter) override;
    bool on_left_press(int x, int y) override;
    void on_left_release(int x, int y) override;
    void on_drag(int x, int y, int modifiers) override;
    void on_wheel(int step, int modifiers) override;
    void on_key(int x, int y, int key) override;
    void on_tick() override;
    void set_focus(bool focus) override;
    bool accepts_wheel() const override { return true; }
    bool accepts_keys() const override { return true; }
    // Escape reaches a knombo while it browses.
    bool wants_escape() const override { return browsing(); }
    bool skin_attr(int attr, const char* value) override;
    void inherit_from(const tcGuiObject& source) override;

    const tsKnobLook& look() const { return m_look; }
    void set_items(const QStringList& items, int committed);
    const QStringList& items() const { return m_items; }
    void set_wrap(bool wrap) { m_wrap = wrap; }
    int browse_index() const { return m_browse; }
    int committed_index() const { return m_committed; }
    bool browsing() const { return m_browse != m_committed || m_timer_running; }
    void set_browse_callback(tfGuiCallback cb) { m_on_browse = std::move(cb); }
    void set_commit_callback(tfGuiCallback cb) { m_on_commit = std::move(cb); }
    void browse(int step);
    void commit();
    void fall_back();
    // What a display bound to the knombo shows its item in: a colour per
    // item (program-side; items without one take the knombo's text
    // colour), plain at the reference item (the parameter's default) and
    // marked at any other.
    void set_item_colours(const std::vector<QColor>& colours) { m_item_colours = colours; }
    QColor item_colour(int index) const;
    void set_reference(int index) { m_reference = index; }
    int reference() const { return m_reference; }

    // Idle time after which a browse falls back (the KNOMBOTIMEOUT option,
    // milliseconds; 0 or less: never). Process-wide, 10000 by default.
    static void set_timeout_ms(int ms);
    static int timeout_ms();

protected:
    tsKnobLook m_look;
    QStringList m_items;
    int m_browse = 0;
    int m_committed = 0;
    bool m_wrap = false;
    tcDragTracker m_drag;
    bool m_timer_running = false;
    std::vector<QColor> m_item_colours;
    int m_reference = 0;
    std::chrono::steady_clock::time_point m_deadline;
    tfGuiCallback m_on_browse = nullptr;
    tfGuiCallback m_on_commit = nullptr;
};

class tcGuiNavKnombo : public tcGuiKnombo {
public:
    tcGuiNavKnombo(tcBench* owner, const std::string& name);
    void on_left_release(int x, int y) override;
    void on_drag(int, int, int) override {}
    bool is_nav_target() const override { return true; }
    void nav_turn(int delta) override { browse(delta); }
    void nav_push(bool pressed) override {
        if (pressed) commit();
    }
};

// A rail with a thumb. Dragging moves the thumb by pixels and the value
// follows; with Control the value moves by one per move.
class tcGuiSlider : public tcGuiObject {
public:
    tcGuiSlider(tcBench* owner, const std::string& name);

    void finish_load() override;
    void paint(QPainter& painter) override;
    bool on_left_press(int x, int y) override;
    void on_left_release(int x, int y) override;
    void on_drag(int x, int y, int modifiers) override;
    void on_wheel(int step, int modifiers) override;
    bool accepts_wheel() const override { return true; }
    bool wants_hover() const override { return true; }
    bool skin_attr(int attr, const char* value) override;
    void inherit_from(const tcGuiObject& source) override;

    tcGuiImage* rail() const { return m_cfg.rail; }
    tcGuiImage* thumb() const { return m_cfg.thumb; }
    bool horizontal() const { return m_cfg.horizontal; }
    bool pressed() const { return m_pressed; }
    int value() const { return m_value; }
    // Program-side: clamps, places the thumb, repaints; no callback.
    void set_value(int value);
    void set_change_callback(tfGuiCallback cb) { m_change = std::move(cb); }
    // Pixel position of the thumb centre along the slider.
    int thumb_position() const { return m_thumb_pos; }
    // The thumb position of a value and the value of a thumb position.
    int position_of(int value) const;
    int value_at(int position) const;

private:
    // Moves by d pixels toward the maximum end, or by d (limited to one)
    // in value with Control.
    void move_by(int d, bool by_value);

    struct tsSliderSkin {
        bool horizontal = false;
        tcGuiImage* rail = nullptr;
        tcGuiImage* thumb = nullptr;
    };
    tsSliderSkin m_cfg;
    int m_value = 0;
    int m_thumb_w = 0, m_thumb_h = 0;
    int m_thumb_pos = 0;
    bool m_pressed = false;
    tcDragTracker m_drag;
    tfGuiCallback m_change = nullptr;
};
