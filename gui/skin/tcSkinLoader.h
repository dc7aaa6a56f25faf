// tcSkinLoader: reads "skin.xml" of a skin folder with the table-driven
// XML reader into a bench's skin (tcSkin): resource tables, object list,
// container groups, tab lists and records, then finishes every object.
// Objects are created owned by the bench, so their attribute values resolve
// through the tables as they fill. The element vocabulary (one table entry
// per element) lives in tcBenchVocabulary.cpp; each object class reads its
// own attributes.
#pragma once

#include "skin/tcBench.h"
#include "util/tcXmlData.h"

#include <string>
#include <vector>

class tcSkinLoader : public tcXmlData {
public:
    // The reader's state numbers of the skin elements.
    enum teSkinState {
        ST_SKIN = 3,
        ST_CONTAINER = 4,
        ST_COLOR = 5,
        ST_GRADIENT = 6,
        ST_OFFSET = 7,
        ST_REGION = 8,
        ST_FONT = 9,
        ST_LABEL = 10,
        ST_IMAGE = 11,
        ST_FRAME = 12,
        ST_BUTTON = 13,
        ST_COMBO = 14,
        ST_LISTBOX = 15,
        ST_LAMP = 16,
        ST_CHECKBOX = 17,
        ST_DISPLAY = 18,
        ST_KNOB = 19,
        ST_KNOMBO = 20,
        ST_SLIDER = 21,
        ST_RADIOGROUP = 22,
        ST_RADIOITEM = 23,
        ST_METER = 24,
        ST_BARPOS = 25,
        ST_APGRAPH = 26,
        ST_DYNGRAPH = 27,
        ST_SETTING = 28,
        ST_CONTROL = 29,
        ST_NAVBUTTON = 30,
        ST_NAVKNOB = 31,
        ST_NAVKNOMBO = 32,
        ST_TABLIST = 33,
    };

    explicit tcSkinLoader(tcBench& bench);

    // Replaces the bench's skin with the one of `skin_folder` (the folder
    // that holds "skin.xml"; empty: only the built-in fonts): 0, or -1
    // when the file could not be read (objects created before the failure
    // remain). Messages go to the bench's message output.
    int load(const std::string& skin_folder);

    const tsXmlStateEntry* state_table() const override;

private:
    friend const tsXmlStateEntry* skin_state_table();

    std::string prefix() const;
    std::string element_name(const char** attrs);
    std::string next_anonymous();
    void open_group(const std::string& name);
    void close_group();
    // Creates (or finds) the object of an element; null when it cannot.
    tcGuiObject* object_for(int kind, const char** attrs);
    tcGuiObject* current_object();
    tcGuiObject* parent_object();

    // start handlers
    void start_skin(const char* name, const char** attrs);
    void start_container(const char* name, const char** attrs);
    void start_colour(const char* name, const char** attrs);
    void start_gradient(const char* name, const char** attrs);
    void start_offset(const char* name, const char** attrs);
    void start_region(const char* name, const char** attrs);
    void start_font(const char* name, const char** attrs);
    template <int KIND, int STATE, bool GROUP> void start_object(const char* name, const char** attrs);
    void start_radio_item(const char* name, const char** attrs);
    void start_child(const char* name, const char** attrs);
    void start_barpos(const char* name, const char** attrs);
    void start_setting(const char* name, const char** attrs);
    void start_control(const char* name, const char** attrs);
    void start_tablist(const char* name, const char** attrs);
    void start_tab_object(const char* name, const char** attrs);

    // attribute handlers
    void attr_object(const char* value, int index);
    void attr_colour(const char* value, int index);
    void attr_gradient(const char* value, int index);
    void attr_offset(const char* value, int index);
    void attr_region(const char* value, int index);
    void attr_font(const char* value, int index);
    void attr_setting(const char* value, int index);
    void attr_control(const char* value, int index);
    void attr_tab_ref(const char* value, int index);

    // end handlers
    void end_group();
    void end_frame();
    void end_label();
    void end_barpos();

    tcSkin& skin() { return m_bench.skin(); }

    tcBench& m_bench;
    std::vector<tsSkinContainer> m_open_groups;
    int m_anonymous = 0;
};
