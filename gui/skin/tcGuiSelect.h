// The selection and text controls: combo, list box, radio group with its
// items, and the display. Each reads its own <mode>, <color>, <drop>,
// <item> and <text> attributes.
#pragma once

#include "skin/tcGuiObject.h"

#include <QStringList>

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

class tcGuiCombo : public tcGuiObject {
public:
    enum { DROP = 0, ROLL = 1, USER = 2 };
    tcGuiCombo(tcBench* owner, const std::string& name);

    void finish_load() override;
    void paint(QPainter& painter) override;
    bool wants_hover() const override { return true; }
    bool accepts_double_click() const override { return true; }
    bool skin_attr(int attr, const char* value) override;
    void inherit_from(const tcGuiObject& source) override;

    int type() const { return m_cfg.type; }
    bool reverse() const { return m_cfg.reverse; }
    bool editable() const { return m_cfg.editable; }
    bool double_clickable() const { return m_cfg.dclickable; }
    const QString& units() const { return m_cfg.units; }
    const QString& edit_regexp() const { return m_cfg.regexp; }
    int drop_rows() const { return m_cfg.rows; }
    const tsListColours& colours() const { return m_cfg.colours; }
    tcGuiImage* arrow() const { return m_cfg.arrow; }
    void set_items(const QStringList& items, int current);
    int current_index() const { return m_current; }

private:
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
    int m_current = 0;
};

class tcGuiListbox : public tcGuiObject {
public:
    enum { SINGLE = 0, MULTI = 1 };
    tcGuiListbox(tcBench* owner, const std::string& name);

    void finish_load() override;
    void paint(QPainter& painter) override;
    bool wants_hover() const override { return true; }
    bool accepts_double_click() const override { return true; }
    bool skin_attr(int attr, const char* value) override;
    void inherit_from(const tcGuiObject& source) override;

    int type() const { return m_cfg.type; }
    const tsListColours& colours() const { return m_cfg.colours; }
    tcGuiImage* rail() const { return m_cfg.rail; }
    void set_items(const QStringList& items, int selected);

private:
    struct tsListboxSkin {
        int type = SINGLE;
        tcGuiImage* rail = nullptr;
        int rail_states = 1;
        tsListColours colours;
        std::string item_font;
    };
    tsListboxSkin m_cfg;
    QStringList m_items;
    int m_selected = -1;
    QFont m_list_font;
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
    // Selects the item (ignored before loading or when already selected).
    void select(tcGuiRadioItem* item);
    bool select_named(const std::string& name);
    tcGuiRadioItem* selected() const { return m_selected; }

private:
    struct tsRadioSkin {
        tcGuiImage* item_image = nullptr;
    };
    tsRadioSkin m_cfg;
    std::vector<tcGuiRadioItem*> m_items;
    std::string m_selected_name;
    tcGuiRadioItem* m_selected = nullptr;
};

class tcGuiRadioItem : public tcGuiObject {
public:
    tcGuiRadioItem(tcBench* owner, const std::string& name);

    tcGuiImage* own_image() const override { return m_picture; }
    int category() const override { return 15; }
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
    bool skin_attr(int attr, const char* value) override;
    void inherit_from(const tcGuiObject& source) override;

    void set_value_text(const QString& text);
    const QString& shown_text() const { return m_shown; }
    void set_alarm(int state);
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
};
