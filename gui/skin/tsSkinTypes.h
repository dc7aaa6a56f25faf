// Records kept by the skin loader beside its objects: fonts, container
// groups, tab lists, setting and control records, and the bounded
// resource table that holds colours, gradients, fonts, offsets and regions.
#pragma once

#include <QColor>
#include <QFont>

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

// A named font with its text rotation and its line spacing.
struct tsSkinFont {
    std::string name;
    QFont font;
    int angle = 0; // degrees
    int space = 0; // pixels between the lines of a multi-line text
};

struct tsSkinRegion {
    int x = 0, y = 0, w = 100, h = 100;
};

// A container group: its full name and the full names of its objects.
struct tsSkinContainer {
    std::string name;
    std::vector<std::string> objects;
};

// A keyboard-focus order: object names in document order.
struct tsSkinTabList {
    std::string name;
    std::vector<std::string> refs;
};

// Text-only record read by the binding code.
struct tsSkinSetting {
    std::string id, str, min, max, def, step, fmt, type;
};

struct tsSkinControl {
    std::string id, display_id, setting, units, type, page;
};

// A resource table: entries in creation order, one per name, with a fixed
// capacity. Names are compared exactly; an empty name is never stored.
template <class T> class tcSkinTable {
public:
    explicit tcSkinTable(size_t capacity) : m_capacity(capacity) {}

    enum { FULL = -2, BAD_NAME = -1 };
    // Index of the entry of that name; a new entry holds `initial`.
    // BAD_NAME for an empty name, FULL when a new entry does not fit.
    int add(const std::string& name, const T& initial) {
        if (name.empty()) return BAD_NAME;
        auto it = m_index.find(name);
        if (it != m_index.end()) return it->second;
        if (m_entries.size() >= m_capacity) return FULL;
        m_entries.emplace_back(name, initial);
        const int index = static_cast<int>(m_entries.size() - 1);
        m_index.emplace(name, index);
        return index;
    }
    const T* find(const std::string& name) const {
        auto it = m_index.find(name);
        return it == m_index.end() ? nullptr : &m_entries[static_cast<size_t>(it->second)].second;
    }
    T& at(int index) { return m_entries[static_cast<size_t>(index)].second; }
    size_t size() const { return m_entries.size(); }
    size_t capacity() const { return m_capacity; }
    void clear() {
        m_entries.clear();
        m_index.clear();
    }

private:
    size_t m_capacity;
    std::vector<std::pair<std::string, T>> m_entries;
    std::unordered_map<std::string, int> m_index;
};
