/*
 * Asks for confirmation before presets are overwritten on the processor or in the favourites
 * folder. confirm_replace_slots reads slot summaries from a tcSummaryTable and asks a Yes/No
 * question that defaults to No. ask_file_clash offers Replace, Keep Both or Cancel for an existing
 * file, and unique_preset_name supplies the file name used when both are kept.
 */
#include "dialogs/tcPresetReplace.h"

#include "presets/tcPresetFile.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>

namespace {
// Slots named in one question; the rest are counted.
constexpr int NAMED_SLOTS = 8;
// The length limit for favourite file names, applied by unique_preset_name.
constexpr int PRESET_NAME_CHARS = 40;
} // namespace

bool confirm_replace_slots(QWidget* parent, const QString& title, const tcSummaryTable& table,
                           const std::vector<int>& numbers, const std::string& running_name) {
    QStringList used;
    bool locked = false;
    for (int n : numbers) {
        tsPresetSummary s{};
        // Negative numbers, slots the table cannot return, and slots not in use are all skipped.
        if (n < 0 || table.get(static_cast<size_t>(n), s) != 0 || !s.in_use) continue;
        if (s.locked != PRESET_UNLOCKED) locked = true;
        // Slots are shown 1-based and zero-padded to three digits, so slot 11 is listed as "012".
        used << QStringLiteral("%1 \"%2\"")
                    .arg(n + 1, 3, 10, QLatin1Char('0'))
                    .arg(QString::fromStdString(s.name_text()));
        // Returns before any question only when a single slot is asked about and it holds the
        // running preset's name.
        if (numbers.size() == 1 && s.name_text() == running_name) return true;
    }
    // A locked destination is refused by the operation itself.
    if (used.isEmpty() || locked) return true;
    QString text = used.size() == 1 ? QStringLiteral("Preset %1 is in use.\nReplace it?").arg(used.front())
                                    : QStringLiteral("These presets are in use:\n");
    if (used.size() > 1) {
        // With 11 slots in use, the first 8 are named and "and 3 more" follows.
        for (int k = 0; k < used.size() && k < NAMED_SLOTS; ++k) text += used[k] + QLatin1Char('\n');
        if (used.size() > NAMED_SLOTS) text += QStringLiteral("and %1 more\n").arg(used.size() - NAMED_SLOTS);
        text += QStringLiteral("Replace them?");
    }
    // No is the default, so pressing Enter without a choice keeps the presets.
    return QMessageBox::question(parent, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
}

int ask_file_clash(QWidget* parent, const QString& title, const QString& name) {
    QMessageBox box(QMessageBox::Question, title,
                    QStringLiteral("A favourite preset file \"%1%2\" already exists.")
                        .arg(name, QString::fromLatin1(PRESET_FILE_EXT)),
                    QMessageBox::NoButton, parent);
    QPushButton* replace = box.addButton(QStringLiteral("Replace"), QMessageBox::DestructiveRole);
    QPushButton* keep = box.addButton(QStringLiteral("Keep Both"), QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    // Keep Both is the default, and Escape maps to Cancel.
    box.setDefaultButton(keep);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == replace) return CLASH_REPLACE;
    if (box.clickedButton() == keep) return CLASH_KEEP_BOTH;
    // Closing the box without any of the three buttons also yields CLASH_CANCEL.
    return CLASH_CANCEL;
}

QString unique_preset_name(const QString& folder, const QString& base) {
    const QDir dir(folder);
    const QString ext = QString::fromLatin1(PRESET_FILE_EXT);
    const QString first = base.left(PRESET_NAME_CHARS);
    // The plain base, cut to 40 characters, is tried first.
    if (!QFileInfo::exists(dir.filePath(first + ext))) return first;
    for (int k = 2;; ++k) {
        const QString suffix = QStringLiteral(" %1").arg(k);
        // The base is shortened so that name plus suffix fit in 40 characters, then trimmed so no
        // whitespace sits before the suffix. Example: "News" with its file present becomes "News
        // 2", then "News 3". The loop runs until a free name is found.
        const QString name = base.left(PRESET_NAME_CHARS - suffix.size()).trimmed() + suffix;
        if (!QFileInfo::exists(dir.filePath(name + ext))) return name;
    }
}
