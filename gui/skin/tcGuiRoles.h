// The roles of a skin object: small interfaces through which the bench
// (painting, input) and the loader (reading the skin) reach an object.
// tcGuiObject implements all three with the base behaviour; the object
// classes override what their kind does. Code that needs one role takes
// that role, not the whole object.
#pragma once

class QPainter;

// Painting: the bench calls paint() in list order on every visible object
// whose rectangles meet the exposed area (skin pixels).
class tcGuiPaintRole {
public:
    virtual void paint(QPainter& painter) = 0;

protected:
    ~tcGuiPaintRole() = default;
};

// Input: pointer, wheel and key events from the bench, the front-panel
// navigation input, the keyboard focus and the 100 ms tick, and the flags
// that say which of them the object takes. Positions are skin pixels;
// modifiers are GUI_MOD_* bits; keys are GUI_KEY_* codes.
class tcGuiInputRole {
public:
    // Returns whether the object takes the pointer (capture).
    virtual bool on_left_press(int x, int y) = 0;
    virtual void on_left_release(int x, int y) = 0;
    virtual bool on_right_press(int x, int y) = 0;
    // Pointer moves while the left button is captured.
    virtual void on_drag(int x, int y, int modifiers) = 0;
    // Pointer moves without a capture, to every object that wants hover.
    virtual void on_hover(int x, int y, int modifiers) = 0;
    virtual void on_wheel(int step, int modifiers) = 0;
    virtual void on_double_click(int x, int y) = 0;
    virtual void on_key(int x, int y, int key) = 0;
    // Every 100 ms from the bench, to every object.
    virtual void on_tick() = 0;

    virtual bool accepts_left() const = 0;
    virtual bool accepts_right() const = 0;
    virtual bool accepts_wheel() const = 0;
    virtual bool accepts_double_click() const = 0;
    virtual bool wants_hover() const = 0;
    virtual bool accepts_keys() const = 0;
    // Escape reaches the object even when the pointer is elsewhere.
    virtual bool wants_escape() const = 0;

    virtual void set_focus(bool focus) = 0;
    virtual bool is_nav_target() const = 0;
    virtual void nav_turn(int delta) = 0;
    virtual void nav_push(bool pressed) = 0;

protected:
    ~tcGuiInputRole() = default;
};

class tcGuiObject;

// Reading the skin: the loader hands every attribute of the object's
// elements to skin_attr (codes of tsSkinAttr.h; returns whether the class
// knows it), copies an `inherit` source with inherit_from, and calls
// finish_load once after the file was read.
class tcGuiSkinRole {
public:
    virtual bool skin_attr(int attr, const char* value) = 0;
    virtual void inherit_from(const tcGuiObject& source) = 0;
    virtual void finish_load() = 0;

protected:
    ~tcGuiSkinRole() = default;
};
