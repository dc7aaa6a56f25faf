/*
 * Reads skin.xml from a skin folder into the bench's skin, element by element. Start handlers
 * create an object or table entry and record the parse state, plus that object or entry index, on
 * the current level. Attribute handlers then write into whatever the current level holds. End
 * handlers close groups and attach frames and labels to their parent object. Open groups give
 * object names a "::" prefix, and every closed group becomes a container record. After a
 * successful parse the default fonts are taken from the font table and every object is finished.
 */
#include "skin/tcSkinLoader.h"

#include "fonts/tcBundledFonts.h"
#include "skin/tcGuiDecor.h"
#include "skin/tcGuiMeter.h"
#include "skin/tcGuiSelect.h"
#include "skin/tcSkinValue.h"

#include <QDir>

#include <cstring>

namespace {
// attrs is a null-terminated array of name/value pairs; a null array or an absent name gives null.
const char* attr_of(const char** attrs, const char* name) {
    for (const char** a = attrs; a && a[0]; a += 2)
        if (std::strcmp(a[0], name) == 0) return a[1];
    return nullptr;
}

tsSkinFont built_in_font(const char* name, const char* family, int size, int space) {
    tsSkinFont font;
    font.name = name;
    font.font = QFont(QString::fromLatin1(family));
    // The pixel size is the given size less 3, with sizes below 8 raised to 8 first: 14 becomes
    // 11, 5 becomes 5.
    font.font.setPixelSize((size > 8 ? size : 8) - 3);
    font.space = space;
    return font;
}
} // namespace

tcSkinLoader::tcSkinLoader(tcBench& bench) : m_bench(bench) {}

int tcSkinLoader::load(const std::string& skin_folder) {
    // Skin fonts named "Lato" or "DejaVu Sans Mono" are the bundled faces on
    // every machine.
    add_bundled_fonts();
    // The previous skin is unloaded before anything is added, and the group stack and anonymous
    // counter restart with it.
    m_bench.unload();
    m_open_groups.clear();
    m_anonymous = 0;
    tcSkin& out = skin();
    // Both built-in fonts exist before parsing, so they are present even for an empty folder name,
    // which skips parsing and succeeds.
    out.m_fonts.add("GQGUI_HFONT", built_in_font("GQGUI_HFONT", "Lato", 14, 11));
    out.m_fonts.add("GQGUI_MONOFONT", built_in_font("GQGUI_MONOFONT", "Source Code Pro", 15, 11));
    if (!skin_folder.empty()) {
        set_path(QDir(QString::fromStdString(skin_folder)).absoluteFilePath(QStringLiteral("skin.xml")).toStdString());
        m_bench.print("Opening skin file");
        // The bench sees this loader as its reader only while the file is being read.
        m_bench.set_reader(this);
        const int result = read_file();
        m_bench.set_reader(nullptr);
        // Groups left open by a failed parse are kept like the finished ones.
        while (!m_open_groups.empty()) close_group();
        // On failure the objects parsed so far stay in the skin but are never finished, and the
        // default fonts are left unset.
        if (result != 0) {
            m_bench.print("ERROR: Loading the skin file");
            return -1;
        }
    }
    if (const tsSkinFont* f = out.find_font("GQGUI_HFONT")) out.m_default_font = f->font;
    if (const tsSkinFont* f = out.find_font("GQGUI_MONOFONT")) out.m_default_fixed_font = f->font;
    // Objects may add images while finishing; those are finished too.
    for (size_t i = 0; i < out.m_objects.size(); ++i) out.m_objects[i]->finish_load();
    return 0;
}

// ---- naming ----

std::string tcSkinLoader::prefix() const {
    std::string out;
    // Joins the name of every open group, outermost first, each followed by "::"; with no group
    // open the prefix is empty.
    for (const tsSkinContainer& group : m_open_groups) out += group.name + "::";
    return out;
}

// The counter is reset by load, so anonymous names restart at anonymous_1 for each skin.
std::string tcSkinLoader::next_anonymous() { return "anonymous_" + std::to_string(++m_anonymous); }

std::string tcSkinLoader::element_name(const char** attrs) {
    const char* id = attr_of(attrs, "id");
    // An element without an id takes a number from the anonymous counter.
    return prefix() + (id ? std::string(id) : next_anonymous());
}

void tcSkinLoader::open_group(const std::string& name) { m_open_groups.push_back({name, {}}); }

void tcSkinLoader::close_group() {
    // Closing with no group open does nothing.
    if (m_open_groups.empty()) return;
    // Groups are stored as they close, so an inner group's container comes before its outer one.
    skin().m_containers.push_back(std::move(m_open_groups.back()));
    m_open_groups.pop_back();
}

tcGuiObject* tcSkinLoader::current_object() { return static_cast<tcGuiObject*>(level().object); }
tcGuiObject* tcSkinLoader::parent_object() { return static_cast<tcGuiObject*>(parent_level().object); }

// A repeated name of the same kind returns the existing object, so a later element adds attributes
// to it and is not listed in the group again. A name already used by another kind is reported and
// rejected. A new object is recorded only in the innermost open group.
tcGuiObject* tcSkinLoader::object_for(int kind, const char** attrs) {
    const std::string name = element_name(attrs);
    if (tcGuiObject* existing = m_bench.find_object(name)) {
        if (existing->kind() == kind) return existing;
        m_bench.print("ERROR: Skin object \"%s\" on line %d is already defined as another kind", name.c_str(),
                      current_line());
        return nullptr;
    }
    tcGuiObject* object = m_bench.add_object(make_gui_object(kind, &m_bench, name));
    if (object && !m_open_groups.empty()) m_open_groups.back().objects.push_back(name);
    return object;
}

// ---- start handlers ----

void tcSkinLoader::start_skin(const char*, const char**) {
    // Only the document element may be <skin>; the table allows it nowhere else.
    level().state = ST_SKIN;
}

void tcSkinLoader::start_container(const char*, const char** attrs) {
    // A container only opens a named group; objects created inside it are listed in it until it
    // closes.
    open_group(element_name(attrs));
    level().state = ST_CONTAINER;
}

template <class T>
static int add_entry(tcBench& bench, tcSkinTable<T>& table, const char** attrs, const T& initial, const char* full) {
    const char* id = attr_of(attrs, "id");
    const int index = table.add(id ? id : "", initial);
    if (index == tcSkinTable<T>::FULL) bench.print("%s", full);
    return index;
}

// Each generated handler adds a table entry with its default value and stores the entry index in
// aux, which the matching attribute handler writes through.
#define SKIN_TABLE_START(fn, table, initial, st, message)                                                              \
    void tcSkinLoader::fn(const char*, const char** attrs) {                                                           \
        const int index = add_entry(m_bench, table, attrs, initial, message);                                          \
        if (index < 0) {                                                                                               \
            reject_element();                                                                                          \
            return;                                                                                                    \
        }                                                                                                              \
        level().state = st;                                                                                            \
        level().aux = index;                                                                                           \
    }

// The defaults are opaque black, a two-stop black-to-white gradient, offset 0 and a default
// region.
SKIN_TABLE_START(start_colour, skin().m_colours, QColor(0, 0, 0, 255), ST_COLOR,
                 "ERROR: Maximimum number of COLOR objects exceeded")
SKIN_TABLE_START(start_gradient, skin().m_gradients, std::string("0.0,000000;1.0,FFFFFF"), ST_GRADIENT,
                 "ERROR: Maximimum number of gradient objects exceeded")
SKIN_TABLE_START(start_offset, skin().m_offsets, 0, ST_OFFSET, "ERROR: Maximimum number of OFFSET objects exceeded")
SKIN_TABLE_START(start_region, skin().m_regions, tsSkinRegion(), ST_REGION,
                 "ERROR: Maximimum number of REGION objects exceeded")
#undef SKIN_TABLE_START

void tcSkinLoader::start_font(const char*, const char** attrs) {
    const char* id = attr_of(attrs, "id");
    // An unset font keeps these values: Lato at pixel size 11 with spacing 11, named by its id.
    tsSkinFont initial = built_in_font(id ? id : "", "Lato", 14, 11);
    const int index =
        add_entry(m_bench, skin().m_fonts, attrs, initial, "ERROR: Maximimum number of FONT objects exceeded");
    if (index < 0) {
        reject_element();
        return;
    }
    level().state = ST_FONT;
    level().aux = index;
}

// KIND selects the object kind and STATE the level state. With GROUP set, an anonymous group is
// opened so objects nested inside are prefixed and collected into it.
template <int KIND, int STATE, bool GROUP> void tcSkinLoader::start_object(const char*, const char** attrs) {
    tcGuiObject* object = object_for(KIND, attrs);
    if (!object) {
        reject_element();
        return;
    }
    level().state = STATE;
    level().object = object;
    if (GROUP) open_group(next_anonymous());
}

// Explicit instantiations used by the vocabulary.
template void tcSkinLoader::start_object<GUI_KIND_IMAGE, tcSkinLoader::ST_IMAGE, false>(const char*, const char**);
// Frames, labels and radio groups are the only kinds instantiated with GROUP true.
template void tcSkinLoader::start_object<GUI_KIND_FRAME, tcSkinLoader::ST_FRAME, true>(const char*, const char**);
template void tcSkinLoader::start_object<GUI_KIND_LABEL, tcSkinLoader::ST_LABEL, true>(const char*, const char**);
template void tcSkinLoader::start_object<GUI_KIND_RADIOGROUP, tcSkinLoader::ST_RADIOGROUP, true>(const char*,
                                                                                                 const char**);
template void tcSkinLoader::start_object<GUI_KIND_BUTTON, tcSkinLoader::ST_BUTTON, false>(const char*, const char**);
template void tcSkinLoader::start_object<GUI_KIND_NAVBUTTON, tcSkinLoader::ST_NAVBUTTON, false>(const char*,
                                                                                                const char**);
template void tcSkinLoader::start_object<GUI_KIND_COMBO, tcSkinLoader::ST_COMBO, false>(const char*, const char**);
template void tcSkinLoader::start_object<GUI_KIND_LISTBOX, tcSkinLoader::ST_LISTBOX, false>(const char*, const char**);
template void tcSkinLoader::start_object<GUI_KIND_LAMP, tcSkinLoader::ST_LAMP, false>(const char*, const char**);
template void tcSkinLoader::start_object<GUI_KIND_CHECKBOX, tcSkinLoader::ST_CHECKBOX, false>(const char*,
                                                                                              const char**);
template void tcSkinLoader::start_object<GUI_KIND_DISPLAY, tcSkinLoader::ST_DISPLAY, false>(const char*, const char**);
template void tcSkinLoader::start_object<GUI_KIND_KNOB, tcSkinLoader::ST_KNOB, false>(const char*, const char**);
template void tcSkinLoader::start_object<GUI_KIND_KNOMBO, tcSkinLoader::ST_KNOMBO, false>(const char*, const char**);
template void tcSkinLoader::start_object<GUI_KIND_NAVKNOB, tcSkinLoader::ST_NAVKNOB, false>(const char*, const char**);
template void tcSkinLoader::start_object<GUI_KIND_NAVKNOMBO, tcSkinLoader::ST_NAVKNOMBO, false>(const char*,
                                                                                                const char**);
template void tcSkinLoader::start_object<GUI_KIND_SLIDER, tcSkinLoader::ST_SLIDER, false>(const char*, const char**);
template void tcSkinLoader::start_object<GUI_KIND_METER, tcSkinLoader::ST_METER, false>(const char*, const char**);
template void tcSkinLoader::start_object<GUI_KIND_APGRAPH, tcSkinLoader::ST_APGRAPH, false>(const char*, const char**);
template void tcSkinLoader::start_object<GUI_KIND_DYNGRAPH, tcSkinLoader::ST_DYNGRAPH, false>(const char*,
                                                                                              const char**);

void tcSkinLoader::start_radio_item(const char*, const char** attrs) {
    // A radio item is accepted only directly inside a radio group; otherwise it is rejected before
    // object_for runs, so no anonymous number is used.
    auto* group = dynamic_cast<tcGuiRadioGroup*>(parent_object());
    tcGuiObject* object = group ? object_for(GUI_KIND_RADIOITEM, attrs) : nullptr;
    if (!object) {
        reject_element();
        return;
    }
    // The static_cast relies on object_for returning only objects of GUI_KIND_RADIOITEM.
    group->add_item(static_cast<tcGuiRadioItem*>(object));
    level().state = ST_RADIOITEM;
    level().object = object;
}

void tcSkinLoader::start_child(const char*, const char**) {
    // A child element carries attributes only; they apply to its parent's object.
    level().state = XML_STATE_ATTRS_ONLY;
    level().object = parent_level().object;
}

void tcSkinLoader::start_barpos(const char*, const char**) {
    // bar positions are accepted only inside a meter; begin_barpos here and end_barpos at the
    // element's end bracket them.
    auto* meter = dynamic_cast<tcGuiMeter*>(parent_object());
    if (!meter) {
        reject_element();
        return;
    }
    meter->begin_barpos();
    level().state = ST_BARPOS;
    level().object = meter;
}

void tcSkinLoader::start_setting(const char*, const char** attrs) {
    const char* id = attr_of(attrs, "id");
    // A setting needs a non-empty id. operator[] reuses the record for a repeated id, and map
    // entries keep their address as the map grows.
    if (!id || !*id) {
        reject_element();
        return;
    }
    level().state = ST_SETTING;
    level().object = &skin().m_settings[id];
}

void tcSkinLoader::start_control(const char* name, const char** attrs) {
    const char* id = attr_of(attrs, "id");
    if (!id || !*id) {
        reject_element();
        return;
    }
    // Any element name other than control_knob or control_cbox goes to the combo map.
    const int map = std::strcmp(name, "control_knob") == 0   ? tcSkin::CONTROL_KNOB
                    : std::strcmp(name, "control_cbox") == 0 ? tcSkin::CONTROL_CBOX
                                                             : tcSkin::CONTROL_COMBO;
    level().state = ST_CONTROL;
    level().object = &skin().m_controls[map][id];
}

void tcSkinLoader::start_tablist(const char*, const char** attrs) {
    const char* id = attr_of(attrs, "id");
    const std::string name = id ? id : "";
    size_t index = 0;
    while (index < skin().m_tablists.size() && skin().m_tablists[index].name != name) ++index;
    if (index == skin().m_tablists.size()) skin().m_tablists.push_back({name, {}});
    level().state = ST_TABLIST;
    level().aux = static_cast<int>(index);
}

void tcSkinLoader::start_tab_object(const char*, const char**) {
    level().state = XML_STATE_ATTRS_ONLY;
    // Tab objects inherit the list index, so their references are appended to the enclosing list.
    level().aux = parent_level().aux;
}

// ---- attribute handlers ----

void tcSkinLoader::attr_object(const char* value, int index) {
    // Levels without an object ignore object attributes; the handled flag returned by skin_attr is
    // not used.
    if (tcGuiObject* object = current_object()) object->skin_attr(index, value);
}

void tcSkinLoader::attr_colour(const char* value, int) {
    skin().m_colours.at(level().aux) = m_bench.colour_value(value);
}

void tcSkinLoader::attr_gradient(const char* value, int) {
    // A value naming an existing gradient copies that gradient's text; any other value is taken as
    // gradient text itself, and null becomes empty.
    const std::string* named = value ? m_bench.find_gradient(value) : nullptr;
    skin().m_gradients.at(level().aux) = named ? *named : std::string(value ? value : "");
}

void tcSkinLoader::attr_offset(const char* value, int) {
    const int v = m_bench.offset_value(value);
    skin().m_offsets.at(level().aux) = v;
}

void tcSkinLoader::attr_region(const char* value, int index) {
    const int v = m_bench.offset_value(value);
    tsSkinRegion& region = skin().m_regions.at(level().aux);
    int* fields[] = {&region.x, &region.y, &region.w, &region.h};
    // Attribute indexes 0 to 3 set x, y, w and h; any other index is ignored.
    if (index >= 0 && index < 4) *fields[index] = v;
}

void tcSkinLoader::attr_font(const char* value, int index) {
    tsSkinFont& font = skin().m_fonts.at(level().aux);
    // The value is parsed as a number for every index but used only from index 1 on. The size rule
    // matches built_in_font, and the angle keeps C++ remainder signs: 370 gives 10, -30 stays -30.
    const int v = skin_value::to_int(value);
    switch (index) {
    case 0: font.font.setFamily(QString::fromUtf8(value ? value : "")); break;
    case 1: font.font.setPixelSize((v > 8 ? v : 8) - 3); break;
    case 2: font.font.setWeight(v ? QFont::Bold : QFont::Normal); break;
    case 3: font.font.setItalic(v != 0); break;
    case 4: font.angle = v % 360; break;
    case 5: font.space = skin_value::geometry(v); break;
    default: break;
    }
}

void tcSkinLoader::attr_setting(const char* value, int index) {
    auto* record = static_cast<tsSkinSetting*>(level().object);
    std::string* fields[] = {&record->id,  &record->str,  &record->min, &record->max,
                             &record->def, &record->step, &record->fmt, &record->type};
    // Indexes follow the field order id, str, min, max, def, step, fmt, type; others are ignored,
    // and null becomes empty.
    if (index >= 0 && index < 8) *fields[index] = value ? value : "";
}

void tcSkinLoader::attr_control(const char* value, int index) {
    auto* record = static_cast<tsSkinControl*>(level().object);
    std::string* fields[] = {&record->id,    &record->display_id, &record->setting,
                             &record->units, &record->type,       &record->page};
    if (index >= 0 && index < 6) *fields[index] = value ? value : "";
}

void tcSkinLoader::attr_tab_ref(const char* value, int) {
    // References are appended in document order, and duplicates are kept.
    skin().m_tablists[static_cast<size_t>(level().aux)].refs.push_back(value ? value : "");
}

// ---- end handlers ----

void tcSkinLoader::end_group() { close_group(); }

void tcSkinLoader::end_frame() {
    // The anonymous group from start_object is closed first. The parent check keeps an object from
    // being attached to itself.
    close_group();
    auto* frame = static_cast<tcGuiFrame*>(current_object());
    if (tcGuiObject* parent = parent_object(); parent && frame && parent != frame) parent->set_frame(frame);
}

void tcSkinLoader::end_label() {
    close_group();
    auto* label = static_cast<tcGuiLabel*>(current_object());
    if (tcGuiObject* parent = parent_object(); parent && label && parent != label) parent->add_label(label);
}

void tcSkinLoader::end_barpos() {
    // The level object is set only after start_barpos found a meter, so the cast sees a meter or
    // null.
    if (auto* meter = static_cast<tcGuiMeter*>(current_object())) meter->end_barpos();
}
