/*
 * Runs a loaded skin's objects on a widget. It resolves images, offsets, colours and gradients by
 * name, scales window coordinates down to skin coordinates, and routes presses, releases, drags,
 * hovers, wheel turns, double clicks and keys to the objects under the pointer. A press captures
 * the object that takes it until the matching release, and while the left button holds an object,
 * every move goes to it as a drag. Painting starts at the topmost object that hides the exposed
 * area and dims stale objects. Repaints asked for inside a tcRepaintBatch are merged when the
 * outermost batch ends, and a tablist gives the keyboard focus order.
 */
#include "skin/tcBench.h"

#include "os/tcCNumeric.h"
#include "skin/tcGuiDecor.h"
#include "skin/tcGuiImage.h"
#include "skin/tcSkinValue.h"
#include "util/tcXmlData.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QRegion>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <set>
#include <cstdarg>
#include <cstdio>

tcBench::tcBench() = default;

tcBench::~tcBench() = default;

void tcBench::unload() {
    // Captures are dropped along with the objects, so a later release finds no capture; no tablist
    // stays active and nothing is focused.
    m_left_capture = m_right_capture = nullptr;
    m_skin.clear();
    m_tablist = m_focus_index = -1;
}

// ---- registry ----

tcGuiImage* tcBench::find_image(const std::string& name) {
    if (name.empty()) return nullptr;
    // An existing object of another kind under this name gives null rather than a second object;
    // an unknown name creates and registers a new image.
    if (tcGuiObject* found = find_object(name))
        return found->kind() == GUI_KIND_IMAGE ? static_cast<tcGuiImage*>(found) : nullptr;
    return static_cast<tcGuiImage*>(add_object(std::make_unique<tcGuiImage>(this, name)));
}

// ---- values ----

int tcBench::offset_value(const char* text) {
    return skin_value::offset_expression(
        text,
        [this](const std::string& name, int& value) {
            const int* found = m_skin.find_offset(name);
            if (found) value = *found;
            return found != nullptr;
        },
        [this](const std::string& name) {
            print("ERROR: Could not find a definition for offset \"%s\" on line %d of the skin file.", name.c_str(),
                  m_reader ? m_reader->current_line() : 0);
        });
}

QColor tcBench::colour_value(const char* text) const {
    // A colour named in the skin wins; any other text, null included, is read as a literal.
    if (text)
        if (const QColor* named = m_skin.find_colour(text)) return *named;
    return skin_value::colour_literal(text);
}

QGradientStops tcBench::gradient_value(const char* text) const {
    if (!text) return {};
    const std::string* named = m_skin.find_gradient(text);
    // A named gradient's stored text is parsed in place of the name; otherwise the text itself is
    // parsed as stops.
    return skin_value::gradient_stops(named ? *named : std::string(text));
}

std::string tcBench::image_path(const std::string& file) const {
    if (file.empty()) return {};
    const QDir folder(QString::fromStdString(m_skin_folder));
    const QString name = QString::fromStdString(file);
    const QString local = folder.absoluteFilePath(name);
    // Example: "knob.png" with skin folder a/skins/dark is tried as a/skins/dark/knob.png, then as
    // a/skin_images/knob.png (cleanPath removes the ".."); if neither exists, the first path is
    // returned.
    if (QFileInfo(local).isFile()) return local.toStdString();
    const QString shared = QDir(folder.absoluteFilePath(QStringLiteral("../../skin_images"))).absoluteFilePath(name);
    if (QFileInfo(shared).isFile()) return QDir::cleanPath(shared).toStdString();
    return local.toStdString();
}

// ---- messages ----

void tcBench::print(const char* format, ...) {
    char line[1024];
    va_list args;
    va_start(args, format);
    c_vsnprintf(line, sizeof line, format, args);
    va_end(args);
    message(line);
}

void tcBench::message(const std::string& line) { qDebug().noquote() << QString::fromStdString(line); }

// ---- events ----

void tcBench::set_scale(double sx, double sy) {
    // A zero or negative scale falls back to 1.
    m_scale_x = sx > 0.0 ? sx : 1.0;
    m_scale_y = sy > 0.0 ? sy : 1.0;
}

// Rounds to the nearest skin pixel: at scale 1.5, window x 100 gives 100 / 1.5 + 0.5 = 67.17, so
// skin x 67.
int tcBench::to_skin_x(int x) const { return m_scale_x == 1.0 ? x : static_cast<int>(x / m_scale_x + 0.5); }
int tcBench::to_skin_y(int y) const { return m_scale_y == 1.0 ? y : static_cast<int>(y / m_scale_y + 0.5); }

tcGuiObject* tcBench::hit_object(int x, int y, bool (tcGuiObject::*accepts)() const) const {
    // The first visible, accepting object in list order that the point hits wins.
    for (const auto& object : m_skin.objects())
        if (object->visible() && (object.get()->*accepts)() && object->hit_test(x, y)) return object.get();
    return nullptr;
}

int tcBench::press(int x, int y, bool (tcGuiObject::*accepts)() const, bool (tcGuiObject::*take)(int, int),
                   tcGuiObject*& capture) {
    x = to_skin_x(x);
    y = to_skin_y(y);
    m_last_x = x;
    m_last_y = y;
    // The capture is cleared even when nothing is hit, so a release after a missed press reaches
    // no object.
    capture = nullptr;
    tcGuiObject* object = hit_object(x, y, accepts);
    if (!object) return PRESS_NO_OBJECT;
    // A stale control takes the press so nothing beneath it acts, and
    // does nothing with it.
    if (object->stale() || !(object->*take)(x, y)) return PRESS_HANDLED;
    capture = object;
    return PRESS_CAPTURED;
}

int tcBench::left_press(int x, int y) {
    return press(x, y, &tcGuiObject::accepts_left, &tcGuiObject::on_left_press, m_left_capture);
}

int tcBench::right_press(int x, int y) {
    return press(x, y, &tcGuiObject::accepts_right, &tcGuiObject::on_right_press, m_right_capture);
}

bool tcBench::release(int x, int y, void (tcGuiObject::*fn)(int, int), tcGuiObject*& capture) {
    if (!capture) return false;
    tcGuiObject* object = capture;
    // The capture is cleared before the call, so the object gets exactly one release.
    capture = nullptr;
    (object->*fn)(to_skin_x(x), to_skin_y(y));
    return true;
}

bool tcBench::left_release(int x, int y) { return release(x, y, &tcGuiObject::on_left_release, m_left_capture); }

bool tcBench::right_release(int x, int y) { return release(x, y, &tcGuiObject::on_right_release, m_right_capture); }

bool tcBench::pointer_move(int x, int y, int modifiers) {
    x = to_skin_x(x);
    y = to_skin_y(y);
    m_last_x = x;
    m_last_y = y;
    // While the left button holds an object, moves go only to it as drags, and no object gets a
    // hover.
    if (m_left_capture) {
        m_left_capture->on_drag(x, y, modifiers);
        return true;
    }
    for (const auto& object : m_skin.objects())
        if (object->visible() && object->wants_hover() && !object->stale()) object->on_hover(x, y, modifiers);
    return false;
}

bool tcBench::wheel(int x, int y, int step, int modifiers) {
    x = to_skin_x(x);
    y = to_skin_y(y);
    m_last_x = x;
    m_last_y = y;
    tcGuiObject* object = hit_object(x, y, &tcGuiObject::accepts_wheel);
    if (!object) return false;
    // A stale object under the pointer still consumes the wheel turn, as it does a press.
    if (!object->stale()) object->on_wheel(step, modifiers);
    return true;
}

bool tcBench::double_click(int x, int y) {
    x = to_skin_x(x);
    y = to_skin_y(y);
    tcGuiObject* object = hit_object(x, y, &tcGuiObject::accepts_double_click);
    if (!object) return false;
    if (!object->stale()) object->on_double_click(x, y);
    return true;
}

bool tcBench::key(int key_code) {
    bool handled = false;
    // Objects may change the list's visibility while handling a key, but
    // never the list itself.
    for (size_t i = 0; i < m_skin.objects().size(); ++i) {
        tcGuiObject* object = m_skin.objects()[i].get();
        if (!object->accepts_keys()) continue;
        // Every key-taking object under the last pointer position gets the key, not just the
        // first; Escape also reaches objects that want it elsewhere, even hidden or stale ones,
        // without making the key count as handled.
        if (object->visible() && object->hit_test(m_last_x, m_last_y)) {
            if (!object->stale()) object->on_key(m_last_x, m_last_y, key_code);
            handled = true;
        } else if (key_code == GUI_KEY_ESCAPE && object->wants_escape()) {
            object->on_key(m_last_x, m_last_y, key_code);
        }
    }
    return handled;
}

void tcBench::paint(QPainter& painter, const QRect& exposed) {
    QRect area = exposed;
    painter.save();
    if (scaled()) {
        painter.scale(m_scale_x, m_scale_y);
        // Example: at scale 2, exposed (5,7,11,9) gives floor(2.5)=2, floor(3.5)=3, ceil(5.5)+1=7
        // and ceil(4.5)+1=6, so the skin area is (2,3,7,6); the extra pixel covers rounding at the
        // far edge.
        area = QRect(static_cast<int>(std::floor(exposed.x() / m_scale_x)),
                     static_cast<int>(std::floor(exposed.y() / m_scale_y)),
                     static_cast<int>(std::ceil(exposed.width() / m_scale_x)) + 1,
                     static_cast<int>(std::ceil(exposed.height() / m_scale_y)) + 1);
    }
    // Objects beneath the topmost one that hides the whole area are covered:
    // a meter tick inside the analyser's plot paints the graph alone.
    const auto& objects = m_skin.objects();
    auto first = objects.begin();
    // Searching back from the end finds the topmost object that hides the area; if none does,
    // painting starts at the first object.
    for (auto it = objects.end(); it != objects.begin();) {
        --it;
        if ((*it)->visible() && (*it)->hides(area)) {
            first = it;
            break;
        }
    }
    for (auto it = first; it != objects.end(); ++it) {
        const auto& object = *it;
        if (!object->needs_paint(area)) continue;
        if (!object->stale()) {
            object->paint(painter);
            if (object->no_data()) object->draw_no_data(painter);
            continue;
        }
        // The last value stays readable, washed into the panel behind it.
        painter.save();
        painter.setOpacity(STALE_OPACITY);
        object->paint(painter);
        painter.restore();
        if (object->no_data()) object->draw_no_data(painter);
    }
    painter.restore();
}

void tcBench::repaint_area(const QRect& area) {
    // Does nothing without a widget or for an empty area.
    if (!m_widget || area.isEmpty()) return;
    if (!scaled()) {
        repaint_window(area);
        return;
    }
    // The inverse of paint's conversion, rounded outward with one pixel to spare, so the whole
    // skin area is redrawn.
    repaint_window(QRect(static_cast<int>(std::floor(area.x() * m_scale_x)),
                         static_cast<int>(std::floor(area.y() * m_scale_y)),
                         static_cast<int>(std::ceil(area.width() * m_scale_x)) + 1,
                         static_cast<int>(std::ceil(area.height() * m_scale_y)) + 1));
}

void tcBench::repaint_window(const QRect& rect) {
    // Inside a batch the rectangle is held until the outermost batch ends.
    if (m_batch_depth > 0)
        m_batched.push_back(rect);
    else
        m_widget->update(rect);
}

tcBench::tcRepaintBatch::tcRepaintBatch(tcBench& bench, teWhen when) : m_bench(bench) {
    // Only the outermost batch decides when the repaint happens; the teWhen of nested batches is
    // ignored.
    if (m_bench.m_batch_depth++ == 0) m_bench.m_batch_when = when;
}

tcBench::tcRepaintBatch::~tcRepaintBatch() {
    if (--m_bench.m_batch_depth > 0) return;
    std::vector<QRect> areas;
    // The held list is emptied even when there is no widget, so nothing carries over into the next
    // batch.
    areas.swap(m_bench.m_batched);
    if (!m_bench.m_widget || areas.empty()) return;
    // LATER schedules each merged rectangle through update; otherwise they are painted at once, as
    // one region.
    if (m_bench.m_batch_when == LATER) {
        for (const QRect& r : joined_areas(std::move(areas), JOIN_WASTE)) m_bench.m_widget->update(r);
        return;
    }
    QRegion region;
    for (const QRect& r : joined_areas(std::move(areas), JOIN_WASTE)) region += r;
    m_bench.m_widget->repaint(region);
}

// Merges pairs greedily while the bounding box adds at most `waste` pixels beyond what the two
// cover, and restarts the scan after each merge. Example: (0,0,10,10) and (10,0,10,10) make a box
// of 200 pixels that covers 100+100-0=200, so 0 waste and they merge; (0,0,10,10) and
// (20,20,10,10) make a box of 900 pixels, 700 wasted. Counts use 64 bits to avoid overflow.
std::vector<QRect> tcBench::joined_areas(std::vector<QRect> areas, int waste) {
    auto pixels = [](const QRect& r) { return static_cast<int64_t>(r.width()) * r.height(); };
    areas.erase(std::remove_if(areas.begin(), areas.end(), [](const QRect& r) { return r.isEmpty(); }), areas.end());
    for (bool joined = true; joined;) {
        joined = false;
        for (size_t i = 0; i < areas.size() && !joined; ++i) {
            for (size_t j = i + 1; j < areas.size(); ++j) {
                const QRect box = areas[i] | areas[j];
                const int64_t covered = pixels(areas[i]) + pixels(areas[j]) - pixels(areas[i] & areas[j]);
                if (pixels(box) - covered > waste) continue;
                areas[i] = box;
                areas.erase(areas.begin() + static_cast<std::ptrdiff_t>(j));
                joined = true;
                break;
            }
        }
    }
    return areas;
}

void tcBench::show_surface() {
    std::set<const tcGuiObject*> decorations;
    // Frames and labels attached to objects are gathered first, so they keep their own visibility
    // instead of being shown here.
    for (const auto& o : m_skin.objects()) {
        if (o->frame()) decorations.insert(o->frame());
        for (const tcGuiLabel* l : o->labels()) decorations.insert(l);
    }
    for (const auto& o : m_skin.objects()) {
        const int kind = o->kind();
        if (kind == GUI_KIND_RADIOITEM || decorations.count(o.get())) continue;
        // Radio items, decorations and every image except "BKGRND" keep the visibility they had.
        if (kind == GUI_KIND_IMAGE && o->name() != "BKGRND") continue;
        o->set_visible(true);
    }
}

QSize tcBench::surface_size(const QSize& fallback) const {
    auto* bg = dynamic_cast<const tcGuiImage*>(find_object("BKGRND"));
    // A missing background, or one with no picture size, gives the fallback.
    if (!bg || bg->picture_width() <= 0 || bg->picture_height() <= 0) return fallback;
    return QSize(bg->picture_width(), bg->picture_height());
}

void tcBench::tick() {
    // One batch spans every object's tick, so all the repaints the ticks ask for are merged.
    tcRepaintBatch batch(*this);
    for (size_t i = 0; i < m_skin.objects().size(); ++i) m_skin.objects()[i]->on_tick();
}

// ---- focus ----

bool tcBench::set_active_tablist(const std::string& name) {
    for (size_t i = 0; i < m_skin.tablists().size(); ++i) {
        if (m_skin.tablists()[i].name != name) continue;
        m_tablist = static_cast<int>(i);
        // Selecting a tablist resets the focus position, so the next move starts at one end.
        m_focus_index = -1;
        return true;
    }
    return false;
}

void tcBench::move_focus(int direction) {
    if (m_tablist < 0) return;
    const std::vector<std::string>& refs = m_skin.tablists()[static_cast<size_t>(m_tablist)].refs;
    const int count = static_cast<int>(refs.size());
    if (count == 0) return;
    auto stops_here = [&](int i) {
        const tcGuiObject* object = find_object(refs[static_cast<size_t>(i)]);
        // An entry whose object cannot be found still counts as a stop; hidden objects are
        // skipped.
        return !object || object->visible();
    };
    int index = m_focus_index;
    if (index >= 0 && index < count) {
        if (tcGuiObject* current = find_object(refs[static_cast<size_t>(index)])) current->set_focus(false);
        // Example: with 4 entries, index 0 and direction -1 gives (0 - 1 + 4) % 4 = 3.
        index = (index + direction + count) % count;
    } else {
        // With no focus yet, forward starts at the first entry and backward at the last.
        index = direction > 0 ? 0 : count - 1;
    }
    // Walk on until an entry can take the focus or the walk is back where it began.
    const int start = m_focus_index >= 0 && m_focus_index < count ? m_focus_index : index;
    // The walk takes at most `count` steps; if every entry is hidden, it comes back to start and
    // the focus lands there anyway.
    for (int steps = 0; steps < count && !stops_here(index); ++steps) {
        const int next = (index + direction + count) % count;
        if (next == start) {
            index = start;
            break;
        }
        index = next;
    }
    m_focus_index = index;
    if (tcGuiObject* object = find_object(refs[static_cast<size_t>(index)])) object->set_focus(true);
}

void tcBench::focus_next() { move_focus(+1); }
void tcBench::focus_previous() { move_focus(-1); }

void tcBench::focus_named(const std::string& name) {
    if (m_tablist < 0) return;
    const std::vector<std::string>& refs = m_skin.tablists()[static_cast<size_t>(m_tablist)].refs;
    int found = -1;
    for (size_t i = 0; i < refs.size(); ++i) {
        // Every entry loses the focus first, so an unknown name leaves nothing focused and the
        // focus index unchanged.
        if (tcGuiObject* object = find_object(refs[i])) object->set_focus(false);
        if (found < 0 && refs[i] == name) found = static_cast<int>(i);
    }
    if (found < 0) return;
    m_focus_index = found;
    if (tcGuiObject* object = find_object(name)) object->set_focus(true);
}
