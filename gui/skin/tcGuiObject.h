// tcGuiObject: the base of every object of a skinned surface. Objects are
// created hidden by the skin loader, read their own skin attributes
// (skin_attr), take their defaults in finish_load, and are painted and fed
// with pointer and key events by their bench. A control reports user
// changes through callbacks the binding code installs.
#pragma once

#include "skin/tcGuiRoles.h"
#include "skin/tsSkinTypes.h"

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QPainter;
class QWidget;
class tcBench;
class tcGuiImage;
class tcGuiFrame;
class tcGuiLabel;

// Kind codes, fixed by class.
enum teGuiKind {
    GUI_KIND_OBJECT = 2,
    GUI_KIND_LABEL = 3,
    GUI_KIND_FRAME = 4,
    GUI_KIND_IMAGE = 5,
    GUI_KIND_BUTTON = 6,
    GUI_KIND_LAMP = 7,
    GUI_KIND_CHECKBOX = 8,
    GUI_KIND_DISPLAY = 9,
    GUI_KIND_KNOB = 10,
    GUI_KIND_KNOMBO = 11,
    GUI_KIND_SLIDER = 12,
    GUI_KIND_COMBO = 13,
    GUI_KIND_LISTBOX = 14,
    GUI_KIND_RADIOGROUP = 15,
    GUI_KIND_RADIOITEM = 16,
    GUI_KIND_METER = 17,
    GUI_KIND_APGRAPH = 18,
    GUI_KIND_DYNGRAPH = 19,
    GUI_KIND_NAVBUTTON = 20,
    GUI_KIND_NAVKNOB = 21,
    GUI_KIND_NAVKNOMBO = 22,
};

// Key codes given to objects.
enum teGuiKey {
    GUI_KEY_ENTER = 0,
    GUI_KEY_ESCAPE = 1,
    GUI_KEY_PAGE_UP = 3,
    GUI_KEY_PAGE_DOWN = 4,
    GUI_KEY_UP = 5,
    GUI_KEY_DOWN = 6,
    GUI_KEY_LEFT = 7,
    GUI_KEY_RIGHT = 8,
};

// Modifier bits given to objects.
enum { GUI_MOD_SHIFT = 1, GUI_MOD_CONTROL = 2 };

// The look of the keyboard-focus mark.
struct tsGuiFocusLook {
    bool enabled = false;
    bool focused = false;
    int x = 0, y = 0, w = 10, h = 10;
    bool w_set = false, h_set = false;
    tcGuiImage* image = nullptr;
    QColor colour{192, 192, 192, 255};
    int line_width = 2;
    int radius = 4;
};

class tcGuiObject : public tcGuiPaintRole, public tcGuiInputRole, public tcGuiSkinRole {
public:
    tcGuiObject(tcBench* owner, int kind, std::string name);
    virtual ~tcGuiObject();
    tcGuiObject(const tcGuiObject&) = delete;
    tcGuiObject& operator=(const tcGuiObject&) = delete;

    // ---- reading the skin (tcGuiSkinRole) ----
    // Reads one skin attribute (codes of tsSkinAttr.h); returns whether
    // this class knows it. Subclasses handle theirs and pass the rest on.
    bool skin_attr(int attr, const char* value) override;
    // Copies what `inherit` copies; subclasses add their own settings
    // when the source has the same kind.
    void inherit_from(const tcGuiObject& source) override;
    // Called once after the skin file was read: defaults, fonts, sizes
    // from pictures. The object becomes loaded.
    void finish_load() override;

    // ---- painting (tcGuiPaintRole) ----
    // Draws the object; the base draws the focus mark only.
    void paint(QPainter& painter) override;
    // Helpers of paint(): the text rectangle for an alignment, the text,
    // the focus mark, and the frame then labels at the object's position
    // plus (dx, dy).
    void layout_text(int alignment);
    void draw_text(QPainter& painter, int alignment, int dip, int dx, int dy);
    // Where draw_text lays the unrotated text out, before (dx, dy) and the
    // dip: measured when the text, its font, box or alignment changed.
    QRect text_reach(int alignment) const;
    void draw_focus(QPainter& painter);
    void draw_decorations(QPainter& painter, int dx, int dy);
    // Inside the bounds rectangle or the text rectangle, when visible.
    bool needs_paint(const QRect& rect) const;

    // ---- input (tcGuiInputRole) ----
    bool on_left_press(int x, int y) override;
    // Base: a hovered object that wants hover takes the hit test as its
    // new hover state and repaints when the pointer has left.
    void on_left_release(int x, int y) override;
    bool on_right_press(int x, int y) override;
    void on_right_release(int x, int y);
    void on_drag(int x, int y, int modifiers) override;
    // Base: entering sets hover, leaving clears it; both repaint.
    void on_hover(int x, int y, int modifiers) override;
    void on_wheel(int step, int modifiers) override;
    void on_double_click(int x, int y) override;
    void on_key(int x, int y, int key) override;
    void on_tick() override {}
    bool accepts_left() const override { return true; }
    bool accepts_right() const override { return false; }
    bool accepts_wheel() const override { return false; }
    bool accepts_double_click() const override { return false; }
    bool wants_hover() const override { return false; }
    bool accepts_keys() const override { return false; }
    bool wants_escape() const override { return false; }
    void set_focus(bool focus) override;
    bool is_nav_target() const override { return false; }
    void nav_turn(int delta) override { (void)delta; }
    void nav_push(bool pressed) override { (void)pressed; }
    bool has_focus() const { return m_focus.focused; }
    // Inside x..x+width and y..y+height, both ends included, when visible.
    bool hit_test(int x, int y) const;

    // ---- state the screens set ----
    virtual void set_visible(bool visible);
    virtual void hide();
    // The class's behaviour switch (button auto-repeat, combo auto-roll,
    // display marquee).
    virtual void set_mode_flag(int flag) { m_mode_flag = flag; }
    void set_text(const QString& text);
    void set_x(int v) {
        m_x = v;
        update_bounds();
    }
    void set_y(int v) {
        m_y = v;
        update_bounds();
    }
    void set_h(int v) {
        m_height = v;
        update_bounds();
    }
    void set_w(int v) {
        m_width = v;
        update_bounds();
    }
    void set_text_x(int v) { m_text_x = v; }
    void set_text_y(int v) { m_text_y = v; }
    void set_text_w(int v) { m_text_w = v; }
    void set_text_h(int v) { m_text_h = v; }
    QWidget* host_widget() const;

    // The area the object covers: bounds, text and focus mark.
    QRect paint_area() const;
    // Asks the owner to repaint paint_area().
    void request_repaint() const;
    // True when painting this object covers every pixel of `area` (skin
    // pixels) with opaque colour, so the objects beneath need not be painted
    // there. Only an object that knows it is opaque says so.
    virtual bool hides(const QRect& area) const {
        (void)area;
        return false;
    }

    bool loaded() const { return m_loaded; }
    bool visible() const { return m_visible; }
    int kind() const { return m_kind; }
    tcBench* owner() const { return m_owner; }
    const std::string& name() const { return m_name; }
    int serial() const { return m_serial; }
    void set_serial(int serial) { m_serial = serial; }
    int x() const { return m_x; }
    int y() const { return m_y; }
    int width() const { return m_width; }
    int height() const { return m_height; }
    const QRect& bounds() const { return m_bounds; }
    const QRect& text_rect() const { return m_text_rect; }
    const QString& text() const { return m_text; }
    int alignment() const { return m_alignment; }
    const QColor& text_colour() const { return m_text_colour; }
    void set_text_colour(const QColor& colour) { m_text_colour = colour; }
    const QFont& font() const { return m_font; }
    const tsSkinFont& skin_font() const { return m_skin_font; }
    bool hovered() const { return m_hover; }
    int mode_flag() const { return m_mode_flag; }
    bool disabled() const { return m_disabled; }
    void set_disabled(bool disabled) { m_disabled = disabled; }
    // A stale object shows the last value mirrored from the processor, not
    // a live one: the bench draws it dimmed and gives it no user input.
    bool stale() const { return m_stale; }
    void set_stale(bool stale);
    // A meter or graph without data: the bench lays a hatched "NO DATA"
    // mark over it, so frozen or empty levels are not read as silence.
    bool no_data() const { return m_no_data; }
    void set_no_data(bool no_data);
    void draw_no_data(QPainter& painter) const;
    const tsGuiFocusLook& focus_look() const { return m_focus; }
    tcGuiFrame* frame() const { return m_frame; }
    const std::vector<tcGuiLabel*>& labels() const { return m_labels; }
    void set_frame(tcGuiFrame* frame) { m_frame = frame; }
    void add_label(tcGuiLabel* label);

    // ---- the value role: binding to a parameter ----
    // The binding code gives a control its control id (handed to every
    // callback the control makes) and its owner (who bound it; only
    // compared, never called through), and installs the callbacks of the
    // control's class (tfGuiCallback below) with what they need captured.
    const void* binding_owner() const { return m_binding_owner; }
    int control_id() const { return m_control_id; }
    void set_binding(const void* owner, int control_id) {
        m_binding_owner = owner;
        m_control_id = control_id;
    }
    // The raw value range of a value control.
    void set_range(int lo, int hi) {
        m_range_min = lo;
        m_range_max = hi;
    }

    // Draw an outline of every text rectangle (the DEBUG_SKIN_TEXT option).
    static void set_debug_text(bool on);
    static bool debug_text();

protected:
    void update_bounds();
    // Resolves the named skin font (or the kind's default) into m_font.
    void resolve_font(bool fixed_pitch);
    // The value of an offset expression, a colour text or an image name,
    // through the owner's tables.
    int offset(const char* value) const;
    QColor colour(const char* value) const;
    tcGuiImage* image(const char* name) const;
    // The common <bitmap state= image=> pair of the pictured controls.
    bool picture_attr(int attr, const char* value, tcGuiImage*& picture, int& states) const;

    bool m_loaded = false;
    bool m_visible = false;
    int m_kind;
    tcBench* m_owner;
    int m_mode_flag = 0;
    bool m_disabled = false;
    bool m_stale = false;
    bool m_no_data = false;
    tsGuiFocusLook m_focus;
    std::string m_name;
    int m_serial = 0;
    int m_x = 0, m_y = 0, m_height = 100, m_width = 50;
    QRect m_bounds{0, 0, 50, 100};
    QRect m_text_rect{0, 0, 50, 100};
    bool m_hover = false;
    bool m_single_click = true;
    QColor m_fg{0, 0, 0, 255};
    QColor m_bg{192, 192, 192, 255};
    std::string m_font_name; // as written in the skin; resolved at finish_load
    tsSkinFont m_skin_font;
    QFont m_font;
    QString m_text;
    int m_text_x = 0, m_text_y = 0, m_text_w = 0, m_text_h = 0;
    QColor m_text_colour{0, 0, 0, 255};
    int m_alignment;
    int m_text_flags;
    bool m_dip = true;
    tcGuiFrame* m_frame = nullptr;
    std::vector<tcGuiLabel*> m_labels;
    int m_range_min = 0;
    int m_range_max = 0;
    const void* m_binding_owner = nullptr;
    int m_control_id = -1;
    // The last text_reach() and what it was measured for.
    struct tsTextReach {
        QString text;
        QFont font;
        QRect box;
        int alignment = -1;
        QRect reach;
    };
    mutable tsTextReach m_reach;
};

// A control's report of a user action: (control id, value). Called on the
// GUI thread, once per user change, never for program-side changes.
using tfGuiCallback = std::function<void(int control_id, int value)>;
// A control's report of an edited text: (control id, text).
using tfGuiTextCallback = std::function<void(int control_id, const QString& text)>;

// Creates the object class of a kind code; null for an unknown kind.
std::unique_ptr<tcGuiObject> make_gui_object(int kind, tcBench* owner, const std::string& name);
