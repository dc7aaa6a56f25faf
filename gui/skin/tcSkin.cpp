/*
 * Answers lookups into one loaded skin and keeps its object list. Objects, settings and controls
 * are found through maps, while containers and tab lists are scanned in order, so the earliest
 * record of a duplicated name is returned.
 */
#include "skin/tcSkin.h"

tcGuiObject* tcSkin::find_object(const std::string& name) const {
    auto it = m_by_name.find(name);
    return it == m_by_name.end() ? nullptr : it->second;
}

const tsSkinContainer* tcSkin::find_container(const std::string& name) const {
    for (const tsSkinContainer& c : m_containers)
        if (c.name == name) return &c;
    return nullptr;
}

const tsSkinTabList* tcSkin::find_tablist(const std::string& name) const {
    for (const tsSkinTabList& t : m_tablists)
        if (t.name == name) return &t;
    return nullptr;
}

const tsSkinSetting* tcSkin::find_setting(const std::string& name) const {
    auto it = m_settings.find(name);
    return it == m_settings.end() ? nullptr : &it->second;
}

const tsSkinControl* tcSkin::find_control(int map, const std::string& name) const {
    // Only maps 0 to 2 (knob, checkbox, combo) exist; any other index yields null.
    if (map < 0 || map > 2) return nullptr;
    auto it = m_controls[map].find(name);
    return it == m_controls[map].end() ? nullptr : &it->second;
}

tcGuiObject* tcSkin::add_object(std::unique_ptr<tcGuiObject> object) {
    if (!object) return nullptr;
    // Serials count up from FIRST_SERIAL in the order objects are added.
    object->set_serial(m_next_serial++);
    tcGuiObject* raw = object.get();
    m_objects.push_back(std::move(object));
    // emplace keeps an existing key, so a later object with the same name is owned and listed but
    // unreachable by name.
    m_by_name.emplace(raw->name(), raw); // the first object of a name wins lookups
    return raw;
}

void tcSkin::clear() {
    // The name index holds raw pointers into m_objects, so it is emptied before the objects are
    // destroyed.
    m_by_name.clear();
    m_objects.clear();
    m_colours.clear();
    m_gradients.clear();
    m_fonts.clear();
    m_offsets.clear();
    m_regions.clear();
    m_containers.clear();
    m_tablists.clear();
    m_settings.clear();
    for (auto& map : m_controls) map.clear();
    m_next_serial = FIRST_SERIAL;
}
