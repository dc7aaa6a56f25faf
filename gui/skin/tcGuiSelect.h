// The selection and text controls: combo, list box, radio group with its
// items, and the display. Each reads its own <mode>, <color>, <drop>,
// <item> and <text> attributes.
#pragma once

#include "skin/tcGuiObject.h"

#include <QStringList>

#include <functional>

#include <memory>
#include <vector>

// The nine colours of the list controls.
struct tsListColours {
    QColor fg{0, 0, 0}, bg{255, 255, 255};
    QColor fg_list{0, 0, 0}, bg_list{255, 255, 255};
    QColor fg_select{255, 255, 255}, bg_select{0, 0, 128};
    QColor fg_hilite{0, 0, 0}, bg_hilite{192, 192, 192};
    QColor bg_rail{160, 160, 160};
    // Stores the colour of a <color> attribute code; false for other codes.
    bool read(int attr, const QColor& value);
};

// Row and rail painting shared by the combo's drop-down list and the list box.
namespace list_paint {
// One row: background, then the text left-aligned, 3 pixels in, vertically centred.
void row(QPainter& painter, const QRect& rect, const QColor& fg, const QColor& bg, const QString& text);
// The scroll rail with its thumb (arrow picture section 5, 6 while dragged,
// when a picture is given); `first` of `hidden + 1` scroll positions.
void rail(QPainter& painter, const QRect& rect, const tsListColours& colours, tcGuiImage* thumb, bool dragged,
          int first, int hidden);
// The thumb's extent along the rail and the first row for a thumb top.
int thumb_height(const QRect& rail, tcGuiImage* thumb);
int first_for_thumb(const QRect& rail, tcGuiImage* thumb, int thumb_top, int hidden);
} // namespace list_paint

class tcComboPopup;

class tcGuiCombo : public tcGuiObject {
public:
    enum { DROP = 0, ROLL = 1, USER = 2 };
    // Arrow halves.
    enum { HALF_NONE = 0, HALF_UPPER = 1, HALF_LOWER = 2 };
    tcGuiCombo(tcBench* owner, const std::string& name);
    ~tcGuiCombo() override;

    void finish_load() override;
    void paint(QPainter& painter) override;
    bool on_left_press(int x, int y) override;
    void on_left_release(int x, int y) override;
    void on_hover(int x, int y, int modifiers) override;
    void on_double_click(int x, int y) override;
    void on_tick() override;
    bool wants_hover() const override { return true; }
    bool accepts_double_click() const override { return true; }
    bool skin_attr(int attr, const char* value) override;
    void inherit_from(const tcGuiObject& source) override;

    int type() const { return m_cfg.type; }
    bool reverse() const { return m_cfg.reverse; }
    bool auto_roll() const { return m_mode_flag != 0; }
    bool editable() const { return m_cfg.editable; }
    bool double_clickable() const { return m_cfg.dclickable; }
    const QString& units() const { return m_cfg.units; }
    const QString& edit_regexp() const { return m_cfg.regexp; }
    int drop_rows() const { return m_cfg.rows; }
    const tsListColours& colours() const { return m_cfg.colours; }
    tcGuiImage* arrow() const { return m_cfg.arrow; }
    const QFont& list_font() const { return m_list_font; }
    // Program-side: no callback.
    void set_items(const QStringList& items, int current);
    void set_user_text(const QString& text);
    const QString& user_text() const { return m_user_text; }
    const QStringList& items() const { return m_items; }
    int current_index() const { return m_current; }
    bool holding() const { return m_held_half != HALF_NONE; }
    // The drop-down list once it was first opened, else null.
    tcComboPopup* popup() const;

    void set_select_callback(tfGuiCallback cb) { m_on_select = std::move(cb); }
    void set_edit_callback(tfGuiTextCallback cb) { m_on_edit = std::move(cb); }
    void set_double_click_callback(tfGuiCallback cb) { m_on_dclick = std::move(cb); }
    // A row of the drop-down list was clicked.
    void choose(int index);

private:
    int arrow_width() const;
    int half_at(int x, int y) const;
    // A step of the arrow: ROLL moves the index and reports a change, USER
    // reports the step.
    void roll(int step);
    void open_list();

    struct tsComboSkin {
        int type = DROP;
        tcGuiImage* arrow = nullptr;
        int arrow_states = 1;
        tsListColours colours;
        bool reverse = false, editable = false, dclickable = false;
        QString units;
        QString regexp = QStringLiteral("-?\\d*\\.\\d+");
        int rows = 8;
        std::string list_font;
    };
    tsComboSkin m_cfg;
    QStringList m_items;
    QString m_user_text;
    int m_current = 0;
    int m_hover_half = HALF_NONE;
    int m_held_half = HALF_NONE;
    int m_hold_count = 0;
    QFont m_list_font;
    tcComboPopup* m_popup = nullptr; // owned; a Qt child of the window as well
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    tfGuiCallback m_on_select = nullptr;
    tfGuiTextCallback m_on_edit = nullptr;
    tfGuiCallback m_on_dclick = nullptr;
    std::function<QString(const QString&)> m_check;
};

class tcGuiListbox : public tcGuiObject {
public:
    enum { SINGLE = 0, MULTI = 1 };
    tcGuiListbox(tcBench* owner, const std::string& name);

    void finish_load() override;
    void paint(QPainter& painter) override;
    bool on_left_press(int x, int y) override;
    void on_left_release(int x, int y) override;
    void on_drag(int x, int y, int modifiers) override;
    void on_hover(int x, int y, int modifiers) override;
    void on_double_click(int x, int y) override;
    void on_wheel(int step, int modifiers) override;
    bool accepts_wheel() const override { return true; }
    bool wants_hover() const override { return true; }
    bool accepts_double_click() const override { return true; }
    bool skin_attr(int attr, const char* value) override;
    void inherit_from(const tcGuiObject& source) override;

    int type() const { return m_cfg.type; }
    const tsListColours& colours() const { return m_cfg.colours; }
    tcGuiImage* rail() const { return m_cfg.rail; }
    // Program-side: no callback. `selected` is the SINGLE selection.
    const QStringList& items() const { return m_items; }
    void set_items(const QStringList& items, int selected);
    void set_item_selected(int index, bool selected);
    bool item_selected(int index) const;
    int selected_index() const { return m_selected; }
    int hover_row() const { return m_hover_row; }
    int first_row() const { return m_first; }
    int rows_shown() const;
    int row_height() const;
    void set_change_callback(tfGuiCallback cb) { m_change = std::move(cb); }

private:
    int row_at(int x, int y) const;
    QRect rail_rect() const;
    bool has_rail() const { return m_items.size() > rows_shown(); }
    void scroll_to(int first);
    void choose_row(int row);

    struct tsListboxSkin {
        int type = SINGLE;
        tcGuiImage* rail = nullptr;
        int rail_states = 1;
        tsListColours colours;
        std::string item_font;
    };
    tsListboxSkin m_cfg;
    QStringList m_items;
    std::vector<bool> m_flags;
    int m_selected = -1;
    int m_hover_row = -1;
    int m_first = 0;
    bool m_rail_drag = false;
    int m_drag_offset = 0;
    QFont m_list_font;
    tfGuiCallback m_change = nullptr;
};

class tcGuiRadioItem;

// A group of radio items; one of them is selected.
class tcGuiRadioGroup : public tcGuiObject {
public:
    tcGuiRadioGroup(tcBench* owner, const std::string& name);

    void finish_load() override;
    void paint(QPainter& painter) override;
    bool accepts_left() const override { return false; }
    void set_visible(bool visible) override;
    void hide() override;
    bool skin_attr(int attr, const char* value) override;
    void inherit_from(const tcGuiObject& source) override;

    void add_item(tcGuiRadioItem* item);
    const std::vector<tcGuiRadioItem*>& items() const { return m_items; }
    tcGuiImage* item_picture() const { return m_cfg.item_image; }
    // Selects the item (ignored before loading or when already selected)
    // and reports its control id.
    void select(tcGuiRadioItem* item);
    // Shows `item` as the selection without reporting it; null selects none.
    void set_selection(tcGuiRadioItem* item);
    bool select_named(const std::string& name);
    tcGuiRadioItem* selected() const { return m_selected; }
    // The name selected before a reload; looked up when the group loads.
    void set_remembered_name(const std::string& name) { m_selected_name = name; }
    const std::string& remembered_name() const { return m_selected_name; }
    void set_select_callback(tfGuiCallback cb) { m_on_select = std::move(cb); }

private:
    struct tsRadioSkin {
        tcGuiImage* item_image = nullptr;
    };
    tsRadioSkin m_cfg;
    std::vector<tcGuiRadioItem*> m_items;
    std::string m_selected_name;
    tcGuiRadioItem* m_selected = nullptr;
    tfGuiCallback m_on_select = nullptr;
};

class tcGuiRadioItem : public tcGuiObject {
public:
    tcGuiRadioItem(tcBench* owner, const std::string& name);

    void paint(QPainter& painter) override;
    bool on_left_press(int x, int y) override;
    void on_left_release(int x, int y) override;
    bool wants_hover() const override { return true; }
    bool skin_attr(int attr, const char* value) override;

    void set_group(tcGuiRadioGroup* group) { m_group = group; }
    tcGuiRadioGroup* group() const { return m_group; }
    // Places the item at the group's position plus its own offset.
    void place(int group_x, int group_y, tcGuiImage* group_picture);
    int rel_x() const { return m_rx; }
    int rel_y() const { return m_ry; }
    bool selected() const { return m_selected; }
    void set_selected(bool selected);

private:
    tcGuiRadioGroup* m_group = nullptr;
    int m_rx = 0, m_ry = 0, m_tx = 0, m_ty = 0;
    bool m_rx_set = false, m_ry_set = false, m_tx_set = false, m_ty_set = false;
    tcGuiImage* m_picture = nullptr;
    bool m_selected = false;
    bool m_held = false;
};

// A text display with alarm colours, padding and an optional marquee.
class tcGuiDisplay : public tcGuiObject {
public:
    enum { NORMAL = 0, ERROR = 1, WARNING = 2 };
    tcGuiDisplay(tcBench* owner, const std::string& name);

    void paint(QPainter& painter) override;
    bool accepts_left() const override { return false; }
    bool accepts_double_click() const override { return true; }
    void on_double_click(int x, int y) override;
    void on_tick() override;
    bool skin_attr(int attr, const char* value) override;
    void inherit_from(const tcGuiObject& source) override;

    // The separator between the end and the start of a marquee's text.
    static const char* marquee_separator() { return "  ...  "; }
    bool marquee() const { return m_mode_flag != 0; }
    void set_edit_callback(tfGuiTextCallback cb) { m_on_edit = std::move(cb); }
    void set_double_click_callback(tfGuiCallback cb) { m_on_dclick = std::move(cb); }
    // Typed entry of a value (program-side): makes the display editable
    // with these units, any text typed, and `check` deciding (empty answer:
    // taken; else the refusal shown in the dialog).
    void set_value_entry(const QString& units, std::function<QString(const QString&)> check);
    // Opens the edit dialog (double click, or Enter over the display).
    void open_entry();
    bool accepts_keys() const override { return m_cfg.editable; }
    void on_key(int x, int y, int key) override;
    const QString& value_text() const { return m_value; }
    void set_value_text(const QString& text);
    const QString& shown_text() const { return m_shown; }
    void set_alarm(int state);
    int alarm() const { return m_alarm; }
    // A plate: the display is drawn as a filled, rounded plate of `plate`
    // with its text bold in `text`, over any alarm colours. Status
    // indicators use it to give each state its own colour.
    void set_plate(const QColor& plate, const QColor& text);
    void clear_plate();
    bool has_plate() const { return m_has_plate; }
    const QColor& plate_colour() const { return m_plate; }
    // Shows alarm state `state` with its text in `colour` (a knombo's item
    // colour), which stays the colour of that state.
    void recolour(int state, const QColor& colour);
    int max_chars() const { return m_cfg.maxchars; }
    bool pad() const { return m_cfg.pad; }
    bool editable() const { return m_cfg.editable; }
    bool double_clickable() const { return m_cfg.dclickable; }
    const QString& units() const { return m_cfg.units; }
    const QString& edit_regexp() const { return m_cfg.regexp; }

    // Colours and transparency of the three alarm states and the frame.
    struct tsDisplayColours {
        QColor fg[3], bg[3];
        bool bg_transparent[3] = {false, false, false};
        QColor frame;
        bool frame_transparent = true;
    };
    const tsDisplayColours& colours() const { return m_cfg.colours; }

private:
    void update_shown();
    struct tsDisplaySkin {
        int maxchars = 8;
        bool pad = true;
        bool editable = false, dclickable = false;
        QString units;
        QString regexp = QStringLiteral("-?\\d*\\.\\d+");
        tsDisplayColours colours;
    };
    tsDisplaySkin m_cfg;
    QString m_value;
    QString m_shown = QStringLiteral("        ");
    int m_alarm = NORMAL;
    bool m_has_plate = false;
    QColor m_plate, m_plate_text;
    int m_scroll = 0;
    int m_countdown = 2;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
    tfGuiTextCallback m_on_edit = nullptr;
    tfGuiCallback m_on_dclick = nullptr;
    std::function<QString(const QString&)> m_check;
};
