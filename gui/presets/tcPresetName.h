// Rules for preset names, shared by the save and rename dialogs and by
// every operation that makes a file name from a preset name.
#pragma once

#include <string>

// True with message "Okay", or false with the failure text: "Invalid
// length" (not 1 to 40 characters), "Can not start or end with a space",
// or the invalid-character text listing the valid characters.
bool check_preset_name(const std::string& name, std::string& message);

// A slot number 0..79 as the user counts it, three digits: 4 gives "005".
std::string preset_number_text(int number);
