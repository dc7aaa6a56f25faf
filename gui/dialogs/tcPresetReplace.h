// Questions asked before a preset of the user's is replaced: a processor
// slot in use, or a favourite file of the same name. Nothing is replaced
// without a Yes (or "Replace"); the default answer keeps what is there.
#pragma once

#include "link/tcApStores.h"

#include <QString>

#include <string>
#include <vector>

class QWidget;

// Asks whether the processor slots `numbers` (0-79) that are in use may be
// replaced, naming each ("012 \"News\""). Slots not in use, and a slot
// holding `running_name` when it is the only one (the running preset saved
// back into its own slot), need no question. True when the operation may go
// ahead. Locked slots are left to the operation, which refuses them.
bool confirm_replace_slots(QWidget* parent, const QString& title, const tcSummaryTable& table,
                           const std::vector<int>& numbers, const std::string& running_name);

// The answer about a favourite file that already exists.
enum teFileClash { CLASH_REPLACE = 0, CLASH_KEEP_BOTH = 1, CLASH_CANCEL = 2 };
// Asks what to do with an existing favourite file "NAME.zp90" (Replace,
// Keep Both, Cancel; Escape cancels).
int ask_file_clash(QWidget* parent, const QString& title, const QString& name);

// `base`, or "base 2", "base 3", ... : the first name whose file
// "NAME.zp90" does not exist in `folder`, at most 40 characters.
QString unique_preset_name(const QString& folder, const QString& base);
