// Fuzzes the device backup reader: any input decodes without fault, a
// refused input leaves the output untouched, and an accepted backup
// survives our writer and reader unchanged.
#include "presets/tcDeviceBackup.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tsDeviceBackup b;
    b.globals.push_back({0xBEEF, 1}); // a marker a refusal must leave alone
    std::string why;
    if (decode_backup(data, size, b, why) != 0) {
        if (why.empty() || b.globals.size() != 1 || b.globals[0].id != 0xBEEF) abort();
        return 0;
    }
    for (const tsBackupGlobal& g : b.globals)
        if (backup_skips_global(g.id)) abort();
    for (size_t k = 1; k < b.presets.size(); ++k)
        if (b.presets[k].number <= b.presets[k - 1].number) abort();

    const std::vector<uint8_t> bytes = encode_backup(b, 0);
    tsDeviceBackup again;
    if (decode_backup(bytes.data(), bytes.size(), again, why) != 0) abort();
    if (again.presets.size() != b.presets.size() || again.globals.size() != b.globals.size()) abort();
    for (size_t k = 0; k < b.presets.size(); ++k) {
        const tsBackupPreset& x = b.presets[k];
        const tsBackupPreset& y = again.presets[k];
        if (x.number != y.number || !x.summary.same_as(y.summary)) abort();
        for (uint16_t id = x.settings->first_id(); id != PARAM_ID_END; id = x.settings->next_id(id))
            if (x.settings->get_raw(id) != y.settings->get_raw(id)) abort();
    }
    for (size_t k = 0; k < b.globals.size(); ++k)
        if (b.globals[k].id != again.globals[k].id || b.globals[k].raw != again.globals[k].raw) abort();
    return 0;
}
