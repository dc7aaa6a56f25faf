// The preset library's package and report commands.
#include "dialogs/CPresetsDlg.h"
#include "dialogs/tcDialogTitles.h"

#include "dialogs/CPresetsViewDlg.h"
#include "dialogs/tcReportPrinter.h"
#include "link/tcApStores.h"
#include "model/tcParamModel.h"
#include "os/tcPrint.h"
#include "presets/tcFactoryPackage.h"
#include "presets/tcPresetFile.h"
#include "presets/tcPresetPackage.h"
#include "presets/tcPresetReport.h"
#include "appcore/tcApConfig.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Turns report lines from the Qt-free presets code into a QStringList for the dialogs and the
// printer; an empty vector gives an empty list.
QStringList to_qt(const std::vector<std::string>& lines) {
    QStringList out;
    for (const std::string& l : lines) out << QString::fromStdString(l);
    return out;
}

} // namespace

// ---- packages ------------------------------------------------------------------

void CPresetsDlg::slot_install_package() {
    // Without a configuration there is neither a start folder nor a favourites folder to install
    // into, so the command does nothing.
    const tcApConfig* c = m_host->config();
    if (!c) return;
    const QString path = choose(QStringLiteral("Install Preset Package..."), c->presets_folder(),
                                QStringLiteral("Preset Packages (*.pkg)"), false);
    if (path.isEmpty()) return;
    std::vector<std::string> installed;
    // The installer is handed the names of the packages already installed; it returns the new
    // folder's name in `folder` and a reason in `why`.
    for (const QString& n : installed_packages()) installed.push_back(n.toStdString());
    std::string folder, why;
    const int rc =
        install_preset_package(path.toStdString(), c->favorites_folder().toStdString(), installed, folder, &why);
    // A file that is not a package gets an information box rather than an error; the "%s" in the
    // message format is filled with a fixed text before showing.
    if (rc == PACKAGE_NOT_PACKAGE) {
        info(QString::fromLatin1(PACKAGE_INSTALL_TITLE),
             QString::fromLatin1(PACKAGE_NOT_PACKAGE_FMT).replace(QStringLiteral("%s"), QStringLiteral("ZP90")));
        return;
    }
    // Any other failure logs the installer's reason, shows a generic error and still refills the
    // folder pane before returning.
    if (rc != PACKAGE_OK) {
        os_print("preset package refused: %s\n", why.c_str());
        warn(QStringLiteral("Error"), QString::fromLatin1(PACKAGE_INSTALL_FAILED));
        refresh_folders();
        return;
    }
    // The new folder name is appended to the stored package list, then the pane is refilled so the
    // folder is present and can be selected by its full path under the favourites folder.
    QStringList names = installed_packages();
    names << QString::fromStdString(folder);
    set_packages(names);
    refresh_folders();
    m_folders->select_path(c->favorites_folder() + "/" + QString::fromStdString(folder));
}

void CPresetsDlg::slot_build_package() {
    // A package is built from the folder selected in the folder pane; no selection, or a path that
    // is not a directory, stops here with a message.
    const QString folder = m_folders->selected_path();
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        info(QStringLiteral("New Folder"), QStringLiteral("Error in tree structure."));
        return;
    }
    // The suggestion is named after the folder: a folder ".../Live" suggests "<presets
    // folder>/Live.pkg". Without a configuration the home folder is used.
    const QString suggested = QDir(m_host->config() ? m_host->config()->presets_folder() : QDir::homePath())
                                  .filePath(QFileInfo(folder).fileName() + ".pkg");
    const QString path =
        choose(QStringLiteral("Build Preset Package..."), suggested, QStringLiteral("Preset Packages (*.pkg)"), true);
    if (path.isEmpty()) return;
    std::string why;
    if (build_preset_package(folder.toStdString(), path.toStdString(), &why) != PACKAGE_OK) {
        os_print("preset package not built: %s\n", why.c_str());
        warn(QStringLiteral("Error"), QString::fromLatin1(PACKAGE_BUILD_FAILED));
    }
}

void CPresetsDlg::slot_install_factory_package() {
    const QString start = m_host->config() ? m_host->config()->presets_folder() : QString();
    const QString path = choose(QStringLiteral("Install Factory Preset Package"), start,
                                QStringLiteral("Factory Preset Packages (*.fpp)"), false);
    if (path.isEmpty()) return;
    // The factory package runs on the presets library's transfer context, with m_busy raised so
    // the processor pane is not refilled midway; afterwards the result is shown and the pane
    // refilled once.
    tcFactoryPackageOps ops(m_host->ops().context());
    ++m_busy;
    const tsPresetResult r = ops.install_factory_package(path.toStdString());
    --m_busy;
    show_result(r);
    refresh_processor();
}

void CPresetsDlg::slot_create_factory_package() {
    // Only presets selected in the processor pane go into a factory package; with none selected no
    // file is asked for.
    const std::vector<int> numbers = m_arc->selected_numbers();
    if (numbers.empty()) return;
    const QString start = m_host->config() ? m_host->config()->presets_folder() : QString();
    const QString path = choose(QStringLiteral("Build Factory Preset Package"), start,
                                QStringLiteral("Factory Preset Packages (*.fpp)"), true);
    if (path.isEmpty()) return;
    tcFactoryPackageOps ops(m_host->ops().context());
    ++m_busy;
    const tsPresetResult r = ops.build_factory_package(numbers, path.toStdString());
    --m_busy;
    show_result(r);
    refresh_processor();
}

// ---- the presets a report works on -----------------------------------------------

bool CPresetsDlg::live_pick(tsPresetPick& out) {
    // Reads the current slot of the live model: its settings fill a fresh SETTINGS owned by the
    // pick, and its summary is read for the same slot.
    tcLiveSettings& live = m_host->model()->live();
    const uint16_t slot = live.current_slot();
    out.settings = std::make_unique<SETTINGS>();
    out.settings->copy_from(*live.settings(slot));
    live.get_summary(slot, out.summary);
    // Checksums are stamped into the summary from the settings, as for processor picks, before any
    // report uses them.
    stamp_checksums(*out.settings, out.summary);
    out.label = QString::fromStdString(out.summary.name_text());
    return true;
}

std::vector<CPresetsDlg::tsPresetPick> CPresetsDlg::picked_presets(bool need_one) {
    std::vector<tsPresetPick> out;
    // The active pane decides the source: selected files are loaded from disk, selected processor
    // presets are fetched over the link, and any other pane yields no picks.
    if (m_active == tcPDlgListBox::PANE_FILES) {
        for (const QString& p : m_files->selected_paths()) {
            tsPresetPick pick;
            pick.settings = std::make_unique<SETTINGS>();
            std::string why;
            // One unreadable file aborts the whole pick with a warning that names it and gives the
            // reason; no partial list is returned.
            if (load_preset_file(p.toStdString(), pick.summary, *pick.settings, &why) != PRESET_FILE_OK) {
                warn(QStringLiteral("Error"), QStringLiteral("Error reading preset:\n") +
                                                  QFileInfo(p).completeBaseName() + "\n" + QString::fromStdString(why));
                return {};
            }
            pick.label = QFileInfo(p).completeBaseName();
            out.push_back(std::move(pick));
        }
    } else if (m_active == tcPDlgListBox::PANE_ARC) {
        const std::vector<int> numbers = m_arc->selected_numbers();
        const tsPresetContext& ctx = m_host->ops().context();
        // Online needs an interface getter that returns an interface and an online check that says
        // yes; it is evaluated once, before the loop.
        bool online = ctx.iface && ctx.iface() && ctx.online && ctx.online();
        for (int n : numbers) {
            tsPresetSummary s{};
            m_host->summaries().get(static_cast<size_t>(n), s);
            // Unused slots are skipped without a message, so a selection of only empty slots ends
            // in the "select a preset" note; the offline note appears only once a used slot is
            // reached.
            if (!s.in_use) continue;
            if (!online) {
                info(QStringLiteral("Preset View"), QString::fromLatin1(PRESET_ONLINE_TEXT));
                return {};
            }
            tsPresetPick pick;
            pick.settings = std::make_unique<SETTINGS>();
            ++m_busy;
            // The grab runs inside m_busy so the processor pane is not refilled during the
            // transfer; completed() then tells whether the preset arrived.
            ctx.grabber->grab_preset(ctx.iface(), n, pick.settings.get(), *ctx.ui);
            --m_busy;
            if (!ctx.grabber->completed()) {
                warn(QStringLiteral("Error"),
                     QString::asprintf("Preset %03d could not be fetched from the processor.", n + 1));
                return {};
            }
            pick.summary = s;
            stamp_checksums(*pick.settings, pick.summary);
            pick.label = QString::fromStdString(s.name_text());
            out.push_back(std::move(pick));
        }
    }
    // Early error returns skip this, so an error is never followed by a second "select a preset"
    // message.
    if (need_one && out.empty()) info(QStringLiteral("Preset View"), QStringLiteral("Please select a preset."));
    return out;
}

// Global parameters go into reports only at full service level; otherwise the report functions
// receive null.
const tcParamSet* CPresetsDlg::report_globals() const { return full_level() ? &m_host->model()->globals() : nullptr; }

// ---- reports -------------------------------------------------------------------

void CPresetsDlg::slot_view_settings() {
    std::vector<tsPresetPick> picks = picked_presets(true);
    if (picks.empty()) return;
    const bool full = full_level();
    // Only the first pick is shown; the view window is a child of this dialog and opens without
    // blocking it.
    auto* dlg = new CPresetsViewDlg(this, view_columns(full), view_rows(picks[0].summary, *picks[0].settings, full));
    dlg->show();
}

void CPresetsDlg::slot_view_live() {
    tsPresetPick live;
    // The live pick needs neither a selection nor a link.
    live_pick(live);
    const bool full = full_level();
    auto* dlg = new CPresetsViewDlg(this, view_columns(full), view_rows(live.summary, *live.settings, full));
    dlg->setWindowTitle(QLatin1String(dialog_title::PRESET_VIEW));
    dlg->show();
}

void CPresetsDlg::slot_view_diff() {
    std::vector<tsPresetPick> picks = picked_presets(true);
    if (picks.empty()) return;
    // With two or more picks only the first two are compared and the rest are ignored.
    if (picks.size() < 2) {
        // One preset is compared with the live settings.
        tsPresetPick live;
        live_pick(live);
        picks.push_back(std::move(live));
    }
    const QStringList lines = to_qt(
        diff_report_lines(picks[0].summary, *picks[0].settings, picks[1].summary, *picks[1].settings, full_level()));
    auto* dlg = new tcPresetsDiffDlg(this, lines);
    // The lines are captured by value, so printing from the diff window later uses exactly the
    // text it shows.
    connect(dlg, &tcPresetsDiffDlg::sig_print, this, [this, lines] {
        print_lines(QString::fromLatin1(REPORT_DIFF_PRODUCT_TITLE), QString::fromLatin1(REPORT_DIFF_TITLE), lines);
    });
    dlg->show();
}

void CPresetsDlg::print_lines(const QString& product, const QString& title, const QStringList& lines) {
    const tcReportPrinter printer(product, title);
    // When a print file is set the print dialog is skipped; a cancelled print dialog prints
    // nothing.
    if (!m_print_file.isEmpty()) {
        printer.print_pdf(m_print_file, lines);
        return;
    }
    QPrinter device(QPrinter::HighResolution);
    device.setDocName(title);
    QPrintDialog dlg(&device, this);
    if (dlg.exec() != QDialog::Accepted) return;
    printer.print(device, lines);
}

void CPresetsDlg::slot_print() {
    std::vector<tsPresetPick> picks = picked_presets(true);
    if (picks.empty()) return;
    // The printed report covers the first pick only and is titled with that preset's name.
    const QStringList lines = to_qt(print_report_lines(*picks[0].settings, report_globals(), full_level()));
    print_lines(QString::fromLatin1(REPORT_PRODUCT_TITLE), QString::fromStdString(picks[0].summary.name_text()), lines);
}

void CPresetsDlg::slot_csv_export() {
    std::vector<tsPresetPick> picks = picked_presets(true);
    if (picks.empty()) return;
    const QString start = m_host->config() ? m_host->config()->presets_folder() : QString();
    // The suggested name comes from the pick's label: label "Hall" suggests "<presets
    // folder>/Hall.csv", or just "Hall.csv" when there is no configuration.
    const QString path = choose(QStringLiteral("CSV Export"), QDir(start).filePath(picks[0].label + ".csv"),
                                QStringLiteral("csv file (*.csv)"), true);
    if (path.isEmpty()) return;
    const std::string text = csv_report(*picks[0].settings, report_globals(), full_level());
    // A nonzero result from write_text_file means the write failed; the path is shown with native
    // separators.
    if (write_text_file(path.toStdString(), text) != 0)
        warn(QStringLiteral("CSV Export"),
             QStringLiteral("Unable to write the file\n") + QDir::toNativeSeparators(path));
}

void CPresetsDlg::slot_sg_flag_view() {
    // The window deletes itself when closed, so repeated views do not pile up under this dialog.
    auto* dlg = new QDialog(this);
    dlg->setWindowTitle(QLatin1String(dialog_title::SG_FLAG_VIEW));
    dlg->setAttribute(Qt::WA_DeleteOnClose);
    auto* list = new QTreeWidget(dlg);
    list->setObjectName(QStringLiteral("sgflags"));
    list->setColumnCount(2);
    list->setHeaderLabels({QStringLiteral("Preset"), QStringLiteral("SG Flag")});
    list->setRootIsDecorated(false);
    // In the file pane only each file's summary is read; a file that cannot be read still gets a
    // row, with the reason in the flag column. Any other active pane lists the processor
    // selection.
    if (m_active == tcPDlgListBox::PANE_FILES) {
        for (const QString& p : m_files->selected_paths()) {
            tsPresetSummary s{};
            std::string why;
            const QString flag = read_summary(p.toStdString(), s, &why) == PRESET_FILE_OK
                                     ? QString::fromStdString(map_version_text(s.map_version))
                                     : QString::fromStdString(why);
            new QTreeWidgetItem(list, {QFileInfo(p).completeBaseName(), flag});
        }
    } else {
        for (int n : m_arc->selected_numbers()) {
            tsPresetSummary s{};
            m_host->summaries().get(static_cast<size_t>(n), s);
            // Empty processor slots get no row.
            if (!s.in_use) continue;
            new QTreeWidgetItem(
                list, {QString::fromStdString(s.name_text()), QString::fromStdString(map_version_text(s.map_version))});
        }
    }
    list->resizeColumnToContents(0);
    auto* layout = new QVBoxLayout(dlg);
    layout->addWidget(list);
    dlg->resize(420, 300);
    dlg->show();
}

void CPresetsDlg::slot_sg_flag_clear() {
    // Clearing always works on the file pane's selection, whatever pane is active, and only after
    // confirmation; a failing file gets its own warning and the remaining files are still
    // processed.
    const QStringList paths = m_files->selected_paths();
    if (paths.isEmpty()) return;
    if (!ask(QStringLiteral("Preset SG Flag Clear"),
             QStringLiteral("Are you sure you want to tag the selected presets as factory presets?")))
        return;
    for (const QString& p : paths) {
        std::string why;
        if (sg_flag_clear_file(p.toStdString(), &why) != PRESET_FILE_OK)
            warn(QStringLiteral("Preset SG Flag Clear"), QStringLiteral("Error reading preset:\n") +
                                                             QFileInfo(p).completeBaseName() + "\n" +
                                                             QString::fromStdString(why));
    }
    // The file pane is refilled once after all files, so it shows them as they are after clearing.
    refresh_files();
}
