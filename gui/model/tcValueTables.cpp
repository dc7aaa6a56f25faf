/*
 * Builds the display tables lazily as function-local statics. Each generated table is a
 * tsBuiltTable whose constructor calls an entry function once per index; that function writes the
 * text into the table's own buffer and returns the value. value_table and choice_list map enum
 * values to these tables and lists, and latin1_to_utf8 converts texts for display.
 */
#include "model/tcValueTables.h"

#include "os/tcCNumeric.h"
#include <cmath>
#include <cstdio>

namespace {

// Room for each text buffer, terminator included.
constexpr int TEXT_CAP = 12;

// Storage of a generated table: values and texts side by side.
template <uint32_t N> struct tsBuiltTable {
    tsValueText entries[N];
    char texts[N][TEXT_CAP];
    // view points into this same object, so a copy or move of a tsBuiltTable would keep a view
    // into the original's arrays.
    tsValueTable view{entries, N};

    template <typename Fill> explicit tsBuiltTable(Fill fill) {
        for (uint32_t i = 0; i < N; ++i) {
            // Value and text come from one call, so they can't drift apart.
            entries[i].value = fill(i, texts[i]);
            entries[i].text = texts[i];
        }
    }
};

// Sign character, magnitude in four characters, " dB": "- 9.5 dB".
float db_entry(uint32_t i, char* text) {
    // Trace: i = 0 gives -160 halves, -80 dB; i = 20 gives -120, -60 dB; past 20 each index adds
    // one half dB, so i = 255 gives 115 halves, +57.5 dB. Counting in integer halves keeps every
    // value exact.
    const int halves = i <= 20 ? (-160 + 2 * static_cast<int>(i)) : (-120 + static_cast<int>(i - 20));
    const double db = halves / 2.0;
    // Zero gets a space so its width matches the signed entries: i = 140 prints "  0.0 dB".
    const char sign = halves < 0 ? '-' : (halves > 0 ? '+' : ' ');
    c_snprintf(text, TEXT_CAP, "%c%4.1f dB", sign, std::fabs(db));
    return static_cast<float>(db);
}

// Below 1000 ms "%5.1f mS", from 1000 ms seconds "%5.3f S ".
float time_entry(uint32_t i, char* text) {
    struct tsStep {
        uint32_t first;
        int start_tenths;
        int step_tenths;
    };
    static const tsStep steps[] = {
        {0, 0, 1},        {50, 50, 2},      {75, 100, 10},      {115, 500, 20},
        {140, 1000, 100}, {180, 5000, 200}, {205, 10000, 1000}, {245, 50000, 2000},
    };
    const tsStep* s = &steps[0];
    // The last segment whose first index is at or below i wins, so the segments must stay in
    // ascending order of first.
    for (const tsStep& c : steps)
        if (i >= c.first) s = &c;
    // Example: i = 100 falls in the segment from 75 (100 tenths, step 10), giving 100 + 250 = 350
    // tenths, 35.0 ms; i = 255 gives 50000 + 2000 x 10 = 70000 tenths, 7 s.
    const int tenths = s->start_tenths + s->step_tenths * static_cast<int>(i - s->first);
    const double ms = tenths / 10.0;
    // From 10000 tenths (1000 ms, index 205) the text switches to seconds: "1.000 S ".
    if (tenths < 10000)
        c_snprintf(text, TEXT_CAP, "%5.1f mS", ms);
    else
        c_snprintf(text, TEXT_CAP, "%5.3f S ", ms / 1000.0);
    return static_cast<float>(ms);
}

// 1000 x 2^((i - 145) / 24), with 16 Hz at 0, 20 Hz at 8 and 20 kHz at 249.
// The plain ladder lies below those anchors near them (15.6 Hz at 1, 19.7 Hz
// at 9), so indexes 1..31 are spread geometrically between the anchors to
// keep the table ascending; from 32 on the ladder is used as is.
double freq_value(uint32_t i) {
    auto ladder = [](double k) { return 1000.0 * std::pow(2.0, (k - 145.0) / 24.0); };
    // Example: i = 4 gives 16 x 1.25^0.5, about 17.9 Hz.
    if (i <= 8) return 16.0 * std::pow(20.0 / 16.0, i / 8.0);
    // Both formulas give ladder(32) at i = 32, so the spread joins the plain ladder without a
    // step.
    if (i < 32) return 20.0 * std::pow(ladder(32) / 20.0, (i - 8) / 24.0);
    // At 249 the ladder gives about 20159 Hz, so the anchor is set directly; its neighbours stay
    // on the ladder (about 19585 Hz at 248 and 20749 Hz at 250), so the table stays ascending.
    if (i == 145) return 1000.0;
    if (i == 249) return 20000.0;
    return ladder(i);
}

float freq_entry(uint32_t i, char* text) {
    const float hz = static_cast<float>(freq_value(i));
    // The thresholds pick a format that keeps eight characters: 50 Hz gives " 50.0 Hz", 250 Hz "
    // 250  Hz", 2.5 kHz "2.50 kHz" and 12 kHz "12.0 kHz".
    if (hz < 100.0f)
        c_snprintf(text, TEXT_CAP, "%5.1f Hz", hz);
    else if (hz < 1000.0f)
        c_snprintf(text, TEXT_CAP, "%4.0f  Hz", hz);
    else if (hz < 10000.0f)
        c_snprintf(text, TEXT_CAP, "%4.2f kHz", hz / 1000.0);
    else
        c_snprintf(text, TEXT_CAP, "%4.1f kHz", hz / 1000.0);
    return hz;
}

// Piecewise ladder in hundredths: (first index, start, step).
struct tsLadder {
    uint32_t first;
    int start;
    int step;
};

template <size_t N> int ladder_hundredths(const tsLadder (&ladder)[N], uint32_t i) {
    const tsLadder* s = &ladder[0];
    for (const tsLadder& c : ladder)
        if (i >= c.first) s = &c;
    // Example: octave i = 52 uses {50, 70, 3}, giving 76 hundredths (0.76 oct); i = 127 gives 80 +
    // 5 x 74 = 450 (4.50 oct).
    return s->start + s->step * static_cast<int>(i - s->first);
}

float octave_entry(uint32_t i, char* text) {
    static const tsLadder ladder[] = {{0, 10, 1}, {40, 50, 2}, {50, 70, 3}, {53, 80, 5}};
    const double oct = ladder_hundredths(ladder, i) / 100.0;
    c_snprintf(text, TEXT_CAP, "%4.2f oct", oct);
    return static_cast<float>(oct);
}

// 1.00 .. 20.0 with steps 0.02, 0.04, 0.05, 0.1, 0.25, 0.5; 2, 4 and 6 are
// entries of their own.
float ratio_entry(uint32_t i, char* text) {
    static const tsLadder ladder[] = {{0, 100, 2},   {50, 200, 4},   {75, 300, 5},
                                      {95, 400, 10}, {115, 600, 25}, {131, 1000, 50}};
    // Indexes 152..255 of the 256-entry table are filler.
    if (i >= RATIO_TABLE_USED) {
        c_snprintf(text, TEXT_CAP, "????????");
        return 100.0f;
    }
    // Trace: i = 49 gives 198 (1.98), i = 50 starts the next rung at 200, and i = 151 gives 1000 +
    // 50 x 20 = 2000, that is 20.0.
    const int h = ladder_hundredths(ladder, i);
    // Two decimals below 10 and one from 10 on, so "9.75 : 1" and "10.0 : 1" have the same width.
    if (h < 1000)
        c_snprintf(text, TEXT_CAP, "%4.2f : 1", h / 100.0);
    else
        c_snprintf(text, TEXT_CAP, "%4.1f : 1", h / 100.0);
    return static_cast<float>(h / 100.0);
}

// Eight-entry frequency tables: "%4.0f  Hz".
template <int START, int STEP> float hz8_entry(uint32_t i, char* text) {
    // Example: hz8_entry<50, 20> gives 50, 70 .. 190 Hz for indexes 0..7.
    const int hz = START + STEP * static_cast<int>(i);
    c_snprintf(text, TEXT_CAP, "%4d  Hz", hz);
    return static_cast<float>(hz);
}

// Written by hand, with two entries whose text is a label rather than a frequency. value_table
// declares its size as 21, which must match this list.
const tsValueText k_test_freq_entries[] = {
    {50, "  50  Hz"},    {100, " 100  Hz"},   {150, " 150  Hz"},   {300, " 300  Hz"},   {400, " 400  Hz"},
    {600, " 600  Hz"},   {800, " 800  Hz"},   {1000, " 1.0 kHz"},  {2000, " 2.0 kHz"},  {3000, " 3.0 kHz"},
    {4000, " 4.0 kHz"},  {6000, " 6.0 kHz"},  {7800, "7.8k dev"},  {8000, " 8.0 kHz"},  {10000, "10.0 kHz"},
    {15000, "15.0 kHz"}, {20000, "20.0 kHz"}, {31200, "Bessel  "}, {40000, "40.0 kHz"}, {60000, "60.0 kHz"},
    {80000, "80.0 kHz"},
};

const char* const k_knee_texts[] = {"Soft    ", "Hard    "};
const char* const k_input_src_texts[] = {"Analog", "Digital"};
const char* const k_input_dig_texts[] = {"AES", "Tessalink"};
const char* const k_output_rate_texts[] = {"44.1 kHz  ", "48 kHz  "};
const char* const k_freeze_mode_texts[] = {"Ooze", "Gate"};
const char* const k_mplex_texts[] = {"Stereo  ", "Mono    "};
const char* const k_mpx_proc_texts[] = {"None", "Look Ahead", "Hard Clip", "Soft Clip"};
// 21 texts; the first and the last both show Off.
const char* const k_stereo_width_texts[] = {" Off", "100%", " 95%", " 90%", " 85%", " 80%", " 75%",
                                            " 70%", " 65%", " 60%", " 55%", " 50%", " 45%", " 40%",
                                            " 35%", " 30%", " 25%", " 20%", " 15%", " 10%", " Off"};
const char* const k_emphasis_texts[] = {"de 75uS ", "de 50uS ", "Flat    ", "pre 50uS", "pre 75uS"};
const char* const k_fm_digital_texts[] = {"AES3", "baseband192"};
const char* const k_hdpn_src_texts[] = {"Input   ", "Ana Inp ", "Dig Inp ", "FM Out  "};
const char* const k_bool_texts[] = {"Out", "In"};

template <size_t N> constexpr tsChoiceList list_of(const char* const (&texts)[N]) {
    return {texts, static_cast<uint32_t>(N)};
}

} // namespace

const tsValueTable& value_table(teValueTable which) {
    static const tsBuiltTable<256> db(db_entry);
    static const tsBuiltTable<256> time(time_entry);
    static const tsBuiltTable<256> freq(freq_entry);
    static const tsBuiltTable<128> octave(octave_entry);
    static const tsBuiltTable<256> ratio(ratio_entry);
    static const tsBuiltTable<8> hpf(hz8_entry<20, 10>);
    static const tsBuiltTable<8> xover1(hz8_entry<50, 20>);
    static const tsBuiltTable<8> xover2(hz8_entry<220, 80>);
    static const tsBuiltTable<8> xover3(hz8_entry<800, 400>);
    static const tsBuiltTable<8> xover4(hz8_entry<2500, 1000>);
    static const tsValueTable test_freq{k_test_freq_entries, 21};
    // Returned for VT_NONE and for any value without a case.
    static const tsValueTable none{nullptr, 0};
    switch (which) {
    case VT_DB: return db.view;
    case VT_TIME: return time.view;
    case VT_FREQ: return freq.view;
    case VT_OCTAVE: return octave.view;
    case VT_RATIO: return ratio.view;
    case VT_HPF: return hpf.view;
    case VT_XOVER1: return xover1.view;
    case VT_XOVER2: return xover2.view;
    case VT_XOVER3: return xover3.view;
    case VT_XOVER4: return xover4.view;
    case VT_TEST_FREQ: return test_freq;
    default: return none;
    }
}

const tsChoiceList& choice_list(teChoiceList which) {
    // Lists are found by using the enum value as an index, so these initializers must follow
    // teChoiceList's order, with the empty CL_NONE list first.
    static const tsChoiceList lists[CL_COUNT] = {
        {nullptr, 0},
        list_of(k_knee_texts),
        list_of(k_input_src_texts),
        list_of(k_input_dig_texts),
        list_of(k_output_rate_texts),
        list_of(k_freeze_mode_texts),
        list_of(k_mplex_texts),
        list_of(k_mpx_proc_texts),
        list_of(k_stereo_width_texts),
        list_of(k_emphasis_texts),
        list_of(k_fm_digital_texts),
        list_of(k_hdpn_src_texts),
        list_of(k_bool_texts),
    };
    return which < CL_COUNT ? lists[which] : lists[CL_NONE];
}

std::string latin1_to_utf8(const std::string& latin1) {
    std::string out;
    // Reserving is only a hint, since each byte at or above 0x80 becomes two bytes.
    out.reserve(latin1.size() + 4);
    for (const char c : latin1) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            out += c;
        } else {
            // Latin-1 codes equal Unicode code points, so a high byte becomes a two-byte sequence:
            // 0xB0 gives 0xC2 0xB0.
            out += static_cast<char>(0xC0 | (b >> 6));
            out += static_cast<char>(0x80 | (b & 0x3F));
        }
    }
    return out;
}
