// The pictured push controls: button, navigation button, check box and
// lamp. Each reads its own <bitmap> and <mode> attributes and draws the
// section of its picture that matches its state.
#pragma once

#include "skin/tcGuiObject.h"

// A push button; its picture holds rows of three sections (normal, hover,
// held) per display state.
class tcGuiButton : public tcGuiObject {
public:
    tcGuiButton(tcBench* owner, const std::string& name);

    void finish_load() override;
    void paint(QPainter& painter) override;
    bool on_left_press(int x, int y) override;
    void on_left_release(int x, int y) override;
    void on_drag(int x, int y, int modifiers) override;
    void on_tick() override;
    bool wants_hover() const override { return true; }
    bool skin_attr(int attr, const char* value) override;
    void inherit_from(const tcGuiObject& source) override;
    tcGuiImage* picture() const { return m_cfg.image; }
    int states() const { return m_cfg.states; }
    bool auto_repeat() const { return m_mode_flag != 0; }
    void set_display_state(int state);
    int display_state() const { return m_state; }
    bool held() const { return m_held; }
    // Event codes: pressed, released, pointer left while held, came back.
    enum { EVENT_PRESSED = 0, EVENT_RELEASED = 1, EVENT_LEFT = 2, EVENT_RETURNED = 3 };
    void set_activate_callback(tfGuiCallback cb) { m_activate = std::move(cb); }
    void set_event_callback(tfGuiCallback cb) { m_event = std::move(cb); }

private:
    struct tsButtonSkin {
        tcGuiImage* image = nullptr;
        int states = 1;
        int dip_distance = 2;
    };
    tsButtonSkin m_cfg;
    int m_state = 0;
    bool m_held = false;
    int m_hold_count = 0;
    tfGuiCallback m_activate = nullptr;
    tfGuiCallback m_event = nullptr;
};

// A button with up to four pictures, one per display state, drawn scaled.
class tcGuiNavButton : public tcGuiObject {
public:
    tcGuiNavButton(tcBench* owner, const std::string& name);

    void paint(QPainter& painter) override;
    bool on_left_press(int x, int y) override;
    void on_left_release(int x, int y) override;
    void on_drag(int x, int y, int modifiers) override;
    void nav_push(bool pressed) override;
    bool skin_attr(int attr, const char* value) override;
    void inherit_from(const tcGuiObject& source) override;
    tcGuiImage* picture(int state) const { return state >= 0 && state < 4 ? m_cfg.images[state] : nullptr; }
    void set_display_state(int state);
    int display_state() const { return m_state; }
    bool held() const { return m_held; }
    void set_activate_callback(tfGuiCallback cb) { m_activate = std::move(cb); }

private:
    struct tsNavButtonSkin {
        tcGuiImage* images[4] = {nullptr, nullptr, nullptr, nullptr};
        int filling = 0; // the state that the <bitmap> element fills
    };
    tsNavButtonSkin m_cfg;
    int m_state = 0;
    bool m_held = false;
    tfGuiCallback m_activate = nullptr;
};

// A check box: section 3 when checked, plus 2 held or 1 hovered.
class tcGuiCheckBox : public tcGuiObject {
public:
    tcGuiCheckBox(tcBench* owner, const std::string& name);

    void finish_load() override;
    void paint(QPainter& painter) override;
    bool on_left_press(int x, int y) override;
    void on_left_release(int x, int y) override;
    void on_drag(int x, int y, int modifiers) override;
    bool wants_hover() const override { return true; }
    bool is_nav_target() const override { return true; }
    bool skin_attr(int attr, const char* value) override;
    void inherit_from(const tcGuiObject& source) override;
    tcGuiImage* picture() const { return m_cfg.image; }
    // Program-side: no callback.
    void set_checked(bool checked);
    bool checked() const { return m_checked; }
    bool held() const { return m_held; }
    void set_change_callback(tfGuiCallback cb) { m_change = std::move(cb); }

private:
    struct tsCheckSkin {
        tcGuiImage* image = nullptr;
        int states = 1;
    };
    tsCheckSkin m_cfg;
    bool m_checked = false;
    bool m_held = false;
    tfGuiCallback m_change = nullptr;
};

// An indicator without input: the picture's section of the lamp state.
class tcGuiLamp : public tcGuiObject {
public:
    tcGuiLamp(tcBench* owner, const std::string& name);

    void finish_load() override;
    void paint(QPainter& painter) override;
    bool accepts_left() const override { return false; }
    bool skin_attr(int attr, const char* value) override;
    void inherit_from(const tcGuiObject& source) override;
    tcGuiImage* picture() const { return m_cfg.image; }
    void set_lamp_state(int state);
    int lamp_state() const { return m_state; }

private:
    struct tsLampSkin {
        tcGuiImage* image = nullptr;
        int states = 1;
    };
    tsLampSkin m_cfg;
    int m_state = 0;
};
