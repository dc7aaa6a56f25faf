// The skin loader: value syntaxes, resource tables, object naming and
// creation, images, records and the load sequence.
#include "skin_fixture.h"

#include "skin/tcGuiButtons.h"
#include "skin/tcGuiDecor.h"
#include "skin/tcGuiGraph.h"
#include "skin/tcGuiImage.h"
#include "skin/tcGuiKnobs.h"
#include "skin/tcGuiMeter.h"
#include "skin/tcGuiSelect.h"
#include "skin/tcSkinLoader.h"
#include "skin/tcSkinValue.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

namespace {

// Keeps the temporary skin, the bench that read it and the code load_skin returned together, so
// each test owns all three for as long as it runs.
struct tsLoaded {
    std::unique_ptr<tcTempSkin> skin;
    std::unique_ptr<tcRecordingBench> bench;
    int result = 0;
};

// Writes body into a new tcTempSkin and builds a recording bench on that folder. Then it calls
// load_skin once and stores the return code in result. wrap is passed on to tcTempSkin; the tests
// that pass false write their own XML declaration and root element.
tsLoaded load(const std::string& body, bool wrap = true) {
    tsLoaded out;
    out.skin = std::make_unique<tcTempSkin>(body, wrap);
    // The bench is built only after the skin exists, because it is constructed from the skin's
    // folder.
    out.bench = std::make_unique<tcRecordingBench>(out.skin->folder());
    out.result = out.bench->load_skin();
    return out;
}

// Looks the name up on the bench and casts the object to T. The result is null both when no object
// has that name and when the object is of another kind, so one ASSERT_NE covers both cases.
template <class T> T* object_as(const tcBench& bench, const std::string& name) {
    return dynamic_cast<T*>(bench.find_object(name));
}

// ---- value syntaxes ----

TEST(SkinValues, OffsetExpressions) {
    // Each case becomes its own offset, R0, R1 and so on, so every expression is parsed in one
    // load and then checked by index. For example, "LEFT_EDGE + 12 - GAP" gives 100 + 12 - 4 =
    // 108, and "10 20" adds two adjacent terms to give 30.
    struct {
        const char* expr;
        int value;
        bool error;
    } cases[] = {
        {"LEFT_EDGE + 12 - GAP", 108, false},
        {"-5", -5, false},
        {"10 20", 30, false},
        {"LEFT_EDGE-GAP", 96, false},
        {"GAP - - 3", 1, false}, // the last operator before a term counts
        {"12%", 12, false},      // other characters end a number
        {"NOPE + 3", 3, true},   // unknown names count 0 and are reported
        {"", 0, false},
    };
    // LEFT_EDGE and GAP come before the cases because the expressions refer to them by name.
    std::string body = "<offset id=\"LEFT_EDGE\" value=\"100\"/>\n<offset id=\"GAP\" value=\"4\"/>\n";
    for (size_t i = 0; i < std::size(cases); ++i)
        body += "<offset id=\"R" + std::to_string(i) + "\" value=\"" + cases[i].expr + "\"/>\n";
    tsLoaded l = load(body);
    ASSERT_EQ(l.result, 0);
    for (size_t i = 0; i < std::size(cases); ++i) {
        // A null here means the offset row was not stored at all, which is a different failure
        // from a wrong value.
        const int* v = l.bench->find_offset("R" + std::to_string(i));
        ASSERT_NE(v, nullptr) << cases[i].expr;
        EXPECT_EQ(*v, cases[i].value) << cases[i].expr;
    }
    // The unknown name is reported with its line (line 11 of the written file).
    EXPECT_TRUE(l.bench->said("ERROR: Could not find a definition for offset \"NOPE\" on line 11 of the skin file."));
    EXPECT_EQ(l.bench->lines.size(), 2u); // "Opening skin file" and the one error
}

TEST(SkinValues, ColourTexts) {
    struct {
        const char* text;
        QColor colour;
    } cases[] = {
        {"FF0000", QColor(255, 0, 0, 255)},    {"FF000080", QColor(255, 0, 0, 128)},
        {"0x00FF00", QColor(0, 255, 0, 255)}, // the prefix does not make it RRGGBBAA
        {"0x0000FF40", QColor(0, 0, 255, 64)}, {"", QColor(0, 0, 0, 255)},
        {"zz", QColor(0, 0, 0, 255)},          {"ACCENT", QColor(0x12, 0x34, 0x56, 255)},
    };
    // ACCENT is defined with rgb before the cases so the last case can name it. The test expects
    // its colour with alpha 255.
    std::string body = "<color id=\"ACCENT\" rgb=\"123456\"/>\n";
    for (size_t i = 0; i < std::size(cases); ++i)
        body += "<color id=\"C" + std::to_string(i) + "\" rgba=\"" + cases[i].text + "\"/>\n";
    tsLoaded l = load(body);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const QColor* c = l.bench->find_colour("C" + std::to_string(i));
        ASSERT_NE(c, nullptr) << cases[i].text;
        // Whole rgba values are compared, so a wrong alpha fails too; for example "FF000080" must
        // give alpha 128.
        EXPECT_EQ(c->rgba(), cases[i].colour.rgba()) << cases[i].text;
    }
}

TEST(SkinValues, AlignmentLettersAndFlags) {
    struct {
        const char* text;
        int flags;
    } cases[] = {
        {"br", Qt::AlignBottom | Qt::AlignRight},    {"x", Qt::AlignTop | Qt::AlignLeft},
        {"cc", Qt::AlignVCenter | Qt::AlignHCenter}, {"tr", Qt::AlignTop | Qt::AlignRight},
        {"", Qt::AlignTop | Qt::AlignLeft},
    };
    // In the cases, t, c and b pick the vertical alignment and l, c and r the horizontal one. "x"
    // and "" both give top-left.
    for (const auto& c : cases) EXPECT_EQ(skin_value::alignment(c.text), c.flags) << c.text;
    // to_flag gives false for "0" but true for "no", so words are not read as booleans.
    EXPECT_FALSE(skin_value::to_flag("0"));
    EXPECT_TRUE(skin_value::to_flag("no"));
    // to_int reads the leading digits and stops at the first other character; with no leading
    // digits it gives 0.
    EXPECT_EQ(skin_value::to_int("42abc"), 42);
    EXPECT_EQ(skin_value::to_int("abc"), 0);
}

TEST(SkinValues, GradientStopsSkipMalformedStops) {
    // Stops are "position,colour" pairs separated by ';'. "0.5" has no colour and "0.5,FF0000,1"
    // has a third field, so both are dropped and two stops are left.
    const QGradientStops stops = skin_value::gradient_stops("0.0,000000;0.5;0.5,FF0000,1;1.0,FFFFFF");
    ASSERT_EQ(stops.size(), 2);
    EXPECT_DOUBLE_EQ(stops[0].first, 0.0);
    EXPECT_EQ(stops[1].second.rgba(), QColor(255, 255, 255).rgba());
    // D has no stops attribute, and H names G instead of giving stops.
    tsLoaded l = load("<gradient id=\"G\" stops=\"0.0,102030;1.0,405060\"/><gradient id=\"D\"/>"
                      "<gradient id=\"H\" stops=\"G\"/>");
    // A gradient without stops gets this black-to-white text.
    EXPECT_EQ(*l.bench->find_gradient("D"), "0.0,000000;1.0,FFFFFF");
    EXPECT_EQ(*l.bench->find_gradient("H"), "0.0,102030;1.0,405060"); // a gradient name takes its stops
    // gradient_value parses the stored stop text, so G's two pairs give two stops.
    EXPECT_EQ(l.bench->gradient_value("G").size(), 2);
}

// ---- resource tables ----

TEST(SkinTables, FullColourTableRefusesTheNextWithoutDisturbingOthers) {
    std::string body;
    // Writes 257 colours, C0 to C256, each with its index as its rgb value. The test expects the
    // last one, C256, to be refused.
    for (int i = 0; i < 257; ++i) {
        char line[80];
        std::snprintf(line, sizeof line, "<color id=\"C%d\" rgb=\"%06X\"/>\n", i, i);
        body += line;
    }
    body += "<color id=\"C5\" rgb=\"ABCDEF\"/>\n"; // an existing name still takes a value
    tsLoaded l = load(body);
    EXPECT_TRUE(l.bench->said("ERROR: Maximimum number of COLOR objects exceeded"));
    EXPECT_EQ(l.bench->find_colour("C256"), nullptr);
    // Because each rgb equals the colour's index, 255 here shows that the last accepted entry kept
    // its own value.
    EXPECT_EQ(l.bench->find_colour("C255")->rgb() & 0xFFFFFFu, 255u);
    EXPECT_EQ(l.bench->find_colour("C5")->rgb() & 0xFFFFFFu, 0xABCDEFu);
}

TEST(SkinTables, FontsStartWithTheTwoBuiltInsAndHoldSixtyFour) {
    std::string body = "<font id=\"BIG\" face=\"Lato\" size=\"20\" bold=\"1\" angle=\"90\" space=\"14\"/>"
                       "<font id=\"TINY\" size=\"2\"/><font id=\"GQGUI_HFONT\" size=\"16\"/>";
    // Seventy more fonts push the table past its limit, and the loader must report that.
    for (int i = 0; i < 70; ++i) body += "<font id=\"F" + std::to_string(i) + "\"/>";
    tsLoaded l = load(body);
    const tsSkinFont* big = l.bench->find_font("BIG");
    ASSERT_NE(big, nullptr);
    // Size 20 becomes pixel size 17 by the rule noted below: the larger of 20 and 8 is 20, and 20
    // - 3 = 17.
    EXPECT_EQ(big->font.pixelSize(), 17);
    EXPECT_EQ(big->font.weight(), QFont::Bold);
    EXPECT_EQ(big->angle, 90);
    EXPECT_EQ(big->space, 14);
    EXPECT_EQ(l.bench->find_font("TINY")->font.pixelSize(), 5);         // larger of the value and 8, minus 3
    // GQGUI_HFONT already exists as a built-in, so size 16 resizes it to 16 - 3 = 13 and takes no
    // new slot.
    EXPECT_EQ(l.bench->find_font("GQGUI_HFONT")->font.pixelSize(), 13); // an existing name changes that font
    EXPECT_EQ(l.bench->find_font("GQGUI_MONOFONT")->font.family(), QStringLiteral("Source Code Pro"));
    // 2 built-ins + BIG + TINY + F0..F59 = 64
    EXPECT_NE(l.bench->find_font("F59"), nullptr);
    // F60 would be the sixty-fifth font, so it is refused.
    EXPECT_EQ(l.bench->find_font("F60"), nullptr);
    EXPECT_TRUE(l.bench->said("ERROR: Maximimum number of FONT objects exceeded"));
}

TEST(SkinTables, RegionsAndEmptyNames) {
    // The region's w is an offset expression, W + 2 = 40 + 2 = 42. The region with an empty id and
    // the colour with no id must not be stored under "".
    tsLoaded l = load("<offset id=\"W\" value=\"40\"/><region id=\"R\" x=\"1\" y=\"2\" w=\"W + 2\"/>"
                      "<region id=\"\" x=\"5\"/><color rgb=\"FF0000\"/>");
    const tsSkinRegion* r = l.bench->find_region("R");
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->x, 1);
    EXPECT_EQ(r->y, 2);
    EXPECT_EQ(r->w, 42);
    // h is not given, and the test expects 100 for it.
    EXPECT_EQ(r->h, 100);
    EXPECT_EQ(l.bench->find_region(""), nullptr);
    EXPECT_EQ(l.bench->find_colour(""), nullptr);
}

// ---- objects ----

TEST(SkinObjects, ContainerAndAnonymousGroupNaming) {
    // This skin comes from the "naming" test data folder, not from a temporary one.
    tcRecordingBench bench(data_folder("naming"));
    zp90_test_app();
    ASSERT_EQ(bench.load_skin(), 0);
    // Object names are joined with "::". K's full name repeats A, and container A::B lists that
    // full name.
    EXPECT_NE(bench.find_object("A::A::B::K"), nullptr);
    EXPECT_NE(bench.find_object("A::L"), nullptr);
    ASSERT_NE(bench.find_container("A::B"), nullptr);
    EXPECT_EQ(bench.find_container("A::B")->objects, std::vector<std::string>{"A::A::B::K"});
    EXPECT_EQ(bench.find_container("A")->objects, std::vector<std::string>{"A::L"});
    // The frame opens anonymous_1; its label opens anonymous_2; then the
    // id-less knob takes anonymous_3 and the radio group's group anonymous_4.
    auto* frame = object_as<tcGuiFrame>(bench, "F");
    auto* label = object_as<tcGuiLabel>(bench, "anonymous_1::T");
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(label, nullptr);
    // The frame's labels() must hold exactly the label created inside it.
    EXPECT_EQ(frame->labels(), std::vector<tcGuiLabel*>{label});
    EXPECT_NE(object_as<tcGuiKnob>(bench, "anonymous_3"), nullptr);
    auto* group = object_as<tcGuiRadioGroup>(bench, "R");
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->items().size(), 2u);
    // Items of the radio group are named under the anonymous group that was opened for them.
    EXPECT_EQ(group->items()[1]->name(), "anonymous_4::two");
    EXPECT_EQ(group->selected(), group->items()[0]); // nothing remembered: the first item
    // An unknown element is skipped with everything inside it.
    EXPECT_EQ(bench.find_object("HIDDEN"), nullptr);
    // AFTER follows the skipped unknown element, so the loader has resumed reading.
    EXPECT_NE(bench.find_object("AFTER"), nullptr);
}

TEST(SkinObjects, RepeatedIdExtendsTheFirstObject) {
    // The second knob K adds a type and a width to the first K. The lamp with id K must not create
    // an object of its own.
    tsLoaded l = load("<knob id=\"K\"><position x=\"10\" y=\"20\"/></knob>\n"
                      "<knob id=\"K\" type=\"RING_DOT\"><position w=\"48\"/></knob>\n"
                      "<lamp id=\"K\"/>");
    auto* knob = object_as<tcGuiKnob>(*l.bench, "K");
    ASSERT_NE(knob, nullptr);
    EXPECT_EQ(knob->x(), 10);
    EXPECT_EQ(knob->y(), 20);
    EXPECT_EQ(knob->width(), 48);
    EXPECT_EQ(knob->look().style, RING_DOT);
    // Counts the objects named K. Exactly one shows that a repeated id never adds a second object,
    // even when the element is of another kind.
    size_t named_k = 0;
    for (const auto& o : l.bench->objects()) named_k += o->name() == "K";
    EXPECT_EQ(named_k, 1u);
}

TEST(SkinObjects, ImageAfterTheKnobFillsTheSameImage) {
    // The knob names KIMG before the image element defines it.
    tsLoaded l = load("<knob id=\"K\"><bitmap kimage=\"KIMG\" limage=\"RING\"/></knob>\n"
                      "<image id=\"KIMG\" file=\"k.png\" sections=\"3\" direction=\"vert\"/>");
    auto* knob = object_as<tcGuiKnob>(*l.bench, "K");
    auto* image = object_as<tcGuiImage>(*l.bench, "KIMG");
    ASSERT_NE(knob, nullptr);
    ASSERT_NE(image, nullptr);
    // The image element fills the image the knob already points to, so the pointer stays the same.
    EXPECT_EQ(knob->look().knob, image);
    EXPECT_EQ(image->sections(), 3);
    EXPECT_TRUE(image->vertical());
    // RING was only named: an empty image, still a listed object.
    auto* ring = object_as<tcGuiImage>(*l.bench, "RING");
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(knob->look().ring, ring);
    EXPECT_FALSE(ring->has_picture());
    // A named image with no picture still reports a width of 20; a missing file and zero sections
    // give the same 20 below.
    EXPECT_EQ(ring->picture_width(), 20);
}

TEST(SkinObjects, InheritCopiesCommonFieldsAndSameKindSettings) {
    // BASE sets position, text, colour, alignment, style and knob image. COPY inherits them and
    // overrides only x. OTHER is a slider that inherits from a knob. NONE names a base that does
    // not exist.
    tsLoaded l = load("<color id=\"INK\" rgb=\"102030\"/>"
                      "<knob id=\"BASE\" type=\"RING_BAR\"><position x=\"5\" y=\"6\" w=\"30\" h=\"31\"/>"
                      "<text value=\"Gain\" color=\"INK\" align=\"cc\"/><bitmap kimage=\"KI\"/></knob>\n"
                      "<knob id=\"COPY\" inherit=\"BASE\"><position x=\"50\"/></knob>\n"
                      "<slider id=\"OTHER\" inherit=\"BASE\"/>\n"
                      "<knob id=\"NONE\" inherit=\"NO_SUCH\"/>");
    auto* copy = object_as<tcGuiKnob>(*l.bench, "COPY");
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->x(), 50);
    EXPECT_EQ(copy->y(), 6);
    EXPECT_EQ(copy->height(), 31);
    EXPECT_EQ(copy->text(), QStringLiteral("Gain"));
    EXPECT_EQ(copy->text_colour().rgb() & 0xFFFFFFu, 0x102030u);
    EXPECT_EQ(copy->alignment(), Qt::AlignVCenter | Qt::AlignHCenter);
    EXPECT_EQ(copy->look().style, RING_BAR);
    EXPECT_EQ(copy->look().knob, l.bench->find_object("KI"));
    auto* other = object_as<tcGuiSlider>(*l.bench, "OTHER");
    ASSERT_NE(other, nullptr);
    // A different kind still gets the shared text, but not knob-only settings such as the picture,
    // so rail stays null.
    EXPECT_EQ(other->text(), QStringLiteral("Gain"));
    EXPECT_EQ(other->rail(), nullptr);
    // An unknown base still creates the object, with the default x of 0.
    EXPECT_EQ(object_as<tcGuiKnob>(*l.bench, "NONE")->x(), 0);
}

TEST(SkinObjects, EachKindReadsItsOwnAttributes) {
    // The channel limit is static and is set before the load. The meter's channels="3" is
    // therefore cut to 2 and reported.
    tcGuiMeter::set_max_chans(2);
    tsLoaded l = load(
        "<combo id=\"CB\" type=\"ROLL\"><mode reverse=\"1\" autoroll=\"1\" editable=\"\" units=\"dB\"/>"
        "<drop rows=\"6\"/><color bg_select=\"FF0000\"/></combo>\n"
        "<display id=\"D\"><text maxchars=\"4\" pad=\"0\"/><color bg=\"TRANSPARENT\" frame=\"00FF00\"/>"
        "<mode marquee=\"1\"/></display>\n"
        "<meter id=\"M\"><type style=\"GR20\" clip=\"1\" channels=\"3\" vertical=\"0\"/>"
        "<barpos ch=\"1\" x=\"4\" y=\"30\"/><barpos ch=\"7\" x=\"99\"/></meter>\n"
        "<slider id=\"S\" direction=\"horz\"/>\n"
        "<button id=\"B\"><bitmap state=\"2\" image=\"BI\"/><mode autorepeat=\"1\"/></button>\n"
        "<navbutton id=\"N\"><bitmap state=\"2\" image=\"N2\"/></navbutton>\n"
        "<frame id=\"FR\" color=\"FFFFFF\" fill=\"1\" radius=\"6\" border=\"2\" vgrad=\"0.0,000000;1.0,FFFFFF\"/>\n"
        "<dyngraph id=\"DG\"><color curve_3=\"ABCDEF\"/></dyngraph>\n"
        "<ap_graph id=\"AG\" radius=\"7\"><color audio=\"00FF00\"/></ap_graph>");
    auto* combo = object_as<tcGuiCombo>(*l.bench, "CB");
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->type(), tcGuiCombo::ROLL);
    EXPECT_TRUE(combo->reverse());
    EXPECT_EQ(combo->mode_flag(), 1);
    EXPECT_TRUE(combo->editable());
    EXPECT_EQ(combo->units(), QStringLiteral("dB"));
    EXPECT_EQ(combo->drop_rows(), 6);
    EXPECT_EQ(combo->colours().bg_select.rgb() & 0xFFFFFFu, 0xFF0000u);
    auto* display = object_as<tcGuiDisplay>(*l.bench, "D");
    EXPECT_EQ(display->max_chars(), 4);
    EXPECT_FALSE(display->pad());
    EXPECT_TRUE(display->colours().bg_transparent[0]);
    EXPECT_FALSE(display->colours().frame_transparent);
    EXPECT_EQ(display->mode_flag(), 1);
    EXPECT_EQ(display->font().family(), QStringLiteral("Source Code Pro"));
    auto* meter = object_as<tcGuiMeter>(*l.bench, "M");
    EXPECT_EQ(meter->style(), GR20);
    EXPECT_TRUE(meter->clip());
    EXPECT_FALSE(meter->vertical());
    EXPECT_EQ(meter->channels(), 2);
    EXPECT_TRUE(l.bench->said("ERROR: Maximimum meter channels exceeded, use tcGuiMeter::set_max_chans()"));
    // The barpos for channel 7 is beyond the two channels and is ignored. Channel 0 has no barpos,
    // so it stays at (0, 0).
    EXPECT_EQ(meter->bar_pos(1), QPoint(4, 30));
    EXPECT_EQ(meter->bar_pos(0), QPoint(0, 0));
    EXPECT_TRUE(object_as<tcGuiSlider>(*l.bench, "S")->horizontal());
    auto* button = object_as<tcGuiButton>(*l.bench, "B");
    EXPECT_EQ(button->states(), 2);
    EXPECT_TRUE(button->auto_repeat());
    EXPECT_EQ(button->picture(), l.bench->find_object("BI"));
    auto* nav = object_as<tcGuiNavButton>(*l.bench, "N");
    // Only state 2 was given a picture, so state 0 has none.
    EXPECT_EQ(nav->picture(2), l.bench->find_object("N2"));
    EXPECT_EQ(nav->picture(0), nullptr);
    auto* frame = object_as<tcGuiFrame>(*l.bench, "FR");
    EXPECT_TRUE(frame->filled());
    EXPECT_EQ(frame->radius(), 6);
    EXPECT_EQ(frame->border(), 2);
    EXPECT_EQ(frame->vgrad().size(), 2);
    // curve_3 in the skin is read back as curve_colour(2), so the attribute suffix is one-based
    // and the index is zero-based.
    EXPECT_EQ(object_as<tcGuiDynGraph>(*l.bench, "DG")->curve_colour(2).rgb() & 0xFFFFFFu, 0xABCDEFu);
    EXPECT_EQ(object_as<tcGuiApGraph>(*l.bench, "AG")->radius(), 7);
}

TEST(SkinObjects, ImagesResolveInTheSkinFolderThenInSharedImages) {
    zp90_test_app();
    // The skin folder is inside a tree of test data. SHARED is not in the skin's own folder, but
    // the test expects it to be found elsewhere in the tree.
    tcRecordingBench bench(data_folder("tree/skins/blue"));
    ASSERT_EQ(bench.load_skin(), 0);
    auto* local = object_as<tcGuiImage>(bench, "LOCAL");
    auto* shared = object_as<tcGuiImage>(bench, "SHARED");
    auto* nowhere = object_as<tcGuiImage>(bench, "NOWHERE");
    ASSERT_TRUE(local && shared && nowhere);
    EXPECT_TRUE(local->has_picture());
    EXPECT_EQ(local->section_width(), 10);
    EXPECT_EQ(local->section_height(), 10);
    EXPECT_TRUE(shared->has_picture());
    EXPECT_EQ(shared->width(), 12);
    EXPECT_EQ(shared->section_height(), 4);
    // NOWHERE is in neither place, so it has no picture and keeps the default 20 x 20.
    EXPECT_FALSE(nowhere->has_picture());
    EXPECT_EQ(nowhere->width(), 20);
    EXPECT_EQ(nowhere->height(), 20);
}

TEST(SkinObjects, ZeroSectionsDoNotDivideByZero) {
    // Sections of 0 or -3 must not be used as a divisor; the section sizes stay at the whole
    // default of 20.
    tsLoaded l = load("<image id=\"Z\" file=\"x.png\" sections=\"0\"/><image id=\"N\" sections=\"-3\"/>");
    EXPECT_EQ(object_as<tcGuiImage>(*l.bench, "Z")->section_width(), 20);
    EXPECT_EQ(object_as<tcGuiImage>(*l.bench, "N")->section_height(), 20);
}

// ---- records and the load sequence ----

TEST(SkinLoad, RecordsTabListsAndControlMaps) {
    // The knob control and the combo control share the id CNTRL_A, and two tablists share the id
    // MAIN.
    tsLoaded l = load("<setting id=\"GAIN\" str=\"Gain\" min=\"-12\" max=\"12\" default=\"0\" step=\"1\" "
                      "fmt=\"%.1f\" type=\"float\"/>\n"
                      "<control_knob id=\"CNTRL_A\" display_id=\"DISP_A\" setting=\"GAIN\" units=\"dB\"/>\n"
                      "<control_combo id=\"CNTRL_A\" page=\"2\"/>\n"
                      "<tablist id=\"MAIN\"><object ref=\"x\"/><object ref=\"y\"/></tablist>\n"
                      "<tablist id=\"MAIN\"><object ref=\"z\"/></tablist>");
    const tsSkinSetting* s = l.bench->find_setting("GAIN");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->min, "-12");
    EXPECT_EQ(s->fmt, "%.1f");
    EXPECT_EQ(s->type, "float");
    // Controls are kept apart by kind, so the same id gives one record per kind and none for CBOX.
    EXPECT_EQ(l.bench->find_control(tcBench::CONTROL_KNOB, "CNTRL_A")->display_id, "DISP_A");
    EXPECT_EQ(l.bench->find_control(tcBench::CONTROL_COMBO, "CNTRL_A")->page, "2");
    EXPECT_EQ(l.bench->find_control(tcBench::CONTROL_CBOX, "CNTRL_A"), nullptr);
    ASSERT_EQ(l.bench->tablists().size(), 1u);
    // A second tablist with the same id appends its refs in order instead of starting a new list.
    EXPECT_EQ(l.bench->find_tablist("MAIN")->refs, (std::vector<std::string>{"x", "y", "z"}));
}

TEST(SkinLoad, SerialsStartAgainAndEveryObjectIsFinished) {
    tsLoaded l = load("<knob id=\"A\"/><lamp id=\"B\"/><knob id=\"C\"><bitmap kimage=\"I\"/></knob>");
    ASSERT_EQ(l.bench->objects().size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        // Serials count up from 10001 in creation order.
        EXPECT_EQ(l.bench->objects()[i]->serial(), 10001 + static_cast<int>(i));
        EXPECT_TRUE(l.bench->objects()[i]->loaded());
        // After a load every object is marked loaded but is not yet visible.
        EXPECT_FALSE(l.bench->objects()[i]->visible());
    }
    // Loading again must start the serials from 10001 again and leave four objects, not eight.
    ASSERT_EQ(l.bench->load_skin(), 0); // a second load replaces everything
    EXPECT_EQ(l.bench->objects().size(), 4u);
    EXPECT_EQ(l.bench->objects()[0]->serial(), 10001);
}

TEST(SkinLoad, UnreadableFileFailsAndKeepsWhatWasBuilt) {
    // The markup breaks after EARLY. The load returns -1, but EARLY, which was built before the
    // error, stays on the bench.
    tsLoaded broken = load("<?xml version=\"1.0\"?>\n<skin>\n<knob id=\"EARLY\"/>\n<knob id=\"x\" <oops>", false);
    EXPECT_EQ(broken.result, -1);
    EXPECT_TRUE(broken.bench->said("ERROR: Loading the skin file"));
    EXPECT_NE(broken.bench->find_object("EARLY"), nullptr);

    zp90_test_app();
    tcRecordingBench missing("/nonexistent/skin/folder");
    EXPECT_EQ(missing.load_skin(), -1);
    // The root element is knobs instead of the skin root, so the load returns 0 but builds
    // nothing.
    tsLoaded wrong_root = load("<?xml version=\"1.0\"?><knobs><knob id=\"K\"/></knobs>", false);
    EXPECT_EQ(wrong_root.result, 0);
    EXPECT_TRUE(wrong_root.bench->objects().empty());
}

// The loader is its own object: any bench holds what it read, the objects
// belong to that bench, and offset errors name the line only while a read
// runs.
TEST(SkinLoad, ALoaderFillsAPlainBench) {
    // A bench that overrides only message, to show that the loader works on any tcBench and not
    // just the recording one.
    struct tcPlainBench : tcBench {
        void message(const std::string& line) override { lines.push_back(line); }
        std::vector<std::string> lines;
    } bench;
    // W + NOPE gives 40 + 0 = 40, and the unknown NOPE must be reported with a line number.
    tcTempSkin skin("<offset id=\"W\" value=\"40\"/>\n"
                    "<container id=\"G\"><knob id=\"K\"><position w=\"W + NOPE\"/></knob></container>");
    {
        // The loader is in its own block, so it is destroyed before the checks run. The knob must
        // still belong to the bench.
        tcSkinLoader loader(bench);
        ASSERT_EQ(loader.load(skin.folder()), 0);
    }
    auto* knob = bench.find_as<tcGuiKnob>("G::K");
    ASSERT_NE(knob, nullptr);
    EXPECT_EQ(knob->owner(), &bench);
    EXPECT_EQ(knob->width(), 40);
    EXPECT_TRUE(knob->loaded());
    // The skin's object list and the bench's object list are one and the same list.
    EXPECT_EQ(&bench.skin().objects(), &bench.objects());
    ASSERT_NE(bench.find_container("G"), nullptr);
    const std::string at_line_4 = "ERROR: Could not find a definition for offset \"NOPE\" on line 4 of the skin file.";
    EXPECT_NE(std::find(bench.lines.begin(), bench.lines.end(), at_line_4), bench.lines.end());
    bench.lines.clear();
    EXPECT_EQ(bench.offset_value("NOPE"), 0); // after the read: no parser, line 0
    EXPECT_EQ(bench.lines, std::vector<std::string>{
                               "ERROR: Could not find a definition for offset \"NOPE\" on line 0 of the skin file."});
}

TEST(SkinLoad, DecorationLoopsDoNotRecurseForever) {
    // A reaches B, and B contains another frame with id A. The inner A gets its own anonymous
    // path, so it is a separate object from the outer A.
    tsLoaded l = load("<frame id=\"A\"><frame id=\"B\"><frame id=\"A\"/></frame></frame>");
    auto* a = object_as<tcGuiFrame>(*l.bench, "A");
    auto* b = object_as<tcGuiFrame>(*l.bench, "anonymous_1::B");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(b->frame(), l.bench->find_object("anonymous_1::anonymous_2::A"));
    QImage canvas(50, 50, QImage::Format_ARGB32);
    QPainter painter(&canvas);
    a->set_visible(true);
    // Painting follows the frames inside A. The test passes only if this call comes back.
    a->paint(painter); // must return
    SUCCEED();
}

TEST(SkinLoad, ExtremeGeometryIsClampedBeforeItCanOverflow) {
    // HUGE + HUGE is beyond the int range, y is below the int range, and the font and frame get
    // extreme spacing, angle, border and radius.
    tsLoaded l = load("<offset id=\"HUGE\" value=\"2147483647\"/>"
                      "<font id=\"F\" space=\"2147483647\" angle=\"2147483647\"/>"
                      "<knob id=\"K\"><position x=\"HUGE + HUGE\" y=\"-99999999999\" w=\"HUGE\" h=\"HUGE\"/>"
                      "<text value=\"a&#10;b&#10;c\" x=\"HUGE\" font=\"F\"/><bitmap kimage=\"NO\"/></knob>"
                      "<frame id=\"FR\" border=\"2147483647\" radius=\"-2147483647\"><position x=\"HUGE\"/></frame>");
    auto* knob = l.bench->find_object("K");
    ASSERT_NE(knob, nullptr);
    // x and y must be clamped to plus or minus GEOMETRY_LIMIT and must not wrap around.
    EXPECT_EQ(knob->x(), skin_value::GEOMETRY_LIMIT);
    EXPECT_EQ(knob->y(), -skin_value::GEOMETRY_LIMIT);
    EXPECT_EQ(*l.bench->find_offset("HUGE"), 2147483647); // the table keeps the value itself
    QImage canvas(20, 20, QImage::Format_ARGB32);
    QPainter painter(&canvas);
    // Every object is painted with these extreme values. The loop must finish without fault.
    for (const auto& o : l.bench->objects()) {
        o->set_visible(true);
        o->paint(painter);
    }
    // A point at the clamped x must still hit the knob.
    EXPECT_TRUE(knob->hit_test(skin_value::GEOMETRY_LIMIT, 0));
}

TEST(SkinRing, MaskFollowsTheStyleTable) {
    // Turns a mask into ring positions 0 to 20, where bit i + 2 lights position i.
    auto lit = [](unsigned mask) {
        std::vector<int> p;
        for (int i = 0; i <= 20; ++i)
            if (mask & (1u << (i + 2))) p.push_back(i);
        return p;
    };
    std::vector<int> five_to_fifteen;
    for (int i = 5; i <= 15; ++i) five_to_fifteen.push_back(i);
    std::vector<int> all(21);
    for (int i = 0; i <= 20; ++i) all[static_cast<size_t>(i)] = i;
    // With 50 on a 0 to 100 range, RING_SPREAD lights the 11 positions from 5 to 15.
    EXPECT_EQ(lit(ring_mask(RING_SPREAD, 50, 0, 100)), five_to_fifteen);
    EXPECT_EQ(lit(ring_mask(RING_Q, 0, 0, 100)), all);
    EXPECT_EQ(lit(ring_mask(RING_Q, 100, 0, 100)), std::vector<int>{10});
    EXPECT_EQ(lit(ring_mask(RING_DOT, 100, 0, 100)), std::vector<int>{20});
    // RING_BAR lights nothing at the minimum and all 21 positions at the maximum.
    EXPECT_TRUE(lit(ring_mask(RING_BAR, 0, 0, 100)).empty());
    EXPECT_EQ(lit(ring_mask(RING_BAR, 100, 0, 100)), all);
    EXPECT_TRUE(lit(ring_mask(RING_REBAR, 100, 0, 100)).empty());
    EXPECT_EQ(lit(ring_mask(RING_PAN, 0, 0, 100)).size(), 11u);
    // When min equals max, or the value is above max, the mask is 0.
    EXPECT_EQ(ring_mask(RING_DOT, 5, 5, 5), 0u);
    EXPECT_EQ(ring_mask(RING_DOT, 200, 0, 100), 0u);
}

TEST(SkinMeter, ScaleTableEnds) {
    tcGuiMeter::set_max_chans(2);
    // A VUFS30 meter built by the loader, to check both ends of its scale.
    tsLoaded l = load("<meter id=\"M\"><type style=\"VUFS30\"/></meter>");
    auto* meter = object_as<tcGuiMeter>(*l.bench, "M");
    ASSERT_NE(meter, nullptr);
    EXPECT_EQ(meter->lit_length(255), meter->bar_length());
    EXPECT_EQ(meter->lit_length(135), 1);
    // Level 55 lies below the scale, so the lit length is negative, which draws nothing.
    EXPECT_LT(meter->lit_length(55), 0);
    EXPECT_EQ(meter->tick_position(0), 0);
    // The last tick sits on the bar's last pixel, bar_length - 1, not one pixel past it.
    EXPECT_EQ(meter->tick_position(10), meter->bar_length() - 1);
}

} // namespace
