// Default contents of a fresh simulated processor: factory presets with
// broadcast-style recipes, some user presets and the globals.
#include "sim/tcSimState.h"

namespace zp90sim {

namespace {

// A processing recipe. Values are real values of the parameters; the sets
// snap them to their steps.
struct tsStyle {
    float comp_drive; // -12 .. 6
    float ratio;      // 2 .. 6
    float comp_thr;   // -6 .. 6
    float comp_att;   // 10 .. 50 ms
    float comp_rel;   // 50 .. 1000 ms
    float agc_rel;    // 1000 .. 7000 ms
    float mb_drive;   // 0 .. 100 %
    float mb_thr;     // -3 .. 3
    float seq1_l;     // bass shelf lift
    float seq2_l;     // treble shelf lift
    float peq1_f, peq1_l, peq2_f, peq2_l;
    bool hpf_in;
    float hpf_f;
    uint32_t stereo_width; // 0 .. 20
    bool bs412;
    float clip_drive;  // -3 .. 3
    uint32_t mpx_proc; // 1 .. 2
    bool limiter_in;
    float bass_out; // -6 .. 0
};

// Recipes by family; each factory preset picks one and a small variation.
const tsStyle STYLES[] = {
    // drive ratio thr att rel agcrel mb mbthr seq1 seq2 peq1f peq1l peq2f peq2l hpf hpff stw bs412 clip mpx lim bass
    {4.0f, 6.0f, -4.0f, 10,    120, 1500, 85,    2.0f, 6.0f, 5.0f, 120,
     3.0f, 3500, 2.5f,  false, 30,  1,    false, 2.0f, 2,    true, 0.0f}, // dense rock
    {-2.0f, 3.0f, 0.0f, 25,    300, 3000, 55,    0.0f, 3.0f, 3.0f, 250,
     -1.5f, 5000, 1.5f, false, 30,  3,    false, 0.0f, 1,    true, -1.0f}, // open rock / pop
    {6.0f, 6.0f, -6.0f, 10,    80, 1200, 95,    3.0f, 8.0f, 7.0f, 80,
     4.0f, 8000, 4.0f,  false, 20, 1,    false, 3.0f, 2,    true, 0.0f}, // maximum loudness
    {-8.0f, 2.0f, 4.0f, 50,    800, 6000, 30,    -2.0f, 0.0f, 1.0f,  400,
     0.0f,  6000, 0.0f, false, 20,  0,    false, -2.0f, 1,    false, -4.0f}, // classical
    {0.0f,  4.0f, -2.0f, 15,   200, 2000, 70,   1.0f, -2.0f, 2.0f, 180,
     -3.0f, 2800, 5.0f,  true, 60,  7,    true, 1.0f, 2,     true, -3.0f}, // speech
    {-4.0f, 2.5f,  2.0f, 40,    500, 4500, 45,    -1.0f, 2.0f, 4.0f, 300,
     0.0f,  10000, 2.0f, false, 30,  2,    false, -1.0f, 1,    true, -2.0f}, // jazz / AC
    {2.0f, 5.0f, -3.0f, 12,    150, 1800, 80,    1.5f, 10.0f, 4.0f, 60,
     5.0f, 4000, 2.0f,  false, 20,  1,    false, 2.5f, 2,     true, 0.0f}, // bass-heavy urban / dance
};
// Keeps every style index in range, whatever the slot table holds.
constexpr unsigned STYLE_COUNT = sizeof STYLES / sizeof STYLES[0];

// Style of each default preset slot (index into STYLES).
unsigned style_of_slot(unsigned slot) {
    // The first 30 entries belong to the factory presets, in the order factory_presets() lists
    // them; the last 15 belong to the user presets.
    static const unsigned table[] = {
        0,
        1,
        1,
        1,
        2,
        6,
        6,
        2,
        5,
        5,
        1,
        6,
        5,
        3,
        3,
        4,
        4,
        4,
        1,
        6,
        5,
        0,
        0,
        5,
        5,
        5,
        1,
        6,
        4,
        4,
        // user presets
        2,
        5,
        6,
        4,
        3,
        1,
        4,
        4,
        5,
        2,
        4,
        2,
        1,
        3,
        0,
    };
    // Slots past the table fall back to the slot number modulo the style count, so slot 50 uses
    // style 1.
    return slot < sizeof table / sizeof table[0] ? table[slot] % STYLE_COUNT : slot % STYLE_COUNT;
}

// Writes five consecutive value ids starting at first, with band b getting base + step * b. A base
// of -4 with step 0.5 gives -4, -3.5, -3, -2.5 and -2. The five band ids of each parameter must be
// adjacent.
void set_bands(SETTINGS& s, uint16_t first, float base, float step) {
    for (uint16_t b = 0; b < 5; ++b)
        s.set_float(static_cast<uint16_t>(first + b), base + step * b, teChangeSource::PROCESSOR);
}

} // namespace

const std::vector<tsFactoryPreset>& factory_presets() {
    // Built once, on the first call. Slots follow the order in which presets are appended, so
    // factory presets take 0 to 29 and user presets 30 to 44, matching the slot table in
    // style_of_slot.
    static const std::vector<tsFactoryPreset> list = [] {
        static const char* const factory[] = {
            "Rock Dense",   "Rock Open",        "Pop Smooth",   "Hot AC",         "CHR Loud",
            "Hip Hop Bass", "Dance Punch",      "EDM Maximum",  "Country Warm",   "AC Gentle",
            "Album Rock",   "Urban Smooth",     "Jazz Natural", "Classical Open", "Classical Wide",
            "News Talk",    "Sports Talk",      "Speech Clear", "Oldies Bright",  "Latin Tropical",
            "Gospel Full",  "Alternative Edge", "Metal Crush",  "Folk Acoustic",  "Easy Listening",
            "Smooth Jazz",  "Classic Hits",     "Dance Club",   "Religious Talk", "Low Latency Live",
        };
        struct tsUser {
            const char* name;
            uint8_t locked;
            uint16_t map_version;
        };
        static const tsUser user[] = {
            {"Morning Drive", 1, MAP_VERSION_TWEEKED},
            {"Evening Mellow", 0, MAP_VERSION_TWEEKED},
            {"Weekend Party", 0, MAP_VERSION_TWEEKED},
            {"Sports Night", 1, 12},
            {"Overnight Automation", 0, MAP_VERSION_LEGACY},
            {"Live Remote", 0, MAP_VERSION_TWEEKED},
            {"Studio B Mic", 0, 12},
            {"Call-In Show", 0, MAP_VERSION_TWEEKED},
            {"Christmas Music", 0, MAP_VERSION_LEGACY},
            {"Countdown Show", 0, MAP_VERSION_TWEEKED},
            {"Talk Hour Peak", 1, MAP_VERSION_TWEEKED},
            {"Loud Test (do not air)", 0, MAP_VERSION_TWEEKED},
            {"Backup Feed", 0, 7},
            {"Concert Special", 0, MAP_VERSION_TWEEKED},
            {"Chief Engineer Tweak", 1, MAP_VERSION_TWEEKED},
        };
        std::vector<tsFactoryPreset> v;
        unsigned slot = 0;
        // Every factory preset is locked and carries the factory map version; each user preset
        // keeps its own lock flag and map version.
        for (const char* name : factory) v.push_back({slot++, name, PRESET_FACTORY_LOCKED, MAP_VERSION_FACTORY});
        for (const auto& u : user) v.push_back({slot++, u.name, u.locked, u.map_version});
        return v;
    }();
    return list;
}

// Writes one recipe into the settings with the PROCESSOR change source. For slot 7 the table picks
// style 2 and v is 0, so the compressor drive is 6. Slot 0 uses style 0 with v of -1, giving drive
// 3, master -0.4 and band attacks 8, 7, 6, 5 and 4.
void apply_factory_style(SETTINGS& s, unsigned slot) {
    const tsStyle& st = STYLES[style_of_slot(slot)];
    // A small per-slot offset, so presets of one family still differ.
    const float v = static_cast<float>(slot % 5) * 0.5f - 1.0f;
    const teChangeSource src = teChangeSource::PROCESSOR;

    s.set_bool(VALUE_ID_AGC_IN, true, src);
    s.set_bool(VALUE_ID_COMP_IN, true, src);
    // These switches derive from the recipe: the multiband section is on only for a drive above 40
    // %, the fast AGC only for a release under 2500 ms, and the knee value is 1 only for a ratio
    // of 5 or more.
    s.set_bool(VALUE_ID_MB_IN, st.mb_drive > 40, src);
    s.set_bool(VALUE_ID_IAGC_IN, st.agc_rel < 2500, src);
    s.set_bool(VALUE_ID_PEQ_MSTR_IN, true, src);
    s.set_bool(VALUE_ID_OUT_LIM_ENABLE, st.limiter_in, src);
    s.set_int(VALUE_ID_MB_KNEE, st.ratio >= 5 ? 1 : 0, src);

    s.set_float(VALUE_ID_COMP_DRV, st.comp_drive + v, src);
    s.set_float(VALUE_ID_COMP_MSTR, v * 0.4f, src);
    set_bands(s, VALUE_ID_COMP00_THR, st.comp_thr, 0.5f);
    set_bands(s, VALUE_ID_COMP00_RAT, st.ratio, -0.25f);
    set_bands(s, VALUE_ID_COMP00_ATT, st.comp_att + 2 * v, -1.0f);
    set_bands(s, VALUE_ID_COMP00_REL, st.comp_rel, -10.0f);
    set_bands(s, VALUE_ID_AGC00_REL, st.agc_rel, -100.0f);
    // AGC attack is an eighth of the AGC release, so a 1500 ms release gives 187.5 for band 0.
    set_bands(s, VALUE_ID_AGC00_ATT, st.agc_rel / 8, -20.0f);
    set_bands(s, VALUE_ID_AGC00_BKOFF, 3.0f + v, 0.5f);
    // The mix step turns negative when the bass shelf lift is above 4.
    set_bands(s, VALUE_ID_COMP00_MIX, v, st.seq1_l > 4 ? -0.5f : 0.5f);
    set_bands(s, VALUE_ID_MB00_THR, st.mb_thr, -0.5f);
    set_bands(s, VALUE_ID_MB00_ATT, 0.5f + st.mb_drive / 20, 0.5f);
    set_bands(s, VALUE_ID_MB00_REL, 40.0f + st.comp_rel / 4, -5.0f);
    s.set_float(VALUE_ID_MB_DRV, st.mb_drive + v * 2, src);

    s.set_float(VALUE_ID_SEQ1_L, st.seq1_l, src);
    s.set_float(VALUE_ID_SEQ2_L, st.seq2_l, src);
    s.set_float(VALUE_ID_PEQ1_F, st.peq1_f, src);
    s.set_float(VALUE_ID_PEQ1_L, st.peq1_l, src);
    s.set_float(VALUE_ID_PEQ2_F, st.peq2_f, src);
    s.set_float(VALUE_ID_PEQ2_L, st.peq2_l + v, src);
    s.set_bool(VALUE_ID_FILTER_HPFS_I, st.hpf_in, src);
    s.set_float(VALUE_ID_FILTER_HPFS_F, st.hpf_f, src);
    s.set_float(VALUE_ID_BASS_ENH_OUT, st.bass_out, src);

    s.set_int(VALUE_ID_FM_STW_LIM, st.stereo_width, src);
    s.set_bool(VALUE_ID_FM_BS412_I, st.bs412, src);
    // The level follows the switch: 1.5 when it is on, otherwise 0.
    s.set_float(VALUE_ID_FM_BS412_L, st.bs412 ? 1.5f : 0.0f, src);
    s.set_float(VALUE_ID_OUT_LIM_DRV, st.clip_drive, src);
    s.set_float(VALUE_ID_FM_DRIVE, st.clip_drive / 2, src);
    s.set_int(VALUE_ID_FM_MPXPROC, st.mpx_proc, src);
    s.set_int(VALUE_ID_FM_EMP, 4, src); // 75 us pre-emphasis
    s.set_float(VALUE_ID_FM_PILOT, 9.0f, src);
    s.set_float(VALUE_ID_FM_TX1, -2.0f, src);
    s.set_float(VALUE_ID_FM_TX2, -2.0f, src);
    // Gives 5, 6 or 7 as slot % 3 varies.
    s.set_int(VALUE_ID_TWEEK_A, 5 + static_cast<uint32_t>(slot % 3), src);
}

// Sets the globals of a fresh processor, using the same PROCESSOR change source as
// apply_factory_style.
void apply_factory_globals(GLOBALS& g) {
    const teChangeSource src = teChangeSource::PROCESSOR;
    g.set_int(GLOBAL_ID_FP_PASSWORD, 10000, src); // no front-panel password
    g.set_bool(GLOBAL_ID_SYS_FOLLOW, false, src);
    g.set_int(GLOBAL_ID_MAP_STREAM, 1, src);
    g.set_bool(GLOBAL_ID_TLNK_ENABLE, true, src);
    g.set_int(GLOBAL_ID_HDPN_SRC, 3, src);
    g.set_float(GLOBAL_ID_HDPN_LEVEL, -6.0f, src);
}

} // namespace zp90sim
