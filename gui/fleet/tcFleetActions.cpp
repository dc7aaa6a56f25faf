// The fleet window's compare and backup actions.
#include "fleet/tcFleetCompare.h"
#include "fleet/tcFleetWindow.h"

#include "history/tcCsvLog.h"
#include "presets/tcDeviceBackup.h"
#include "presets/tcPresetTransfer.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QThread>

namespace {

QString unit_name(const tcMonitorSession& s) { return QString::fromStdString(s.device().name); }

// Keeps the window painting while a unit's presets arrive; clicks and keys
// wait, so no second action starts halfway through.
class tcFleetPresetUi final : public tcPresetUi {
public:
    // Each call handles pending non-input events for at most 10 ms and then sleeps 1 ms, so
    // whatever calls it in a loop keeps the window painting without spinning a core.
    void pump() override {
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents, 10);
        QThread::msleep(1);
    }
};

} // namespace

// Needs at least two selected rows, otherwise it returns null. The dialog receives pointers to the
// sessions, opens non-modal, and deletes itself when closed.
tcFleetCompareDlg* tcFleetWindow::compare_selected() {
    const std::vector<int> rows = selected_rows();
    if (rows.size() < 2) return nullptr;
    std::vector<tcMonitorSession*> units;
    for (int r : rows) units.push_back(&session(r));
    auto* dlg = new tcFleetCompareDlg(units, this);
    dlg->show();
    return dlg;
}

void tcFleetWindow::ask_compare() {
    if (selected_rows().size() < 2) {
        m_report(QStringLiteral("Compare"), {QStringLiteral("Select two or more processors first.")});
        return;
    }
    compare_selected();
}

void tcFleetWindow::ask_backup() {
    if (selected_rows().empty()) {
        m_report(QStringLiteral("Backup"), {QStringLiteral("Select the processors first.")});
        return;
    }
    const QString folder = QFileDialog::getExistingDirectory(this, QStringLiteral("Backup into folder"));
    if (!folder.isEmpty()) backup_selected(folder);
}

// Returns an empty string on success, otherwise the reason. The first preset that fails to arrive
// aborts this unit before any file is written: slot index 4 gives "preset 005 could not be
// fetched".
QString tcFleetWindow::backup_unit(int row, const QString& path) {
    tcMonitorSession& s = session(row);
    if (!s.online() || !s.iface()) return QStringLiteral("offline");
    // Grabbers and sessions are kept in the same row order. at() throws on a row outside that
    // range.
    tcPresetGrabber& grabber = *m_grabbers.at(static_cast<size_t>(row));
    grabber.set_wait_limit(m_opt.action_wait_ms);
    tcFleetPresetUi ui;
    tsDeviceBackup b;
    // A single snapshot fixes the slot numbering, so index n is both the slot fetched and the slot
    // recorded.
    const auto all = s.summaries().snapshot();
    for (size_t n = 0; n < all.size(); ++n) {
        if (!all[n].in_use) continue;
        SETTINGS set;
        grabber.grab_preset(s.iface(), static_cast<int>(n), &set, ui);
        if (!grabber.completed())
            return QStringLiteral("preset %1 could not be fetched")
                .arg(static_cast<int>(n) + 1, 3, 10, QLatin1Char('0'));
        backup_add_preset(b, static_cast<int>(n), all[n], set);
    }
    // Globals are added only after all presets have arrived, and the file is written last, in one
    // step.
    backup_take_globals(b, s.model().globals());
    std::string why;
    if (write_backup_file(path.toStdString(), b, why) != 0) return QString::fromStdString(why);
    return {};
}

QStringList tcFleetWindow::backup_selected(const QString& folder) {
    const QString title = QStringLiteral("Backup");
    const std::vector<int> rows = selected_rows();
    if (rows.empty()) return {};
    // The stamp has minute resolution, so a second backup within the same minute produces the same
    // names and goes through the "exist already" question.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HHmm"));
    std::vector<QString> paths;
    QStringList existing;
    for (int r : rows) {
        const std::string base = csv_safe_file_name(session(r).device().name);
        paths.push_back(QDir(folder).filePath(QString::fromStdString(base) + QLatin1Char(' ') + stamp +
                                              QString::fromLatin1(BACKUP_FILE_EXT)));
        if (QFileInfo::exists(paths.back())) existing << paths.back();
    }
    // With no existing files the question is never asked. A "no" only skips the files that already
    // exist; the others are still written.
    bool replace = true;
    if (!existing.isEmpty())
        replace = m_confirm(title, QStringLiteral("These backup files exist already. Replace them?\n\n%1")
                                       .arg(existing.join(QLatin1Char('\n'))));
    QStringList lines;
    for (size_t k = 0; k < rows.size(); ++k) {
        const QString name = unit_name(session(rows[k]));
        if (!replace && existing.contains(paths[k])) {
            lines << name + QStringLiteral(": skipped, ") + paths[k] + QStringLiteral(" exists");
            continue;
        }
        // Units are backed up one after another, in sorted row order, and each result line is in
        // that same order.
        const QString why = backup_unit(rows[k], paths[k]);
        lines << name + QStringLiteral(": ") +
                     (why.isEmpty() ? QStringLiteral("written to ") + paths[k] : QStringLiteral("failed: ") + why);
    }
    m_report(title, lines);
    return lines;
}
