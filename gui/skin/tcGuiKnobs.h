// The turning controls: knob, knombo (a knob that browses a list and
// commits a choice), their navigation-input variants, and the slider.
// The knob family shares one look (knob picture, ring picture, ring style)
// and one step computation for drag, wheel and keys.
#pragma once

#include "skin/tcGuiObject.h"

#include <QStringList>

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
    void set_change_callback(tfGuiCallback cb) { m_change = cb; }
    // User step: clamps, repaints and reports a change.
    void step(int delta);

protected:
    tsKnobLook m_look;
    int m_value = 0;
    unsigned m_mask = 0;
    int m_last_x = 0, m_last_y = 0;
    tfGuiCallback m_change = nullptr;
};

// A knob driven by the front-panel navigation input.
class tcGuiNavKnob : public tcGuiKnob {
public:
    tcGuiNavKnob(tcBench* owner, const std::string& name);
    void on_drag(int, int, int) override {}
    void on_wheel(int, int) override {}
    bool accepts_wheel() const override { return false; }
    bool is_nav_target() const override { return true; }
    void nav_turn(int delta) override { step(m_coarse ? 10 * delta : delta); }
    void nav_push(bool pressed) override { m_coarse = pressed; }
    void set_focus(bool focus) override;

private:
    bool m_coarse = false;
};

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
    bool accepts_wheel() const override { return true; }
    bool accepts_keys() const override { return true; }
    // Escape reaches a knombo while it browses.
    bool wants_escape() const override { return m_browse != m_committed; }
    int range_min() const override { return 0; }
    int range_max() const override { return m_items.size() - 1; }
    bool skin_attr(int attr, const char* value) override;
    void inherit_from(const tcGuiObject& source) override;

    const tsKnobLook& look() const { return m_look; }
    void set_items(const QStringList& items, int committed);
    void set_wrap(bool wrap) { m_wrap = wrap; }
    int browse_index() const { return m_browse; }
    int committed_index() const { return m_committed; }
    void browse(int step);
    void commit();
    void fall_back();

protected:
    tsKnobLook m_look;
    QStringList m_items;
    int m_browse = 0;
    int m_committed = 0;
    bool m_wrap = false;
    int m_last_x = 0, m_last_y = 0;
};

class tcGuiNavKnombo : public tcGuiKnombo {
public:
    tcGuiNavKnombo(tcBench* owner, const std::string& name);
    void on_drag(int, int, int) override {}
    bool is_nav_target() const override { return true; }
    void nav_turn(int delta) override { browse(delta); }
    void nav_push(bool pressed) override {
        if (pressed) commit();
    }
};

class tcGuiSlider : public tcGuiObject {
public:
    tcGuiSlider(tcBench* owner, const std::string& name);

    void finish_load() override;
    void paint(QPainter& painter) override;
    bool wants_hover() const override { return true; }
    bool skin_attr(int attr, const char* value) override;
    void inherit_from(const tcGuiObject& source) override;

    tcGuiImage* rail() const { return m_cfg.rail; }
    tcGuiImage* thumb() const { return m_cfg.thumb; }
    bool horizontal() const { return m_cfg.horizontal; }
    int value() const { return m_value; }
    void set_value(int value);
    // Pixel position of the thumb centre along the slider.
    int thumb_position() const;

private:
    struct tsSliderSkin {
        bool horizontal = false;
        tcGuiImage* rail = nullptr;
        tcGuiImage* thumb = nullptr;
    };
    tsSliderSkin m_cfg;
    int m_value = 0;
    int m_thumb_w = 0, m_thumb_h = 0;
};
