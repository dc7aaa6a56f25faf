// tcSkin: one loaded skin. It owns the resource tables (colours,
// gradients, fonts, offsets, regions), the flat object list in creation
// order with its lookup by full name, the container groups, the tab lists
// and the setting and control records. The loader (tcSkinLoader) fills it;
// the bench holds it, resolves attribute values through it and routes
// events to its objects.
#pragma once

#include "skin/tcGuiObject.h"
#include "skin/tsSkinTypes.h"

#include <QColor>
#include <QFont>

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class tcSkinLoader;

class tcSkin {
public:
    // Capacities of the resource tables.
    static constexpr size_t MAX_COLOURS = 256;
    static constexpr size_t MAX_GRADIENTS = 64;
    static constexpr size_t MAX_FONTS = 64;
    static constexpr size_t MAX_OFFSETS = 10000;
    static constexpr size_t MAX_REGIONS = 1024;
    static constexpr int FIRST_SERIAL = 10001;
    // The three maps of control records, one per element.
    enum teControlMap { CONTROL_KNOB = 0, CONTROL_CBOX = 1, CONTROL_COMBO = 2 };

    tcSkin() = default;
    tcSkin(const tcSkin&) = delete;
    tcSkin& operator=(const tcSkin&) = delete;

    // The object of that full name (first match), or null.
    tcGuiObject* find_object(const std::string& name) const;
    const tsSkinFont* find_font(const std::string& name) const { return m_fonts.find(name); }
    const QColor* find_colour(const std::string& name) const { return m_colours.find(name); }
    const std::string* find_gradient(const std::string& name) const { return m_gradients.find(name); }
    const int* find_offset(const std::string& name) const { return m_offsets.find(name); }
    const tsSkinRegion* find_region(const std::string& name) const { return m_regions.find(name); }
    const tsSkinContainer* find_container(const std::string& name) const;
    const tsSkinTabList* find_tablist(const std::string& name) const;
    const tsSkinSetting* find_setting(const std::string& name) const;
    const tsSkinControl* find_control(int map, const std::string& name) const;
    const std::map<std::string, tsSkinControl>& controls(int map) const { return m_controls[map]; }

    const std::vector<std::unique_ptr<tcGuiObject>>& objects() const { return m_objects; }
    const std::vector<tsSkinContainer>& containers() const { return m_containers; }
    const std::vector<tsSkinTabList>& tablists() const { return m_tablists; }
    const QFont& default_font() const { return m_default_font; }
    const QFont& default_fixed_font() const { return m_default_fixed_font; }

    // Appends an object under its own name with the next serial number;
    // returns it (null for a null object).
    tcGuiObject* add_object(std::unique_ptr<tcGuiObject> object);
    // Empties every table and the object list (serials start again).
    void clear();

private:
    // The loader fills the tables directly.
    friend class tcSkinLoader;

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
    int m_next_serial = FIRST_SERIAL;
};
