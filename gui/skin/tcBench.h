// tcBench: the event router of a skinned surface. It holds the loaded skin
// (tcSkin: resource tables, objects, groups, tab lists and records, filled
// by tcSkinLoader), resolves the skin's attribute values for its objects,
// and hands pointer, wheel, key and paint events to the objects.
// tcBenchMaster adds loading a skin folder.
#pragma once

#include "skin/tcGuiObject.h"
#include "skin/tcSkin.h"
#include "skin/tsSkinTypes.h"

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
class tcXmlData;

class tcBench {
public:
    // Capacities of the resource tables.
    static constexpr size_t MAX_COLOURS = tcSkin::MAX_COLOURS;
    static constexpr size_t MAX_GRADIENTS = tcSkin::MAX_GRADIENTS;
    static constexpr size_t MAX_FONTS = tcSkin::MAX_FONTS;
    static constexpr size_t MAX_OFFSETS = tcSkin::MAX_OFFSETS;
    static constexpr size_t MAX_REGIONS = tcSkin::MAX_REGIONS;
    static constexpr int FIRST_SERIAL = tcSkin::FIRST_SERIAL;
    // Opacity of a stale object over the surface behind it.
    static constexpr double STALE_OPACITY = 0.5;

    // Results of left_press / right_press.
    enum { PRESS_CAPTURED = 0, PRESS_HANDLED = 1, PRESS_NO_OBJECT = 2 };

    tcBench();
    virtual ~tcBench();
    tcBench(const tcBench&) = delete;
    tcBench& operator=(const tcBench&) = delete;

    // The loaded skin; the loader fills it.
    const tcSkin& skin() const { return m_skin; }
    tcSkin& skin() { return m_skin; }

    // ---- registry ----
    // The object of that full name (first match), or null.
    tcGuiObject* find_object(const std::string& name) const { return m_skin.find_object(name); }
    // The object of that name when it is of class T, else null.
    template <class T> T* find_as(const std::string& name) const { return dynamic_cast<T*>(find_object(name)); }
    // The image of that name; a new empty image object is created and
    // listed when none exists. Null for an empty name or when the name
    // belongs to an object of another kind.
    tcGuiImage* find_image(const std::string& name);
    const tsSkinFont* find_font(const std::string& name) const { return m_skin.find_font(name); }
    const QColor* find_colour(const std::string& name) const { return m_skin.find_colour(name); }
    const std::string* find_gradient(const std::string& name) const { return m_skin.find_gradient(name); }
    const int* find_offset(const std::string& name) const { return m_skin.find_offset(name); }
    const tsSkinRegion* find_region(const std::string& name) const { return m_skin.find_region(name); }
    const tsSkinContainer* find_container(const std::string& name) const { return m_skin.find_container(name); }
    const tsSkinTabList* find_tablist(const std::string& name) const { return m_skin.find_tablist(name); }
    const tsSkinSetting* find_setting(const std::string& name) const { return m_skin.find_setting(name); }
    enum teControlMap {
        CONTROL_KNOB = tcSkin::CONTROL_KNOB,
        CONTROL_CBOX = tcSkin::CONTROL_CBOX,
        CONTROL_COMBO = tcSkin::CONTROL_COMBO
    };
    const tsSkinControl* find_control(int map, const std::string& name) const { return m_skin.find_control(map, name); }
    const std::map<std::string, tsSkinControl>& controls(int map) const { return m_skin.controls(map); }

    const std::vector<std::unique_ptr<tcGuiObject>>& objects() const { return m_skin.objects(); }
    const std::vector<tsSkinContainer>& containers() const { return m_skin.containers(); }
    const std::vector<tsSkinTabList>& tablists() const { return m_skin.tablists(); }
    const QFont& default_font() const { return m_skin.default_font(); }
    const QFont& default_fixed_font() const { return m_skin.default_fixed_font(); }

    // Appends an object to the list under its own name with the next
    // serial number; returns it. Also used to add objects made in code.
    tcGuiObject* add_object(std::unique_ptr<tcGuiObject> object) { return m_skin.add_object(std::move(object)); }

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
    // The reader of a load in progress: offset errors name its line. Set
    // by the loader for the length of a read, null otherwise.
    void set_reader(const tcXmlData* reader) { m_reader = reader; }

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

    // While one lives, repaint requests (a meter record, the animation
    // tick) are gathered and handed to the window together when the
    // outermost one ends, areas that lie close joined into one: the window
    // walks the objects once per area it paints, so a few slightly larger
    // areas cost less than many small ones. The outermost batch decides
    // when the window paints them: LATER, from the event loop, as any
    // update; NOW, before the batch's end returns (the meter timer's: the
    // timer woke the program anyway, and painting at once spares the
    // event loop a round of its own).
    enum teWhen { LATER, NOW };
    class tcRepaintBatch {
    public:
        explicit tcRepaintBatch(tcBench& bench, teWhen when = LATER);
        ~tcRepaintBatch();
        tcRepaintBatch(const tcRepaintBatch&) = delete;
        tcRepaintBatch& operator=(const tcRepaintBatch&) = delete;

    private:
        tcBench& m_bench;
    };
    // Joins areas whose bounding rectangle covers at most `waste` pixels
    // that neither covers, until no two such remain; the result covers
    // every input area.
    static std::vector<QRect> joined_areas(std::vector<QRect> areas, int waste);
    // Pixels a join may add: about what one more area costs the window.
    static constexpr int JOIN_WASTE = 1024;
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

    tcSkin m_skin;
    std::string m_skin_folder;

private:
    tcGuiObject* hit_object(int x, int y, bool (tcGuiObject::*accepts)() const) const;
    int press(int x, int y, bool (tcGuiObject::*accepts)() const, bool (tcGuiObject::*take)(int, int),
              tcGuiObject*& capture);
    bool release(int x, int y, void (tcGuiObject::*fn)(int, int), tcGuiObject*& capture);

    void repaint_window(const QRect& rect);

    QWidget* m_widget = nullptr;
    double m_scale_x = 1.0, m_scale_y = 1.0;
    int m_batch_depth = 0;
    teWhen m_batch_when = LATER;
    std::vector<QRect> m_batched; // window pixels
    tcGuiObject* m_left_capture = nullptr;
    tcGuiObject* m_right_capture = nullptr;
    int m_last_x = -1, m_last_y = -1;
    int m_tablist = -1;
    int m_focus_index = -1;
    const tcXmlData* m_reader = nullptr;
};
