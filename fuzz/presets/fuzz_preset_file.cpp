// Fuzzes the preset file reader over all three forms: any input decodes
// without fault, a refused input leaves no values behind, and whatever an
// accepted input yields survives our writer and reader unchanged.
#include "presets/tcPresetFile.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static SETTINGS kinds;
    tsPresetFileImage image;
    std::string why;
    const int rc = decode_preset_bytes(data, size, kinds, image, &why);
    if (rc != PRESET_FILE_OK) {
        if (!image.values.empty() || why.empty()) abort();
        if (rc != PRESET_FILE_DAMAGED && rc != PRESET_FILE_NOT_PRESET) abort();
        return 0;
    }
    if (image.form == PRESET_FORM_NONE || image.values.empty()) abort();
    if (image.form != PRESET_FORM_SG && image.summary.map_version != 0) abort();

    SETTINGS set;
    apply_preset_values(image, set);
    tsPresetSummary s = image.summary;
    const std::vector<uint8_t> bytes = preset_file_bytes(s, set, 0, s.map_version);
    tsPresetFileImage again;
    if (decode_preset_bytes(bytes.data(), bytes.size(), kinds, again, &why) != PRESET_FILE_OK) abort();
    if (again.form != PRESET_FORM_SG || again.summary.map_version != s.map_version) abort();
    if (std::memcmp(again.summary.extra1, s.extra1, sizeof s.extra1) != 0 ||
        std::memcmp(again.summary.extra2, s.extra2, sizeof s.extra2) != 0)
        abort();
    SETTINGS back;
    apply_preset_values(again, back);
    for (uint16_t id = set.first_id(); id != PARAM_ID_END; id = set.next_id(id))
        if (set.get_raw(id) != back.get_raw(id)) abort();
    return 0;
}
