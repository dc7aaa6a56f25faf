// Fuzzes the factory preset package reader: any input decodes without
// fault; every accepted record has a slot 0-79 and values, and writing the
// records again reads back to the same names, slots and values.
#include "presets/tcFactoryPackage.h"
#include "presets/tcPresetFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<tsFactoryPreset> presets;
    std::string why;
    const int rc = parse_factory_package(data, size, presets, &why);
    if (rc != FACTORY_OK) {
        if (!presets.empty() || why.empty() || factory_error_text(rc).empty()) abort();
        return 0;
    }
    std::vector<tsFactoryRecord> records;
    for (const tsFactoryPreset& p : presets) {
        if (p.number < 0 || p.number > 79 || !p.settings || !p.summary.in_use) abort();
        tsFactoryRecord r;
        r.number = p.number;
        r.name = p.summary.name_text();
        write_preset_stream(r.image, p.summary, *p.settings);
        records.push_back(std::move(r));
    }
    const std::vector<uint8_t> bytes = factory_package_bytes(records);
    std::vector<tsFactoryPreset> back;
    if (parse_factory_package(bytes.data(), bytes.size(), back, &why) != FACTORY_OK) abort();
    if (back.size() != presets.size()) abort();
    for (size_t k = 0; k < back.size(); ++k) {
        if (back[k].number != presets[k].number) abort();
        if (back[k].summary.name_text() != presets[k].summary.name_text()) abort();
        if (back[k].summary.map_version != MAP_VERSION_FACTORY) abort();
        const SETTINGS& a = *presets[k].settings;
        const SETTINGS& b = *back[k].settings;
        for (uint16_t id = a.first_id(); id != PARAM_ID_END; id = a.next_id(id))
            if (a.get_raw(id) != b.get_raw(id)) abort();
    }
    return 0;
}
