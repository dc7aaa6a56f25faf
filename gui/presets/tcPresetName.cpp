/*
 * Checks preset names against the allowed length and characters, and formats slot numbers the way
 * users count them.
 */
#include "presets/tcPresetName.h"

#include <cstdio>
#include <cstring>

namespace {
const char* const k_symbols = "~!@#$%^&()_-+={}[];,";

bool valid_char(char c) {
    if (c == ' ') return true;
    if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
    // The NUL test is needed because strchr also finds the terminator of k_symbols.
    return c != '\0' && std::strchr(k_symbols, c) != nullptr;
}
} // namespace

bool check_preset_name(const std::string& name, std::string& message) {
    // The checks run in this order, so a 41-character name reports its length even if its
    // characters are bad too.
    if (name.empty() || name.size() > 40) {
        message = "Invalid length";
        return false;
    }
    if (name.front() == ' ' || name.back() == ' ') {
        message = "Can not start or end with a space";
        return false;
    }
    for (char c : name) {
        if (!valid_char(c)) {
            message = std::string("There are invalid characters in the name\n") +
                      "Valid characters: " + "A-Z a-z space " + k_symbols;
            return false;
        }
    }
    message = "Okay";
    return true;
}

std::string preset_number_text(int number) {
    char b[16];
    // 16 bytes hold any int with its sign; 0 gives "001".
    std::snprintf(b, sizeof b, "%03d", number + 1);
    return b;
}
