// tcBench: the skin registry and the event router of a skinned surface.
// It owns the resource tables (colours, gradients, fonts, offsets,
// regions), the flat object list in creation order, the container groups,
// tab lists and the setting and control records that the loader fills, and
// it hands pointer, wheel, key and paint events to the objects.
// tcBenchMaster (the loader) derives from it.
#pragma once

#include "skin/tcGuiObject.h"
#include "skin/tsSkinTypes.h"
#include "util/tcXmlData.h"

#include <QGradientStops>
#include <QRect>
#include <QSize>

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class QPainter;
class QWidget;
class tcGuiImage;

class tcBench : public tcXmlData {
public:
    // Capacities of the resource tables.
    static constexpr size_t MAX_COLOURS = 256;
    static constexpr size_t MAX_GRADIENTS = 64;
    static constexpr size_t MAX_FONTS = 64;
    static constexpr size_t MAX_OFFSETS = 10000;
    static constexpr size_t MAX_REGIONS = 1024;
    static constexpr int FIRST_SERIAL = 10001;
    // Opacity of a stale object over the surface behind it.
    static constexpr double STALE_OPACITY = 0.5;

    // Results of left_press / right_press.
    enum { PRESS_CAPTURED = 0, PRESS_HANDLED = 1, PRESS_NO_OBJECT = 2 };

    tcBench();
    ~tcBench() override;

    // ---- registry ----
    // The object of that full name (first match), or null.
    tcGuiObject* find_object(const std::string& name) const;
    // The object of that name when it is of class T, else null.
    template <class T> T* find_as(const std::string& name) const { return dynamic_cast<T*>(find_object(name)); }
    // The image of that name; a new empty image object is created and
    // listed when none exists. Null for an empty name or when the name
    // belongs to an object of another kind.
    tcGuiImage* find_image(const std::string& name);
    const tsSkinFont* find_font(const std::string& name) const;
    const QColor* find_colour(const std::string& name) const;
    const std::string* find_gradient(const std::string& name) const;
    const int* find_offset(const std::string& name) const;
    const tsSkinRegion* find_region(const std::string& name) const;
    const tsSkinContainer* find_container(const std::string& name) const;
    const tsSkinTabList* find_tablist(const std::string& name) const;
    const tsSkinSetting* find_setting(const std::string& name) const;
    enum teControlMap { CONTROL_KNOB = 0, CONTROL_CBOX = 1, CONTROL_COMBO = 2 };
    const tsSkinControl* find_control(int map, const std::string& name) const;
    const std::map<std::string, tsSkinControl>& controls(int map) const { return m_controls[map]; }

    const std::vector<std::unique_ptr<tcGuiObject>>& objects() const { return m_objects; }
    const std::vector<tsSkinContainer>& containers() const { return m_containers; }
    const std::vector<tsSkinTabList>& tablists() const { return m_tablists; }
    const QFont& default_font() const { return m_default_font; }
    const QFont& default_fixed_font() const { return m_default_fixed_font; }

    // Appends an object to the list under its own name with the next
    // serial number; returns it. Also used to add objects made in code.
    tcGuiObject* add_object(std::unique_ptr<tcGuiObject> object);

    // ---- values of skin attributes, through the tables ----
    // Offset expression; unknown names are reported with the parse line.
    int offset_value(const char* text);
    // Colour name of the table, else a hexadecimal literal.
    QColor colour_value(const char* text) const;
    // Gradient name of the table, else the stops text itself.
    QGradientStops gradient_value(const char* text) const;
    // The absolute path of an image file named in the skin: the skin's
    // folder, then "skin_images" two levels above it.
    std::string image_path(const std::string& file) const;
    const std::string& skin_folder() const { return m_skin_folder; }

    // ---- messages ----
    // Formats one line and hands it to message().
    void print(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // The loader's message output; the base writes to the debug log.
    virtual void message(const std::string& line);

    // ---- window side (window pixels in, skin pixels to the objects) ----
    void set_widget(QWidget* widget) { m_widget = widget; }
    QWidget* widget() const { return m_widget; }
    void set_scale(double sx, double sy);
    double scale_x() const { return m_scale_x; }
    double scale_y() const { return m_scale_y; }
    bool scaled() const { return m_scale_x != 1.0 || m_scale_y != 1.0; }

    int left_press(int x, int y);
    int right_press(int x, int y);
    bool left_release(int x, int y);
    bool right_release(int x, int y);
    bool pointer_move(int x, int y, int modifiers);
    bool wheel(int x, int y, int step, int modifiers);
    bool double_click(int x, int y);
    bool key(int key_code);
    // Paints every object whose rectangles meet `exposed` (window pixels).
    virtual void paint(QPainter& painter, const QRect& exposed);
    // Objects ask for a repaint of their area (skin pixels).
    virtual void repaint_area(const QRect& area);
    // on_tick on every object in list order.
    void tick();
    // Makes the surface visible: BKGRND and every object that is not a
    // picture, a decoration drawn by another object, or a radio item (its
    // group draws it). Objects load hidden; this stands in for the screens
    // that show their own objects.
    void show_surface();
    // Size of the BKGRND picture, or the fallback when there is none.
    QSize surface_size(const QSize& fallback) const;
    // Whether user changes of this control id are allowed; the base allows all.
    virtual bool change_allowed(int control_id) {
        (void)control_id;
        return true;
    }

    // ---- keyboard focus along the active tab list ----
    // Chooses the tab list of that name (-1 index: no entry focused yet).
    bool set_active_tablist(const std::string& name);
    void focus_next();
    void focus_previous();
    void focus_named(const std::string& name);
    int focus_index() const { return m_focus_index; }

    // Empties every table and the object list (serials start again).
    void unload();

protected:
    int to_skin_x(int x) const;
    int to_skin_y(int y) const;
    void move_focus(int direction);

    tcSkinTable<QColor> m_colours{MAX_COLOURS};
    tcSkinTable<std::string> m_gradients{MAX_GRADIENTS};
    tcSkinTable<tsSkinFont> m_fonts{MAX_FONTS};
    tcSkinTable<int> m_offsets{MAX_OFFSETS};
    tcSkinTable<tsSkinRegion> m_regions{MAX_REGIONS};

    std::vector<std::unique_ptr<tcGuiObject>> m_objects;
    std::unordered_map<std::string, tcGuiObject*> m_by_name;
    std::vector<tsSkinContainer> m_containers;
    std::vector<tsSkinTabList> m_tablists;
    std::map<std::string, tsSkinSetting> m_settings;
    std::map<std::string, tsSkinControl> m_controls[3];
    QFont m_default_font;
    QFont m_default_fixed_font;
    std::string m_skin_folder;
    int m_next_serial = FIRST_SERIAL;

private:
    tcGuiObject* hit_object(int x, int y, bool (tcGuiObject::*accepts)() const) const;
    int press(int x, int y, bool (tcGuiObject::*accepts)() const, bool (tcGuiObject::*take)(int, int),
              tcGuiObject*& capture);
    bool release(int x, int y, void (tcGuiObject::*fn)(int, int), tcGuiObject*& capture);

    QWidget* m_widget = nullptr;
    double m_scale_x = 1.0, m_scale_y = 1.0;
    tcGuiObject* m_left_capture = nullptr;
    tcGuiObject* m_right_capture = nullptr;
    int m_last_x = -1, m_last_y = -1;
    int m_tablist = -1;
    int m_focus_index = -1;
};
