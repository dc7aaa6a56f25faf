// Display tables of the parameter model: value/text tables that table-mode
// float parameters step through, and the choice lists of integer
// parameters. Every text is fixed-width so it lines up on the skin's
// fixed-pitch displays. The tables are built once, on first use, and are
// read-only afterwards (safe to share between threads).
#pragma once

#include <cstdint>
#include <string>

// One table entry: a real value and the text shown for it.
struct tsValueText {
    float value;
    const char* text;
};

// An ascending value/text table.
struct tsValueTable {
    const tsValueText* entries;
    uint32_t size;
};

// A list of texts indexed by an integer parameter's value.
struct tsChoiceList {
    const char* const* texts;
    uint32_t size;
};

enum teValueTable : uint8_t {
    VT_NONE = 0,
    VT_DB,        // 256: -80..-60 dB in 1 dB, then to +57.5 dB in 0.5 dB
    VT_TIME,      // 256: 0.0 ms .. 7 s
    VT_FREQ,      // 256: 16 Hz .. 23972.9 Hz in about 1/24 octave
    VT_OCTAVE,    // 128: 0.10 .. 4.50 octaves
    VT_RATIO,     // 256: 152 ratios 1.00 .. 20.0, then filler entries
    VT_HPF,       // 8: 20 .. 90 Hz
    VT_XOVER1,    // 8: 50 .. 190 Hz
    VT_XOVER2,    // 8: 220 .. 780 Hz
    VT_XOVER3,    // 8: 800 .. 3600 Hz
    VT_XOVER4,    // 8: 2500 .. 9500 Hz
    VT_TEST_FREQ, // 21 test-tone frequencies, indexed by an int value
    VT_COUNT
};

enum teChoiceList : uint8_t {
    CL_NONE = 0,
    CL_KNEE,
    CL_INPUT_SRC,
    CL_INPUT_DIG,
    CL_OUTPUT_RATE,
    CL_FREEZE_MODE,
    CL_MPLEX,
    CL_MPX_PROC,
    CL_STEREO_WIDTH,
    CL_EMPHASIS,
    CL_FM_DIGITAL,
    CL_HDPN_SRC,
    CL_BOOL, // "Out", "In"
    CL_COUNT
};

// The table; an empty table (size 0) for VT_NONE or an unknown value.
const tsValueTable& value_table(teValueTable which);
// The list; an empty list (size 0) for CL_NONE or an unknown value.
const tsChoiceList& choice_list(teChoiceList which);

// Number of meaningful entries of the ratio table; the rest are filler
// entries of value 100.0 shown as "????????".
constexpr uint32_t RATIO_TABLE_USED = 152;

// Display formats and choice texts are written in Latin-1 (the degree sign
// is byte 0xB0); every text the program shows, prints or writes is UTF-8.
std::string latin1_to_utf8(const std::string& latin1);
