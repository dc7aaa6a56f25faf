// The skin file's vocabulary: which element is accepted where, which
// attributes it carries and who handles them. One entry per element; the
// object classes read their own attributes (tcGuiObject::skin_attr).
#include "skin/tcSkinLoader.h"
#include "skin/tcGuiButtons.h"
#include "skin/tcGuiDecor.h"
#include "skin/tcGuiGraph.h"
#include "skin/tcGuiImage.h"
#include "skin/tcGuiKnobs.h"
#include "skin/tcGuiMeter.h"
#include "skin/tcGuiSelect.h"
#include "skin/tsSkinAttr.h"

// Builds a new object of the class that matches a GUI_KIND_ code, passing the owning bench and the
// object's name to its constructor. The caller receives sole ownership through the unique_ptr.
// Every kind named by an OBJECT_EL entry below has a case here. GUI_KIND_RADIOITEM has one too,
// though radio items are started by start_radio_item rather than through an OBJECT_EL entry.
std::unique_ptr<tcGuiObject> make_gui_object(int kind, tcBench* owner, const std::string& name) {
    switch (kind) {
    case GUI_KIND_LABEL: return std::make_unique<tcGuiLabel>(owner, name);
    case GUI_KIND_FRAME: return std::make_unique<tcGuiFrame>(owner, name);
    case GUI_KIND_IMAGE: return std::make_unique<tcGuiImage>(owner, name);
    case GUI_KIND_BUTTON: return std::make_unique<tcGuiButton>(owner, name);
    case GUI_KIND_LAMP: return std::make_unique<tcGuiLamp>(owner, name);
    case GUI_KIND_CHECKBOX: return std::make_unique<tcGuiCheckBox>(owner, name);
    case GUI_KIND_DISPLAY: return std::make_unique<tcGuiDisplay>(owner, name);
    case GUI_KIND_KNOB: return std::make_unique<tcGuiKnob>(owner, name);
    case GUI_KIND_KNOMBO: return std::make_unique<tcGuiKnombo>(owner, name);
    case GUI_KIND_SLIDER: return std::make_unique<tcGuiSlider>(owner, name);
    case GUI_KIND_COMBO: return std::make_unique<tcGuiCombo>(owner, name);
    case GUI_KIND_LISTBOX: return std::make_unique<tcGuiListbox>(owner, name);
    case GUI_KIND_RADIOGROUP: return std::make_unique<tcGuiRadioGroup>(owner, name);
    case GUI_KIND_RADIOITEM: return std::make_unique<tcGuiRadioItem>(owner, name);
    case GUI_KIND_METER: return std::make_unique<tcGuiMeter>(owner, name);
    case GUI_KIND_APGRAPH: return std::make_unique<tcGuiApGraph>(owner, name);
    case GUI_KIND_DYNGRAPH: return std::make_unique<tcGuiDynGraph>(owner, name);
    case GUI_KIND_NAVBUTTON: return std::make_unique<tcGuiNavButton>(owner, name);
    case GUI_KIND_NAVKNOB: return std::make_unique<tcGuiNavKnob>(owner, name);
    case GUI_KIND_NAVKNOMBO: return std::make_unique<tcGuiNavKnombo>(owner, name);
    // Any kind without a case gives null instead of an object, so callers must check the result
    // before using it.
    default: return nullptr;
    }
}

// Short alias for the loader class so the table entries below stay compact; every handler they
// name is a tcSkinLoader member.
#define B tcSkinLoader
// Attribute entry for an object's own settings. Every such attribute goes to the one handler
// attr_object, and the SA_ code in the index field is what tells the attributes apart.
#define OBJ(name, code)                                                                                                \
    { name, code, xml_attr_handler(&B::attr_object) }
// Attribute entry with its own handler. The index tells that handler which field the attribute
// fills, so one handler serves a whole element: a region's x, y, w and h all reach attr_region, as
// 0, 1, 2 and 3.
#define ATTR(name, index, fn)                                                                                          \
    { name, index, xml_attr_handler(&B::fn) }
// All-null entry that closes every attribute list below; its null name marks the end of the list.
#define ATTR_END                                                                                                       \
    { nullptr, 0, nullptr }
// Element entry: the tag name, the list of attributes the element accepts (null for skin,
// container and tablist, which carry none), and the handler run when the element starts.
#define CHILD(name, attrs, fn)                                                                                         \
    { name, attrs, xml_start_handler(&B::fn) }
// Element entry for an object. Its start handler is start_object instantiated with the GUI kind,
// the loader state to enter and the group flag, so one template serves every object element. In
// these tables the flag is true only for frame, label and radiogroup, whose own child lists accept
// nested frame and label objects.
#define OBJECT_EL(name, attrs, kind, st, group)                                                                        \
    { name, attrs, xml_start_handler(&B::start_object<kind, B::st, group>) }
// All-null entry that closes every element list below.
#define CHILD_END                                                                                                      \
    { nullptr, nullptr, nullptr }

// The state table: which elements each state accepts. A friend of the
// loader so that the entries can name its private handlers.
const tsXmlStateEntry* skin_state_table() {
    // ---- attribute-only children of objects ----
    static const tsXmlAttrEntry position[] = {OBJ("x", SA_POS_X), OBJ("y", SA_POS_Y), OBJ("w", SA_POS_W),
                                              OBJ("h", SA_POS_H), ATTR_END};
    // The same attribute name maps to different SA_ codes depending on its parent element. For
    // example, x under position gives SA_POS_X, under text SA_TEXT_X and under focus SA_FOCUS_X,
    // so each child element fills its own fields of the object.
    static const tsXmlAttrEntry text[] = {OBJ("value", SA_TEXT_VALUE), OBJ("x", SA_TEXT_X),
                                          OBJ("y", SA_TEXT_Y),         OBJ("w", SA_TEXT_W),
                                          OBJ("h", SA_TEXT_H),         OBJ("color", SA_TEXT_COLOR),
                                          OBJ("font", SA_TEXT_FONT),   OBJ("align", SA_TEXT_ALIGN),
                                          OBJ("dip", SA_TEXT_DIP),     ATTR_END};
    // The text child of a display takes this narrower list: it has no value, color, w or h, but
    // adds maxchars and pad. A display's colours come from its color child instead.
    static const tsXmlAttrEntry display_text[] = {OBJ("font", SA_TEXT_FONT),
                                                  OBJ("x", SA_TEXT_X),
                                                  OBJ("y", SA_TEXT_Y),
                                                  OBJ("align", SA_TEXT_ALIGN),
                                                  OBJ("maxchars", SA_TEXT_MAXCHARS),
                                                  OBJ("pad", SA_TEXT_PAD),
                                                  ATTR_END};
    // Under a meter, the text child's x and y map to SA_TEXT_OFS_X and SA_TEXT_OFS_Y. These are
    // codes separate from the SA_TEXT_X and SA_TEXT_Y used by other objects' text.
    static const tsXmlAttrEntry meter_text[] = {OBJ("x", SA_TEXT_OFS_X), OBJ("y", SA_TEXT_OFS_Y),
                                                OBJ("color", SA_TEXT_COLOR), ATTR_END};
    // Focus attributes, shared by the focus child of labels, buttons, navbuttons, lamps,
    // checkboxes, combos, listboxes, the knob family, sliders, radio groups and meters. Displays,
    // images, frames and graphs accept no focus child.
    static const tsXmlAttrEntry focus[] = {
        OBJ("x", SA_FOCUS_X),         OBJ("y", SA_FOCUS_Y),           OBJ("w", SA_FOCUS_W),
        OBJ("h", SA_FOCUS_H),         OBJ("image", SA_FOCUS_IMAGE),   OBJ("color", SA_FOCUS_COLOR),
        OBJ("linew", SA_FOCUS_LINEW), OBJ("radius", SA_FOCUS_RADIUS), ATTR_END};
    // The bitmap child carries a different list for each parent. Buttons, navbuttons, lamps,
    // checkboxes, combos and listboxes take state and image. The knob family takes kimage and
    // limage, sliders rail and thumb, radio groups item, and meters bg, bar and ovr.
    static const tsXmlAttrEntry bitmap_state[] = {OBJ("state", SA_BMP_STATE), OBJ("image", SA_BMP_IMAGE), ATTR_END};
    static const tsXmlAttrEntry bitmap_knob[] = {OBJ("kimage", SA_BMP_KIMAGE), OBJ("limage", SA_BMP_LIMAGE), ATTR_END};
    static const tsXmlAttrEntry bitmap_slider[] = {OBJ("rail", SA_BMP_RAIL), OBJ("thumb", SA_BMP_THUMB), ATTR_END};
    static const tsXmlAttrEntry bitmap_radio[] = {OBJ("item", SA_BMP_ITEM), ATTR_END};
    static const tsXmlAttrEntry bitmap_meter[] = {OBJ("bg", SA_BMP_BG), OBJ("bar", SA_BMP_BAR), OBJ("ovr", SA_BMP_OVR),
                                                  ATTR_END};
    // Mode lists differ per parent as well; a button's mode takes only autorepeat.
    static const tsXmlAttrEntry mode_button[] = {OBJ("autorepeat", SA_MODE_AUTOREPEAT), ATTR_END};
    // The attributes editable, units, dlgregexp and dclickable carry the same SA_ codes here and
    // in mode_display, so a combo and a display receive each of them under one code.
    static const tsXmlAttrEntry mode_combo[] = {OBJ("type", SA_MODE_TYPE),
                                                OBJ("reverse", SA_MODE_REVERSE),
                                                OBJ("autoroll", SA_MODE_AUTOROLL),
                                                OBJ("editable", SA_MODE_EDITABLE),
                                                OBJ("units", SA_MODE_UNITS),
                                                OBJ("dlgregexp", SA_MODE_DLGREGEXP),
                                                OBJ("dclickable", SA_MODE_DCLICKABLE),
                                                ATTR_END};
    // A listbox's mode shares type with a combo's, but has sclickable where the combo has
    // dclickable.
    static const tsXmlAttrEntry mode_listbox[] = {OBJ("type", SA_MODE_TYPE), OBJ("sclickable", SA_MODE_SCLICKABLE),
                                                  ATTR_END};
    // Display mode takes marquee plus the four editing attributes it shares with combos, and has
    // no type.
    static const tsXmlAttrEntry mode_display[] = {
        OBJ("marquee", SA_MODE_MARQUEE),     OBJ("editable", SA_MODE_EDITABLE),     OBJ("units", SA_MODE_UNITS),
        OBJ("dlgregexp", SA_MODE_DLGREGEXP), OBJ("dclickable", SA_MODE_DCLICKABLE), ATTR_END};
    // Colours used by the color child of both combos and listboxes: foreground and background for
    // the object, its list, the selection and the highlight, plus the rail background.
    static const tsXmlAttrEntry colour_list[] = {OBJ("fg", SA_COL_FG),
                                                 OBJ("bg", SA_COL_BG),
                                                 OBJ("fg_list", SA_COL_FG_LIST),
                                                 OBJ("bg_list", SA_COL_BG_LIST),
                                                 OBJ("fg_select", SA_COL_FG_SELECT),
                                                 OBJ("bg_select", SA_COL_BG_SELECT),
                                                 OBJ("fg_hilite", SA_COL_FG_HILITE),
                                                 OBJ("bg_hilite", SA_COL_BG_HILITE),
                                                 OBJ("bg_rail", SA_COL_BG_RAIL),
                                                 ATTR_END};
    // Display colours come in foreground and background pairs for the normal, error and warning
    // cases, plus one frame colour.
    static const tsXmlAttrEntry colour_display[] = {OBJ("fg", SA_COL_FG),
                                                    OBJ("bg", SA_COL_BG),
                                                    OBJ("fg_error", SA_COL_FG_ERROR),
                                                    OBJ("bg_error", SA_COL_BG_ERROR),
                                                    OBJ("fg_warn", SA_COL_FG_WARN),
                                                    OBJ("bg_warn", SA_COL_BG_WARN),
                                                    OBJ("frame", SA_COL_FRAME),
                                                    ATTR_END};
    // The two graph lists share their first five names and codes. ap_graph adds audio, while
    // dyngraph adds curve_1 to curve_5.
    static const tsXmlAttrEntry colour_apgraph[] = {OBJ("plot_bg", SA_COL_PLOT_BG),
                                                    OBJ("gutter_fg", SA_COL_GUTTER_FG),
                                                    OBJ("gutter_bg", SA_COL_GUTTER_BG),
                                                    OBJ("axis_major", SA_COL_AXIS_MAJOR),
                                                    OBJ("axis_minor", SA_COL_AXIS_MINOR),
                                                    OBJ("audio", SA_COL_AUDIO),
                                                    ATTR_END};
    static const tsXmlAttrEntry colour_dyngraph[] = {OBJ("plot_bg", SA_COL_PLOT_BG),
                                                     OBJ("gutter_fg", SA_COL_GUTTER_FG),
                                                     OBJ("gutter_bg", SA_COL_GUTTER_BG),
                                                     OBJ("axis_major", SA_COL_AXIS_MAJOR),
                                                     OBJ("axis_minor", SA_COL_AXIS_MINOR),
                                                     OBJ("curve_1", SA_COL_CURVE_1),
                                                     OBJ("curve_2", SA_COL_CURVE_2),
                                                     OBJ("curve_3", SA_COL_CURVE_3),
                                                     OBJ("curve_4", SA_COL_CURVE_4),
                                                     OBJ("curve_5", SA_COL_CURVE_5),
                                                     ATTR_END};
    // The drop child occurs only under combos. The item child using list_item occurs only under
    // listboxes.
    static const tsXmlAttrEntry drop[] = {OBJ("rows", SA_DROP_ROWS), OBJ("font", SA_DROP_FONT), ATTR_END};
    static const tsXmlAttrEntry list_item[] = {OBJ("font", SA_ITEM_FONT), ATTR_END};
    // These are the attributes of a meter's type child element. That element is separate from the
    // type attribute (SA_TYPE) that obj_typed places on combo, listbox and knob-family elements.
    static const tsXmlAttrEntry meter_type[] = {OBJ("style", SA_METER_STYLE),       OBJ("clip", SA_METER_CLIP),
                                                OBJ("channels", SA_METER_CHANNELS), OBJ("vertical", SA_METER_VERTICAL),
                                                OBJ("ticks", SA_METER_TICKS),       ATTR_END};
    // A barpos element has its own start handler, start_barpos, and its own state, ST_BARPOS,
    // which has no child list and closes through end_barpos. Its ch, x, y, ovrx and ovry
    // attributes still reach attr_object.
    static const tsXmlAttrEntry barpos[] = {OBJ("ch", SA_BARPOS_CH),     OBJ("x", SA_BARPOS_X),
                                            OBJ("y", SA_BARPOS_Y),       OBJ("ovrx", SA_BARPOS_OVRX),
                                            OBJ("ovry", SA_BARPOS_OVRY), ATTR_END};

    // ---- object elements ----
    static const tsXmlAttrEntry obj_plain[] = {OBJ("inherit", SA_INHERIT), ATTR_END};
    // The typed list serves the combo, listbox, knob, knombo, navknob and navknombo elements.
    // Label, button, navbutton, lamp, checkbox, display, radiogroup and meter elements take
    // inherit alone.
    static const tsXmlAttrEntry obj_typed[] = {OBJ("inherit", SA_INHERIT), OBJ("type", SA_TYPE), ATTR_END};
    // Sliders take direction in place of type.
    static const tsXmlAttrEntry obj_slider[] = {OBJ("inherit", SA_INHERIT), OBJ("direction", SA_DIRECTION), ATTR_END};
    // ap_graph elements take only radius, with no inherit. dyngraph elements take no attributes at
    // all.
    static const tsXmlAttrEntry obj_radius[] = {OBJ("radius", SA_RADIUS), ATTR_END};
    static const tsXmlAttrEntry obj_none[] = {ATTR_END};
    // A frame's settings sit on the frame element itself; its only attribute-carrying child is
    // position.
    static const tsXmlAttrEntry obj_frame[] = {
        OBJ("inherit", SA_INHERIT),     OBJ("color", SA_FRAME_COLOR),   OBJ("fill", SA_FRAME_FILL),
        OBJ("radius", SA_FRAME_RADIUS), OBJ("border", SA_FRAME_BORDER), OBJ("vgrad", SA_FRAME_VGRAD),
        OBJ("hgrad", SA_FRAME_HGRAD),   OBJ("image", SA_FRAME_IMAGE),   ATTR_END};
    // Image elements take no inherit; file, sections, trans and direction all sit on the element.
    static const tsXmlAttrEntry obj_image[] = {OBJ("file", SA_IMAGE_FILE), OBJ("sections", SA_IMAGE_SECTIONS),
                                               OBJ("trans", SA_IMAGE_TRANS), OBJ("direction", SA_IMAGE_DIRECTION),
                                               ATTR_END};
    // Radio items are attribute-only children of a radio group, with their own start handler,
    // start_radio_item. Their attributes still go through attr_object, using SA_RITEM_ codes.
    static const tsXmlAttrEntry obj_radio_item[] = {
        OBJ("x", SA_RITEM_X),         OBJ("y", SA_RITEM_Y),         OBJ("value", SA_RITEM_VALUE),
        OBJ("color", SA_RITEM_COLOR), OBJ("font", SA_RITEM_FONT),   OBJ("tx", SA_RITEM_TX),
        OBJ("ty", SA_RITEM_TY),       OBJ("image", SA_RITEM_IMAGE), ATTR_END};

    // ---- resources and records ----
    static const tsXmlAttrEntry res_colour[] = {ATTR("rgb", 0, attr_colour), ATTR("rgba", 0, attr_colour), ATTR_END};
    // Gradient and offset resources carry one value each at index 0. The same holds for colours
    // above, where rgb and rgba both reach attr_colour with index 0.
    static const tsXmlAttrEntry res_gradient[] = {ATTR("stops", 0, attr_gradient), ATTR_END};
    static const tsXmlAttrEntry res_offset[] = {ATTR("value", 0, attr_offset), ATTR_END};
    // All four entries share attr_region, so the index is the only thing that separates x (0) from
    // h (3).
    static const tsXmlAttrEntry res_region[] = {ATTR("x", 0, attr_region), ATTR("y", 1, attr_region),
                                                ATTR("w", 2, attr_region), ATTR("h", 3, attr_region), ATTR_END};
    // Font fields run from face at index 0 to space at index 5, all handled by attr_font.
    static const tsXmlAttrEntry res_font[] = {ATTR("face", 0, attr_font),
                                              ATTR("size", 1, attr_font),
                                              ATTR("bold", 2, attr_font),
                                              ATTR("italic", 3, attr_font),
                                              ATTR("angle", 4, attr_font),
                                              ATTR("space", 5, attr_font),
                                              ATTR_END};
    // Setting record fields run from id at index 0 to type at index 7, all handled by
    // attr_setting.
    static const tsXmlAttrEntry rec_setting[] = {
        ATTR("id", 0, attr_setting),  ATTR("str", 1, attr_setting),     ATTR("min", 2, attr_setting),
        ATTR("max", 3, attr_setting), ATTR("default", 4, attr_setting), ATTR("step", 5, attr_setting),
        ATTR("fmt", 6, attr_setting), ATTR("type", 7, attr_setting),    ATTR_END};
    // One list serves control_knob, control_cbox and control_combo, which also share
    // start_control; the tag name is the only difference among the three entries.
    static const tsXmlAttrEntry rec_control[] = {ATTR("id", 0, attr_control),
                                                 ATTR("display_id", 1, attr_control),
                                                 ATTR("setting", 2, attr_control),
                                                 ATTR("units", 3, attr_control),
                                                 ATTR("type", 4, attr_control),
                                                 ATTR("page", 5, attr_control),
                                                 ATTR_END};
    // Each object child of a tablist names its entry through ref, which attr_tab_ref handles.
    static const tsXmlAttrEntry rec_tab_object[] = {ATTR("ref", 0, attr_tab_ref), ATTR_END};

    // ---- children of each state ----
    static const tsXmlElementEntry document[] = {CHILD("skin", nullptr, start_skin), CHILD_END};
    // The top level of the skin holds resources, objects and records. The container state reuses
    // this list, so a container may hold anything the skin holds, including further containers,
    // and it closes through end_group.
    static const tsXmlElementEntry skin[] = {
        CHILD("container", nullptr, start_container),
        CHILD("color", res_colour, start_colour),
        CHILD("gradient", res_gradient, start_gradient),
        CHILD("offset", res_offset, start_offset),
        CHILD("region", res_region, start_region),
        CHILD("font", res_font, start_font),
        OBJECT_EL("image", obj_image, GUI_KIND_IMAGE, ST_IMAGE, false),
        OBJECT_EL("frame", obj_frame, GUI_KIND_FRAME, ST_FRAME, true),
        OBJECT_EL("label", obj_plain, GUI_KIND_LABEL, ST_LABEL, true),
        OBJECT_EL("button", obj_plain, GUI_KIND_BUTTON, ST_BUTTON, false),
        OBJECT_EL("navbutton", obj_plain, GUI_KIND_NAVBUTTON, ST_NAVBUTTON, false),
        OBJECT_EL("combo", obj_typed, GUI_KIND_COMBO, ST_COMBO, false),
        OBJECT_EL("listbox", obj_typed, GUI_KIND_LISTBOX, ST_LISTBOX, false),
        OBJECT_EL("lamp", obj_plain, GUI_KIND_LAMP, ST_LAMP, false),
        OBJECT_EL("checkbox", obj_plain, GUI_KIND_CHECKBOX, ST_CHECKBOX, false),
        OBJECT_EL("display", obj_plain, GUI_KIND_DISPLAY, ST_DISPLAY, false),
        OBJECT_EL("knob", obj_typed, GUI_KIND_KNOB, ST_KNOB, false),
        OBJECT_EL("knombo", obj_typed, GUI_KIND_KNOMBO, ST_KNOMBO, false),
        OBJECT_EL("navknob", obj_typed, GUI_KIND_NAVKNOB, ST_NAVKNOB, false),
        OBJECT_EL("navknombo", obj_typed, GUI_KIND_NAVKNOMBO, ST_NAVKNOMBO, false),
        OBJECT_EL("slider", obj_slider, GUI_KIND_SLIDER, ST_SLIDER, false),
        OBJECT_EL("radiogroup", obj_plain, GUI_KIND_RADIOGROUP, ST_RADIOGROUP, true),
        OBJECT_EL("meter", obj_plain, GUI_KIND_METER, ST_METER, false),
        OBJECT_EL("ap_graph", obj_radius, GUI_KIND_APGRAPH, ST_APGRAPH, false),
        OBJECT_EL("dyngraph", obj_none, GUI_KIND_DYNGRAPH, ST_DYNGRAPH, false),
        CHILD("setting", rec_setting, start_setting),
        CHILD("control_knob", rec_control, start_control),
        CHILD("control_cbox", rec_control, start_control),
        CHILD("control_combo", rec_control, start_control),
        CHILD("tablist", nullptr, start_tablist),
        CHILD_END};
    // An image takes only a position child.
    static const tsXmlElementEntry image[] = {CHILD("position", position, start_child), CHILD_END};
    // Frames nest frames and labels, and each nested one is again started with the group flag set.
    static const tsXmlElementEntry frame[] = {CHILD("position", position, start_child),
                                              OBJECT_EL("frame", obj_frame, GUI_KIND_FRAME, ST_FRAME, true),
                                              OBJECT_EL("label", obj_plain, GUI_KIND_LABEL, ST_LABEL, true), CHILD_END};
    // Labels accept text and focus besides position, and nest frames and labels as a frame does.
    static const tsXmlElementEntry label[] = {CHILD("position", position, start_child),
                                              CHILD("text", text, start_child),
                                              CHILD("focus", focus, start_child),
                                              OBJECT_EL("frame", obj_frame, GUI_KIND_FRAME, ST_FRAME, true),
                                              OBJECT_EL("label", obj_plain, GUI_KIND_LABEL, ST_LABEL, true),
                                              CHILD_END};
    // Among the pictured objects, only buttons take a mode child.
    static const tsXmlElementEntry button[] = {
        CHILD("position", position, start_child),   CHILD("text", text, start_child),
        CHILD("bitmap", bitmap_state, start_child), CHILD("focus", focus, start_child),
        CHILD("mode", mode_button, start_child),    CHILD_END};
    // This list is shared by the navbutton, lamp and checkbox states; it is a button's list
    // without mode.
    static const tsXmlElementEntry pictured[] = {
        CHILD("position", position, start_child), CHILD("text", text, start_child),
        CHILD("bitmap", bitmap_state, start_child), CHILD("focus", focus, start_child), CHILD_END};
    // A combo adds color, drop and mode children to the pictured list.
    static const tsXmlElementEntry combo[] = {
        CHILD("position", position, start_child),   CHILD("text", text, start_child),
        CHILD("bitmap", bitmap_state, start_child), CHILD("focus", focus, start_child),
        CHILD("color", colour_list, start_child),   CHILD("drop", drop, start_child),
        CHILD("mode", mode_combo, start_child),     CHILD_END};
    // A listbox has item where a combo has drop, and takes its own mode list.
    static const tsXmlElementEntry listbox[] = {
        CHILD("position", position, start_child),   CHILD("text", text, start_child),
        CHILD("bitmap", bitmap_state, start_child), CHILD("focus", focus, start_child),
        CHILD("item", list_item, start_child),      CHILD("color", colour_list, start_child),
        CHILD("mode", mode_listbox, start_child),   CHILD_END};
    // Displays take no bitmap or focus child, and use their own text, colour and mode lists.
    static const tsXmlElementEntry display[] = {
        CHILD("position", position, start_child), CHILD("text", display_text, start_child),
        CHILD("color", colour_display, start_child), CHILD("mode", mode_display, start_child), CHILD_END};
    // This list is shared by the knob, knombo, navknob and navknombo states.
    static const tsXmlElementEntry knob[] = {CHILD("position", position, start_child), CHILD("text", text, start_child),
                                             CHILD("bitmap", bitmap_knob, start_child),
                                             CHILD("focus", focus, start_child), CHILD_END};
    // Sliders differ from knobs only in their bitmap list.
    static const tsXmlElementEntry slider[] = {
        CHILD("position", position, start_child), CHILD("text", text, start_child),
        CHILD("bitmap", bitmap_slider, start_child), CHILD("focus", focus, start_child), CHILD_END};
    // A radio group holds its items and may nest frames and labels. It closes through end_group,
    // the same end handler as a container.
    static const tsXmlElementEntry radiogroup[] = {CHILD("position", position, start_child),
                                                   CHILD("text", text, start_child),
                                                   CHILD("bitmap", bitmap_radio, start_child),
                                                   CHILD("focus", focus, start_child),
                                                   CHILD("item", obj_radio_item, start_radio_item),
                                                   OBJECT_EL("frame", obj_frame, GUI_KIND_FRAME, ST_FRAME, true),
                                                   OBJECT_EL("label", obj_plain, GUI_KIND_LABEL, ST_LABEL, true),
                                                   CHILD_END};
    // Meters take no mode or color child; barpos is their only child element with a state of its
    // own.
    static const tsXmlElementEntry meter[] = {CHILD("position", position, start_child),
                                              CHILD("focus", focus, start_child),
                                              CHILD("barpos", barpos, start_barpos),
                                              CHILD("text", meter_text, start_child),
                                              CHILD("bitmap", bitmap_meter, start_child),
                                              CHILD("type", meter_type, start_child),
                                              CHILD_END};
    // Graphs take only position and their own colour list.
    static const tsXmlElementEntry apgraph[] = {CHILD("position", position, start_child),
                                                CHILD("color", colour_apgraph, start_child), CHILD_END};
    // The dyngraph state is like apgraph, differing only in its colour list.
    static const tsXmlElementEntry dyngraph[] = {CHILD("position", position, start_child),
                                                 CHILD("color", colour_dyngraph, start_child), CHILD_END};
    // A tablist holds only object children.
    static const tsXmlElementEntry tablist[] = {CHILD("object", rec_tab_object, start_tab_object), CHILD_END};

    // Each state is paired with its child list and an optional end handler for when that state's
    // element closes. The entry with state -1 ends the table. ST_CONTAINER and ST_SKIN share one
    // child list and differ only in end_group.
    static const tsXmlStateEntry states[] = {{XML_STATE_DOCUMENT, document, nullptr},
                                             {B::ST_SKIN, skin, nullptr},
                                             {B::ST_CONTAINER, skin, xml_end_handler(&B::end_group)},
                                             {B::ST_IMAGE, image, nullptr},
                                             {B::ST_FRAME, frame, xml_end_handler(&B::end_frame)},
                                             {B::ST_LABEL, label, xml_end_handler(&B::end_label)},
                                             {B::ST_BUTTON, button, nullptr},
                                             {B::ST_NAVBUTTON, pictured, nullptr},
                                             {B::ST_COMBO, combo, nullptr},
                                             {B::ST_LISTBOX, listbox, nullptr},
                                             {B::ST_LAMP, pictured, nullptr},
                                             {B::ST_CHECKBOX, pictured, nullptr},
                                             {B::ST_DISPLAY, display, nullptr},
                                             {B::ST_KNOB, knob, nullptr},
                                             {B::ST_KNOMBO, knob, nullptr},
                                             {B::ST_NAVKNOB, knob, nullptr},
                                             {B::ST_NAVKNOMBO, knob, nullptr},
                                             {B::ST_SLIDER, slider, nullptr},
                                             {B::ST_RADIOGROUP, radiogroup, xml_end_handler(&B::end_group)},
                                             {B::ST_METER, meter, nullptr},
                                             {B::ST_BARPOS, nullptr, xml_end_handler(&B::end_barpos)},
                                             {B::ST_APGRAPH, apgraph, nullptr},
                                             {B::ST_DYNGRAPH, dyngraph, nullptr},
                                             {B::ST_TABLIST, tablist, nullptr},
                                             {-1, nullptr, nullptr}};
    // Every array here is a static local, built once on the first call. The returned pointer
    // therefore stays valid after the function returns and is the same for every caller.
    return states;
}

// Every loader returns this same static table; the vocabulary is not kept per loader instance.
const tsXmlStateEntry* tcSkinLoader::state_table() const { return skin_state_table(); }
