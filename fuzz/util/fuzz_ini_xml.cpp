// Fuzzes the XML form of the INI store: any input loads without fault, and
// whatever it yields saves to a document that loads back to the same values
// (attribute-value normalisation turns tab, CR, LF and CR LF into blanks; keys
// with more than one ':' cannot keep their tail and are left out).
#include "util/tcIniStore.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tcIniMap values;
    ini_xml_parse(reinterpret_cast<const char*>(data), size, values);

    tcIniMap clean;
    for (const auto& [key, value] : values) {
        if (key.find(':') != key.rfind(':')) continue;
        clean[key] = value;
    }
    const std::string text = ini_xml_format(clean);
    tcIniMap again;
    if (ini_xml_parse(text.data(), text.size(), again) != 0) abort();
    for (auto& [key, value] : clean) {
        // Line-end handling makes CR LF one LF before normalisation.
        std::string norm;
        for (size_t i = 0; i < value.size(); ++i) {
            const char c = value[i];
            if (c == '\r' && i + 1 < value.size() && value[i + 1] == '\n') continue;
            norm += (c == '\t' || c == '\n' || c == '\r') ? ' ' : c;
        }
        value = norm;
    }
    if (again != clean) abort();
    return 0;
}
