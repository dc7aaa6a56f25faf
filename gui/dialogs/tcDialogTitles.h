// Every dialog's window title, in one place: the dialogs set their titles
// from here and the title test checks each open dialog against this table.
#pragma once

namespace dialog_title {

// Devices and the network.
inline constexpr const char* DEVICES = "Devices";
inline constexpr const char* DEVICES_MANUAL = "Devices - Manual";
inline constexpr const char* ADD_DEVICE = "Add Device";
inline constexpr const char* EDIT_DEVICE = "Edit Device";
inline constexpr const char* LOCATOR_MANAGE = "Manage Network Units";
inline constexpr const char* NETWORK_INTERFACES = "Network Interfaces";

// Presets.
inline constexpr const char* PRESET_LIBRARY = "Preset Library";
inline constexpr const char* TAKE_PRESET = "Take Preset";
inline constexpr const char* SAVE_TO_PROCESSOR = "Save as Preset in ZP90";
inline constexpr const char* SAVE_TO_FAVORITES = "Save as Preset in Favorites";
inline constexpr const char* NEW_FOLDER = "New Folder";
inline constexpr const char* RENAME_PRESET = "Rename Preset";
inline constexpr const char* RENAME_FILE = "Rename Favorite File";
inline constexpr const char* RENAME_FOLDER = "Rename Favorite Folder";
inline constexpr const char* PRESET_VIEW = "Preset View";
inline constexpr const char* PRESET_DIFFERENCE = "Preset Difference";
inline constexpr const char* SG_FLAG_VIEW = "SG Flag View";
inline constexpr const char* PRESET_TRANSFER = "Preset Transfer";
inline constexpr const char* PRINT_PREVIEW = "Print Preview";

// Maintenance.
inline constexpr const char* FIRMWARE_UPDATE = "Update Co-Processor";
inline constexpr const char* REBOOT = "Reboot Device";
inline constexpr const char* VERSION = "Processor Version";

// Access.
inline constexpr const char* LOGIN_PASSWORD = "Login Password";
// The ampersand stays literal in a window title; Qt reads "&" as a mnemonic marker only in labels
// and buttons.
inline constexpr const char* ACCESS_CODE = "GUI Access Code & Permissions";
inline constexpr const char* LOCK_CODE = "Enter Lock Access Code";
// tcGuiLockPrompt::ask_code writes this same text as its own literal instead of using the
// constant, so the two strings must stay equal for the title test to match.
inline constexpr const char* UNLOCK_CODE = "Restricted Access Code Required";
// tcFpPasswdDlg takes its window title from here, while its warning box repeats the same words as
// a literal.
inline constexpr const char* FRONT_PANEL = "Front Panel Password";
inline constexpr const char* KEYBOARD = "Keyboard";

// The program.
inline constexpr const char* CHOOSE_SKIN = "Choose Skin";
// tcFilePathsDlg uses this both as its window title and as the title of its two warning boxes.
inline constexpr const char* FILE_PATHS = "File Paths";
inline constexpr const char* ABOUT = "About ZP90 Pro";
inline constexpr const char* USER_GUIDE = "ZP90 Pro User Guide";

} // namespace dialog_title
