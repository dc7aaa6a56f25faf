/*
 * Runs the preset library dialog: a processor pane listing the processor's stored presets beside a
 * favourite-folders tree and the files of the selected folder. Actions come from per-pane context
 * menus and from a menu bar whose Edit entries go to the pane last selected (m_active). Each
 * action works through the host (its operations, clipboard, summary table and config), reports
 * through show_result and then refills the panes it touched. Drag and drop is a copy into the host
 * clipboard followed by a paste at the drop target.
 */
#include "dialogs/CPresetsDlg.h"
#include "dialogs/tcDialogTitles.h"

#include "dialogs/tcPresetNameDlgs.h"
#include "dialogs/tcPresetReplace.h"
#include "dialogs/tcPresetSaveDlg.h"
#include "link/tcApStores.h"
#include "presets/tcFavoriteFolder.h"
#include "presets/tcPresetFile.h"
#include "presets/tcPresetIndex.h"
#include "presets/tcPresetName.h"
#include "appcore/tcApConfig.h"
#include "model/tcParamModel.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QLabel>
#include <QMessageBox>
#include <QSizeGrip>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

#include <cstring>

// WA_DeleteOnClose makes the dialog delete itself when closed, so a caller must not use its
// pointer after the close.
CPresetsDlg::CPresetsDlg(QWidget* parent, tcPresetLibraryHost& host) : QDialog(parent), m_host(&host) {
    setWindowTitle(QLatin1String(dialog_title::PRESET_LIBRARY));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    m_bar = new QMenuBar(this);
    layout->setMenuBar(m_bar);

    // Each pane under its heading.
    auto headed = [](QWidget* owner, const QString& heading, auto make) {
        auto* box = new QWidget(owner);
        auto* v = new QVBoxLayout(box);
        v->setContentsMargins(4, 4, 4, 0);
        v->setSpacing(3);
        auto* label = new QLabel(heading, box);
        QFont bold = label->font();
        bold.setBold(true);
        label->setFont(bold);
        v->addWidget(label);
        auto* pane = make(box);
        // The buddy lets a mnemonic in the heading move focus to the pane.
        label->setBuddy(pane);
        v->addWidget(pane, 1);
        // The pair gives the caller the box to place in a splitter and the typed pane to keep as a
        // member and connect.
        return std::make_pair(box, pane);
    };
    // The processor pane is on the left, and the right splitter stacks folders over files; equal
    // stretch factors split the width evenly at first.
    auto* across = new QSplitter(Qt::Horizontal, this);
    auto arc =
        headed(across, QStringLiteral("Processor presets"), [this](QWidget* p) { return new tcPDlgArcBox(this, p); });
    m_arc = arc.second;
    auto* right = new QSplitter(Qt::Vertical, across);
    auto folders = headed(right, QStringLiteral("Favourite folders"),
                          [this](QWidget* p) { return new tcPDlgFavFoldersBox(this, p); });
    auto files = headed(right, QStringLiteral("Files in the selected folder"),
                        [this](QWidget* p) { return new tcPDlgFavFilesBox(this, p); });
    m_folders = folders.second;
    m_files = files.second;
    right->addWidget(folders.first);
    right->addWidget(files.first);
    across->addWidget(arc.first);
    across->addWidget(right);
    across->setStretchFactor(0, 1);
    across->setStretchFactor(1, 1);
    layout->addWidget(across, 1);
    auto* grip = new QSizeGrip(this);
    layout->addWidget(grip, 0, Qt::AlignBottom | Qt::AlignRight);
    // Big enough for the three panes and long names; the size the user
    // left it at next time.
    const QSize kept = m_host->config() ? m_host->config()->library_size() : QSize();
    // A kept size is enlarged to at least 640×400 in each direction, so 500×700 becomes 640×700;
    // with no config or no valid kept size it opens at 960×640.
    resize(kept.isValid() ? kept.expandedTo(QSize(640, 400)) : QSize(960, 640));
    m_arc->setColumnWidth(0, 56);

    // Changing the current folder refills the file pane for it.
    connect(m_folders, &QTreeWidget::currentItemChanged, this, &CPresetsDlg::refresh_files);
    // m_active follows the pane whose selection changed last; the Edit menu and its shortcuts act
    // on that pane.
    connect(m_arc, &QTreeWidget::itemSelectionChanged, this, [this] { m_active = tcPDlgListBox::PANE_ARC; });
    connect(m_files, &QTreeWidget::itemSelectionChanged, this, [this] { m_active = tcPDlgListBox::PANE_FILES; });
    connect(m_folders, &QTreeWidget::itemSelectionChanged, this, [this] { m_active = tcPDlgListBox::PANE_FOLDERS; });
    // A double-click takes the clicked preset, whatever else is selected.
    connect(m_arc, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        // ClearAndSelect leaves only the double-clicked item selected, and current_number reads
        // the first selected number, so the take uses this item.
        m_arc->setCurrentItem(item, 0, QItemSelectionModel::ClearAndSelect);
        slot_arc_take();
    });
    connect(m_files, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        // slot_file_take uses the first selected path, which after ClearAndSelect is the clicked
        // file.
        m_files->setCurrentItem(item, 0, QItemSelectionModel::ClearAndSelect);
        slot_file_take();
    });
    // Not every change of a summary is announced (a rename or a lock is
    // answered with the new summary only), so the pane also follows the
    // table itself.
    auto* watch = new QTimer(this);
    connect(watch, &QTimer::timeout, this, [this] {
        const auto now = m_host->summaries().snapshot();
        // Compares the raw bytes of a fresh snapshot with the one last shown and refills only when
        // they differ, so an unannounced rename or lock shows up within one 300 ms tick.
        if (std::memcmp(now.data(), m_shown.data(), sizeof now) != 0) refresh_processor();
    });
    watch->start(300);

    // m_active is set after all fills, so selection changes fired while filling do not leave
    // another pane active.
    build_menu_bar();
    refresh_processor();
    refresh_folders();
    m_active = tcPDlgListBox::PANE_ARC;
}

CPresetsDlg::~CPresetsDlg() = default;

// ---- levels, messages, helpers -------------------------------------------------

bool CPresetsDlg::full_level() const {
    // Without a config both levels are off, which hides the full-service and factory entries.
    const tcApConfig* c = m_host->config();
    return c && c->full_service_enabled();
}

bool CPresetsDlg::factory_level() const {
    const tcApConfig* c = m_host->config();
    return c && c->factory_lock_enabled();
}

void CPresetsDlg::show_result(const tsPresetResult& r) { m_host->show_result(r); }

void CPresetsDlg::info(const QString& title, const QString& text) { QMessageBox::information(this, title, text); }

void CPresetsDlg::warn(const QString& title, const QString& text) { QMessageBox::warning(this, title, text); }

// Only Yes counts as consent; any other answer is a refusal.
bool CPresetsDlg::ask(const QString& title, const QString& text) {
    return QMessageBox::question(this, title, text, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

QString CPresetsDlg::choose(const QString& title, const QString& start, const QString& filter, bool save) {
    // m_choose, when set, is used instead of the file dialogs; otherwise save picks a save dialog
    // and open an open dialog.
    if (m_choose) return m_choose(title, start, filter, save);
    return save ? QFileDialog::getSaveFileName(this, title, start, filter)
                : QFileDialog::getOpenFileName(this, title, start, filter);
}

QStringList CPresetsDlg::installed_packages() const {
    const tcApConfig* c = m_host->config();
    // The package names live in one ';'-joined config string; empty pieces are dropped, so an
    // empty string gives an empty list.
    return c ? c->preset_packages().split(';', Qt::SkipEmptyParts) : QStringList();
}

void CPresetsDlg::set_packages(const QStringList& names) {
    if (tcApConfig* c = m_host->config()) c->set_preset_packages(names.join(';'));
}

bool CPresetsDlg::folder_protected(const QString& folder) const {
    const tcApConfig* c = m_host->config();
    if (!c) return false;
    // A folder is protected when it lies inside the favourites folder and its first component
    // below it names an installed package: favourites/Pkg/Live gives rel "Pkg/Live", and "Pkg" is
    // looked up.
    const QString fav = QDir(c->favorites_folder()).absolutePath();
    const QString rel = QDir(fav).relativeFilePath(QDir(folder).absolutePath());
    // The favourites folder itself (rel empty or ".") and anything outside it ("..") are never
    // protected.
    if (rel.isEmpty() || rel == "." || rel.startsWith("..")) return false;
    return installed_packages().contains(rel.section('/', 0, 0));
}

QString CPresetsDlg::target_folder() {
    // Prefers the folder the file pane shows and falls back to the folder selected in the tree; a
    // path that is not an existing directory is reported as a tree error and gives empty.
    QString folder = m_files->folder();
    if (folder.isEmpty()) folder = m_folders->selected_path();
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        info(QStringLiteral("New Folder"), QStringLiteral("Error in tree structure."));
        return QString();
    }
    return folder;
}

int CPresetsDlg::current_number() const {
    // Takes the first selected slot, else the current item's number stored under PDLG_ROLE_TYPE,
    // else -1, which callers treat as no slot chosen.
    const std::vector<int> sel = m_arc->selected_numbers();
    if (!sel.empty()) return sel.front();
    QTreeWidgetItem* item = m_arc->currentItem();
    return item ? item->data(0, PDLG_ROLE_TYPE).toInt() : -1;
}

// ---- refreshes ---------------------------------------------------------------

void CPresetsDlg::slot_summary_changed() { refresh_processor(); }

void CPresetsDlg::refresh_processor() {
    // Skipped while busy(); m_shown is stored before filling so the watch timer compares later
    // snapshots with what the pane shows.
    if (busy()) return;
    m_shown = m_host->summaries().snapshot();
    m_arc->fill(m_shown);
}

void CPresetsDlg::refresh_folders() {
    const tcApConfig* c = m_host->config();
    // Without a config there is no favourites root, so nothing is filled.
    if (!c) return;
    m_folders->fill(c->favorites_folder(), installed_packages());
    // The file pane is refilled for the tree's new selection, and then sig_ptree_change announces
    // the rebuilt tree.
    refresh_files();
    emit sig_ptree_change();
}

void CPresetsDlg::refresh_files() {
    const QString path = m_folders->selected_path();
    // The second argument is whether the selected folder's type has the 0x0004 bit, the bit the
    // folder handlers below treat as a package folder.
    m_files->fill(path, (m_folders->selected_type() & 0x0004) != 0);
}

// ---- menus ---------------------------------------------------------------------

void CPresetsDlg::add_view_menu(QMenu* menu) {
    // These are the same entries as the bar's View menu, offered inside the context menus.
    QMenu* view = menu->addMenu(QStringLiteral("View"));
    view->addAction(QStringLiteral("Settings..."), this, &CPresetsDlg::slot_view_settings);
    if (full_level()) view->addAction(QStringLiteral("Live Settings..."), this, &CPresetsDlg::slot_view_live);
    view->addAction(QStringLiteral("Diff..."), this, &CPresetsDlg::slot_view_diff);
    view->addSeparator();
    view->addAction(QStringLiteral("Print..."), this, &CPresetsDlg::slot_print);
    view->addAction(QStringLiteral("CSV Export..."), this, &CPresetsDlg::slot_csv_export);
}

QMenu* CPresetsDlg::pane_menu(tcPDlgListBox::tePane pane) {
    // A fresh menu per popup; the text after a tab only displays the key, since every call passes
    // an empty sequence and setShortcut is never reached, so the working shortcuts are only those
    // of the bar's Edit menu.
    auto* m = new QMenu(this);
    auto add = [m, this](const char* text, void (CPresetsDlg::*slot)(), const QKeySequence& key) {
        QAction* a = m->addAction(QString::fromLatin1(text), this, slot);
        if (!key.isEmpty()) a->setShortcut(key);
        return a;
    };
    const bool full = full_level();
    switch (pane) {
    case tcPDlgListBox::PANE_ARC:
        add("Save\tCtrl+S", &CPresetsDlg::slot_arc_save, QKeySequence());
        add("Take\tCtrl+T", &CPresetsDlg::slot_arc_take, QKeySequence());
        m->addSeparator();
        add("Copy\tCtrl+C", &CPresetsDlg::slot_arc_copy, QKeySequence());
        add("Paste\tCtrl+V", &CPresetsDlg::slot_arc_paste, QKeySequence());
        add("Delete\tDel", &CPresetsDlg::slot_arc_delete, QKeySequence());
        add("Rename...", &CPresetsDlg::slot_arc_rename, QKeySequence());
        m->addSeparator();
        add("Lock Preset", &CPresetsDlg::slot_arc_lock, QKeySequence());
        add("Un-Lock Preset", &CPresetsDlg::slot_arc_unlock, QKeySequence());
        if (factory_level()) add("Factory Lock Preset", &CPresetsDlg::slot_arc_factory_lock, QKeySequence());
        m->addSeparator();
        add("Install Factory Preset Package", &CPresetsDlg::slot_install_factory_package, QKeySequence());
        if (full) add("Create Factory Preset Package", &CPresetsDlg::slot_create_factory_package, QKeySequence());
        m->addSeparator();
        add_view_menu(m);
        if (full) {
            m->addSeparator();
            // The processor pane offers only View here; Clear is in the file pane's menu and the
            // bar.
            QMenu* sg = m->addMenu(QStringLiteral("SGUI Flags"));
            sg->addAction(QStringLiteral("View..."), this, &CPresetsDlg::slot_sg_flag_view);
        }
        break;
    case tcPDlgListBox::PANE_FILES:
        add("Save\tCtrl+S", &CPresetsDlg::slot_file_save, QKeySequence());
        add("Take\tCtrl+T", &CPresetsDlg::slot_file_take, QKeySequence());
        m->addSeparator();
        add("Copy\tCtrl+C", &CPresetsDlg::slot_file_copy, QKeySequence());
        add("Paste\tCtrl+V", &CPresetsDlg::slot_file_paste, QKeySequence());
        add("Delete\tDel", &CPresetsDlg::slot_file_delete, QKeySequence());
        add("Rename...", &CPresetsDlg::slot_file_rename, QKeySequence());
        m->addSeparator();
        add("Sort Up\tCtrl+U", &CPresetsDlg::slot_file_sort_up, QKeySequence());
        add("Sort Down\tCtrl+D", &CPresetsDlg::slot_file_sort_down, QKeySequence());
        m->addSeparator();
        add_view_menu(m);
        if (full) {
            m->addSeparator();
            QMenu* sg = m->addMenu(QStringLiteral("SGUI Flags"));
            sg->addAction(QStringLiteral("View..."), this, &CPresetsDlg::slot_sg_flag_view);
            sg->addAction(QStringLiteral("Clear..."), this, &CPresetsDlg::slot_sg_flag_clear);
        }
        break;
    case tcPDlgListBox::PANE_FOLDERS:
        // Save and Paste in the folder pane use the file handlers, which reach the tree's
        // selection through target_folder when the file pane shows no folder.
        add("Save\tCtrl+S", &CPresetsDlg::slot_file_save, QKeySequence());
        add("New Folder...", &CPresetsDlg::slot_folder_new, QKeySequence());
        m->addSeparator();
        add("Paste\tCtrl+V", &CPresetsDlg::slot_file_paste, QKeySequence());
        add("Delete\tDel", &CPresetsDlg::slot_folder_delete, QKeySequence());
        add("Rename...", &CPresetsDlg::slot_folder_rename, QKeySequence());
        m->addSeparator();
        add("Install Preset Package...", &CPresetsDlg::slot_install_package, QKeySequence());
        add("Build Preset Package...", &CPresetsDlg::slot_build_package, QKeySequence());
        break;
    }
    return m;
}

void CPresetsDlg::show_pane_menu(tcPDlgListBox* box, const QPoint& global) {
    // The pane is marked active first, so Edit-menu shortcuts used afterwards act on the same
    // pane.
    m_active = box->pane();
    QMenu* m = pane_menu(box->pane());
    // The menu deletes itself once closed, since a new one is built for each popup.
    m->setAttribute(Qt::WA_DeleteOnClose);
    m->popup(global);
}

void CPresetsDlg::build_menu_bar() {
    // The bar is cleared first, so a rebuild replaces every menu and entry rather than adding to
    // them.
    m_bar->clear();
    const bool full = full_level();
    QMenu* file = m_bar->addMenu(QStringLiteral("&File"));
    file->addAction(QStringLiteral("Install Preset Package..."), this, &CPresetsDlg::slot_install_package);
    file->addAction(QStringLiteral("Build Preset Package..."), this, &CPresetsDlg::slot_build_package);
    file->addSeparator();
    file->addAction(QStringLiteral("Install Factory Preset Package"), this, &CPresetsDlg::slot_install_factory_package);
    if (full)
        file->addAction(QStringLiteral("Create Factory Preset Package"), this,
                        &CPresetsDlg::slot_create_factory_package);
    file->addSeparator();
    file->addAction(QStringLiteral("Close"), this, &QDialog::close);

    // Edit acts on the pane used last; the shortcuts live here.
    QMenu* edit = m_bar->addMenu(QStringLiteral("&Edit"));
    // Returns a slot that calls the handler for m_active; a null handler makes the entry do
    // nothing in that pane, as Take does with the folder pane active.
    auto route = [this](void (CPresetsDlg::*on_arc)(), void (CPresetsDlg::*on_files)(),
                        void (CPresetsDlg::*on_folders)()) {
        return [this, on_arc, on_files, on_folders] {
            if (m_active == tcPDlgListBox::PANE_ARC && on_arc)
                (this->*on_arc)();
            else if (m_active == tcPDlgListBox::PANE_FILES && on_files)
                (this->*on_files)();
            else if (m_active == tcPDlgListBox::PANE_FOLDERS && on_folders)
                (this->*on_folders)();
        };
    };
    // The shortcuts are set only here, so each key press runs one handler, the one for the pane in
    // m_active.
    edit->addAction(QStringLiteral("Save"),
                    route(&CPresetsDlg::slot_arc_save, &CPresetsDlg::slot_file_save, &CPresetsDlg::slot_file_save))
        ->setShortcut(QKeySequence(QStringLiteral("Ctrl+S")));
    edit->addAction(QStringLiteral("Take"), route(&CPresetsDlg::slot_arc_take, &CPresetsDlg::slot_file_take, nullptr))
        ->setShortcut(QKeySequence(QStringLiteral("Ctrl+T")));
    edit->addSeparator();
    edit->addAction(QStringLiteral("Copy"), route(&CPresetsDlg::slot_arc_copy, &CPresetsDlg::slot_file_copy, nullptr))
        ->setShortcut(QKeySequence(QStringLiteral("Ctrl+C")));
    edit->addAction(QStringLiteral("Paste"),
                    route(&CPresetsDlg::slot_arc_paste, &CPresetsDlg::slot_file_paste, &CPresetsDlg::slot_file_paste))
        ->setShortcut(QKeySequence(QStringLiteral("Ctrl+V")));
    edit->addAction(QStringLiteral("Delete"), route(&CPresetsDlg::slot_arc_delete, &CPresetsDlg::slot_file_delete,
                                                    &CPresetsDlg::slot_folder_delete))
        ->setShortcut(QKeySequence(QKeySequence::Delete));
    edit->addAction(QStringLiteral("Rename..."), route(&CPresetsDlg::slot_arc_rename, &CPresetsDlg::slot_file_rename,
                                                       &CPresetsDlg::slot_folder_rename));
    edit->addSeparator();
    edit->addAction(QStringLiteral("Sort Up"), route(nullptr, &CPresetsDlg::slot_file_sort_up, nullptr))
        ->setShortcut(QKeySequence(QStringLiteral("Ctrl+U")));
    edit->addAction(QStringLiteral("Sort Down"), route(nullptr, &CPresetsDlg::slot_file_sort_down, nullptr))
        ->setShortcut(QKeySequence(QStringLiteral("Ctrl+D")));
    edit->addSeparator();
    // New Folder always acts on the tree's selection, whatever pane is active.
    edit->addAction(QStringLiteral("New Folder..."), this, &CPresetsDlg::slot_folder_new);

    QMenu* view = m_bar->addMenu(QStringLiteral("&View"));
    view->addAction(QStringLiteral("Settings..."), this, &CPresetsDlg::slot_view_settings);
    if (full) view->addAction(QStringLiteral("Live Settings..."), this, &CPresetsDlg::slot_view_live);
    view->addAction(QStringLiteral("Diff..."), this, &CPresetsDlg::slot_view_diff);
    view->addSeparator();
    view->addAction(QStringLiteral("Print..."), this, &CPresetsDlg::slot_print);
    view->addAction(QStringLiteral("CSV Export..."), this, &CPresetsDlg::slot_csv_export);
    if (full) {
        QMenu* sg = m_bar->addMenu(QStringLiteral("&SGUI Flags"));
        sg->addAction(QStringLiteral("View..."), this, &CPresetsDlg::slot_sg_flag_view);
        sg->addAction(QStringLiteral("Clear..."), this, &CPresetsDlg::slot_sg_flag_clear);
    }
}

// ---- processor pane --------------------------------------------------------------

void CPresetsDlg::slot_arc_save() {
    const int n = current_number();
    tcSummaryTable& table = m_host->summaries();
    // The dialog starts on the current slot, or 0 when none is chosen; its lookup returns a slot's
    // name, or empty for a slot not in use or one the table cannot read.
    tcPresetSaveDlg dlg(this, n < 0 ? 0 : n, [&table](int k) {
        tsPresetSummary s{};
        if (table.get(static_cast<size_t>(k), s) != 0 || !s.in_use) return QString();
        return QString::fromStdString(s.name_text());
    });
    if (dlg.exec() != QDialog::Accepted) return;
    // The replace confirmation gets the chosen slot and the running preset's name before the live
    // settings are saved over it.
    if (!confirm_replace_slots(this, QStringLiteral("Save preset"), table, {dlg.number()},
                               m_host->running_preset_name()))
        return;
    show_result(m_host->ops().save_live_preset(dlg.number(), dlg.name().toStdString()));
    refresh_processor();
}

void CPresetsDlg::slot_arc_take() {
    const int n = current_number();
    // With no slot chosen there is nothing to take.
    if (n < 0) return;
    show_result(m_host->take_preset(n));
}

void CPresetsDlg::slot_arc_copy() {
    // m_busy is raised only for the length of the host call and lowered right after it.
    ++m_busy;
    show_result(m_host->ops().copy_presets(m_arc->selected_numbers()));
    --m_busy;
}

void CPresetsDlg::slot_arc_paste() {
    const int n = current_number();
    if (n < 0) return;
    std::vector<int> targets;
    // Targets are consecutive slots from n, one per clipboard entry, stopping before slot 80:
    // three entries at n=78 give only 78 and 79.
    for (size_t k = 0; k < m_host->clipboard().size() && n + static_cast<int>(k) < 80; ++k)
        targets.push_back(n + static_cast<int>(k));
    if (!confirm_replace_slots(this, QStringLiteral("Preset Paste"), m_host->summaries(), targets, std::string()))
        return;
    ++m_busy;
    show_result(m_host->ops().paste_to_processor(n));
    --m_busy;
    // The refill comes after m_busy is lowered, so busy() no longer blocks it and the pasted slots
    // show.
    refresh_processor();
}

void CPresetsDlg::slot_arc_delete() { show_result(m_host->ops().delete_presets(m_arc->selected_numbers())); }

void CPresetsDlg::slot_arc_rename() {
    const int n = current_number();
    if (n < 0) return;
    tsPresetSummary s{};
    m_host->summaries().get(static_cast<size_t>(n), s);
    CPresetRenameDlg dlg(this, QLatin1String(dialog_title::RENAME_PRESET), QString::fromStdString(s.name_text()), 40);
    if (dlg.exec() != QDialog::Accepted) return;
    show_result(m_host->ops().rename_preset(n, dlg.name().toStdString()));
}

void CPresetsDlg::slot_arc_lock() { show_result(m_host->ops().lock_presets(m_arc->selected_numbers())); }

void CPresetsDlg::slot_arc_unlock() { show_result(m_host->ops().unlock_presets(m_arc->selected_numbers())); }

void CPresetsDlg::slot_arc_factory_lock() {
    // The factory level is passed along with the selection for the host operation to use.
    show_result(m_host->ops().factory_lock_presets(m_arc->selected_numbers(), factory_level()));
}

// ---- file pane -------------------------------------------------------------------

void CPresetsDlg::slot_file_save() {
    // Saves the live settings as a file in the target folder; protected package folders are
    // refused before the name dialog opens.
    const QString folder = target_folder();
    if (folder.isEmpty()) return;
    if (folder_protected(folder)) {
        info(QStringLiteral("Copy Files"), QStringLiteral("You can not copy presets to a protected folder."));
        return;
    }
    tcPresetSaveDlg dlg(this, 0, nullptr);
    if (dlg.exec() != QDialog::Accepted) return;
    QString name = dlg.name();
    if (QFileInfo::exists(QDir(folder).filePath(name + QString::fromLatin1(PRESET_FILE_EXT)))) {
        const int answer = ask_file_clash(this, QStringLiteral("Save preset"), name);
        if (answer == CLASH_CANCEL) return;
        // On a clash Cancel stops, keep-both picks a unique name in the folder, and any other
        // answer keeps the name as chosen.
        if (answer == CLASH_KEEP_BOTH) name = unique_preset_name(folder, name);
    }
    const tsPresetResult r = m_host->ops().save_live_to_file(folder.toStdString(), name.toStdString());
    show_result(r);
    // The folder index gains the file only when the save succeeded; the pane is refilled either
    // way.
    if (r.ok()) index_add(folder.toStdString(), name.toStdString() + PRESET_FILE_EXT);
    refresh_files();
}

void CPresetsDlg::slot_file_take() {
    const QStringList paths = m_files->selected_paths();
    if (paths.isEmpty()) return;
    // Only the first selected file is taken.
    show_result(m_host->take_file(paths.front().toStdString()));
}

void CPresetsDlg::slot_file_copy() {
    std::vector<std::string> paths;
    for (const QString& p : m_files->selected_paths()) paths.push_back(p.toStdString());
    // With nothing selected no copy is made and no result is shown.
    if (!paths.empty()) show_result(m_host->ops().copy_files(paths));
}

void CPresetsDlg::paste_to_folder(const QString& folder) {
    // Each clipboard entry becomes a preset file. A clash asks the user, and Cancel or a write
    // error stops the remaining entries; files already written stay, and the pane is still
    // refreshed.
    if (folder_protected(folder)) {
        info(QStringLiteral("Copy Files"), QStringLiteral("You can not copy presets to a protected folder."));
        return;
    }
    tcPresetClipboard& clip = m_host->clipboard();
    for (size_t k = 0; k < clip.size(); ++k) {
        const tcPresetClipboard::tsEntry& e = clip.at(k);
        std::string why;
        QString name = QString::fromStdString(e.summary.name_text());
        if (!check_preset_name(name.toStdString(), why)) {
            // A name that cannot be a file name gets a fresh one of its own.
            name = unique_preset_name(folder, QStringLiteral("Preset"));
        } else if (QFileInfo::exists(QDir(folder).filePath(name + QString::fromLatin1(PRESET_FILE_EXT)))) {
            const int answer = ask_file_clash(this, QStringLiteral("Paste presets"), name);
            if (answer == CLASH_CANCEL) break;
            if (answer == CLASH_KEEP_BOTH) name = unique_preset_name(folder, name);
        }
        // The preset inside carries the name its file shows.
        tsPresetSummary summary = e.summary;
        summary.set_name(name.toStdString().c_str());
        const std::string file = name.toStdString() + PRESET_FILE_EXT;
        if (write_preset_file(folder.toStdString() + "/" + file, summary, *e.settings, &why) != PRESET_FILE_OK) {
            warn(QStringLiteral("Error"), QStringLiteral("Error saving preset:\n") + QString::fromStdString(why));
            break;
        }
        // The index is updated per written file, so stopping later leaves it matching the files
        // actually written.
        index_add(folder.toStdString(), file);
    }
    refresh_files();
}

void CPresetsDlg::slot_file_paste() {
    const QString folder = target_folder();
    if (!folder.isEmpty()) paste_to_folder(folder);
}

void CPresetsDlg::slot_file_delete() {
    const QStringList paths = m_files->selected_paths();
    if (paths.isEmpty()) return;
    // Files inside a package folder cannot be deleted one by one.
    if (folder_protected(m_files->folder())) {
        info(QStringLiteral("Delete presets"), QStringLiteral("You must delete the entire package at once."));
        return;
    }
    if (!ask(QStringLiteral("Delete presets"), QStringLiteral("Are you sure you wish to delete the presets?\n")))
        return;
    for (const QString& p : paths) {
        // Only files that were really removed are dropped from the folder's index.
        if (QFile::remove(p)) index_remove(m_files->folder().toStdString(), QFileInfo(p).fileName().toStdString());
    }
    refresh_files();
}

void CPresetsDlg::slot_file_rename() {
    const QStringList paths = m_files->selected_paths();
    if (paths.isEmpty()) return;
    const QFileInfo fi(paths.front());
    // The protection check uses the file's own folder.
    if (folder_protected(fi.absolutePath())) {
        info(QLatin1String(dialog_title::RENAME_FILE),
             QStringLiteral("You can not copy presets to a protected folder."));
        return;
    }
    CPresetRenameDlg dlg(this, QLatin1String(dialog_title::RENAME_FILE), fi.completeBaseName(), 40);
    if (dlg.exec() != QDialog::Accepted) return;
    const tsFavoriteResult r =
        favorite_rename(fi.absolutePath().toStdString(), fi.fileName().toStdString(), dlg.name().toStdString());
    const QString why = QString::fromStdString(r.why);
    // favorite_rename's code picks the message; UNCHANGED returns quietly, and only DONE refreshes
    // the pane.
    switch (r.code) {
    case teFavorite::BAD_NAME:
        warn(QLatin1String(dialog_title::RENAME_FILE), QStringLiteral("Illegal preset name\n") + why);
        return;
    case teFavorite::EXISTS:
        warn(QLatin1String(dialog_title::RENAME_FILE), QStringLiteral("A file with that name already exists."));
        return;
    case teFavorite::FAILED:
        warn(QStringLiteral("Error"),
             QStringLiteral("Unable to rename file.") + (why.isEmpty() ? QString() : "\n" + why));
        return;
    case teFavorite::UNCHANGED: return;
    case teFavorite::DONE: break;
    }
    refresh_files();
}

namespace {

// Moves the one selected file a place up (-1) or down (+1).
void move_selected(tcPDlgFavFilesBox* files, int step) {
    // Moves a file only when exactly one is selected; with none or several nothing moves, though
    // both callers still refresh.
    const QStringList paths = files->selected_paths();
    if (paths.size() == 1)
        favorite_move(files->folder().toStdString(), QFileInfo(paths.front()).fileName().toStdString(), step);
}

} // namespace

void CPresetsDlg::slot_file_sort_up() {
    move_selected(m_files, -1);
    refresh_files();
}

void CPresetsDlg::slot_file_sort_down() {
    move_selected(m_files, 1);
    refresh_files();
}

// ---- folder pane -----------------------------------------------------------------

void CPresetsDlg::slot_folder_new() {
    const QString at = m_folders->selected_path();
    // Checks run in order: a selection exists, it is a directory, and it is not inside a package.
    if (at.isEmpty()) {
        info(QStringLiteral("New Folder"),
             QStringLiteral("Please select a location in the tree to create the new folder."));
        return;
    }
    if (!QFileInfo(at).isDir()) {
        info(QStringLiteral("New Folder"), QStringLiteral("Error in tree structure."));
        return;
    }
    if (folder_protected(at)) {
        info(QStringLiteral("Copy Files"), QStringLiteral("You can not copy presets to a protected folder."));
        return;
    }
    PresetsNewFolderDlg dlg(this);
    if (dlg.exec() != QDialog::Accepted) return;
    // mkdir also fails when the name already exists there.
    if (!QDir(at).mkdir(dlg.name())) {
        warn(QStringLiteral("New Folder"), QStringLiteral("Unable to create new folder"));
        return;
    }
    // The tree is rebuilt first, so the new folder can then be selected by its path.
    refresh_folders();
    m_folders->select_path(at + "/" + dlg.name());
}

void CPresetsDlg::slot_folder_rename() {
    const QString title = QStringLiteral("Rename Folder");
    if (!m_folders->currentItem()) {
        info(title, QStringLiteral("Please select a folder to rename."));
        return;
    }
    if (m_folders->root_selected()) {
        info(title, QStringLiteral("Cannot rename the root folder."));
        return;
    }
    const QString path = m_folders->selected_path();
    const int type = m_folders->selected_type();
    // The 0x0004 bit of the type marks a package folder, which is left untouched here.
    if (type & 0x0004) {
        info(title, QStringLiteral("You must delete the entire package at once."));
        return;
    }
    const QFileInfo fi(path);
    CPresetRenameDlg dlg(this, QLatin1String(dialog_title::RENAME_FOLDER), fi.fileName(), 64);
    // Cancelling or keeping the same name ends without a message.
    if (dlg.exec() != QDialog::Accepted || dlg.name() == fi.fileName()) return;
    const QString why = PresetsNewFolderDlg::check_name(dlg.name());
    // An empty name for which check_name gives no reason still gets the generic access message.
    if (dlg.name().isEmpty() || !why.isEmpty()) {
        info(title, why.isEmpty() ? QStringLiteral("Access error renaming the folder.") : why);
        return;
    }
    const QString to = fi.absolutePath() + "/" + dlg.name();
    // The new path is a sibling of the old one; an existing target is refused before the rename is
    // tried.
    if (QFileInfo::exists(to) || !QDir().rename(path, to)) {
        info(title, QStringLiteral("Access error renaming the folder."));
        return;
    }
    refresh_folders();
    m_folders->select_path(to);
}

void CPresetsDlg::slot_folder_delete() {
    const QString title = QStringLiteral("Delete Folder");
    if (!m_folders->currentItem()) {
        info(title, QStringLiteral("Please select a folder to delete."));
        return;
    }
    if (m_folders->root_selected()) {
        info(title, QStringLiteral("Cannot delete the root folder."));
        return;
    }
    QTreeWidgetItem* item = m_folders->currentItem();
    const int type = m_folders->selected_type();
    const bool package = (type & 0x0004) != 0;
    // package_top is an item whose parent is a top-level item, one level below the tree's root;
    // only that folder of a package may be deleted.
    const bool package_top = package && item->parent() && !item->parent()->parent();
    if (package && !package_top) {
        info(title, QStringLiteral("You must delete the entire package at once."));
        return;
    }
    QString question = QStringLiteral("Are you sure you want to delete the selected folder?");
    if (package) question += QStringLiteral("\n\nThis is a preset package folder!!!");
    if (!ask(title, question)) return;
    const QString path = m_folders->selected_path();
    if (package_top) {
        // A package goes as a whole: its own files and folders only.
        if (!QDir(path).removeRecursively()) {
            info(title, QStringLiteral("Cannot delete the folder, it is not empty."));
            // The tree is refilled even on failure, since a recursive removal that fails may
            // already have removed part of the package.
            refresh_folders();
            return;
        }
        QStringList names = installed_packages();
        // The package's installed name is the item's text, read before refresh_folders rebuilds
        // the tree and its items.
        names.removeAll(item->text(0));
        set_packages(names);
    } else if (!QDir().rmdir(path)) {
        info(title, QStringLiteral("Cannot delete the folder, it is not empty."));
        return;
    }
    refresh_folders();
}

// ---- drag and drop ---------------------------------------------------------------

void CPresetsDlg::drop(tcPDlgListBox::tePane source, tcPDlgListBox* target, QTreeWidgetItem* item) {
    // On the processor pane the drop item becomes the only selection, so the paste starts at its
    // slot; a drop there with no item, or from the folder pane, does nothing.
    if (target->pane() == tcPDlgListBox::PANE_ARC) {
        if (!item) return;
        if (source == tcPDlgListBox::PANE_ARC)
            slot_arc_copy();
        else if (source == tcPDlgListBox::PANE_FILES)
            slot_file_copy();
        else
            return;
        m_arc->setCurrentItem(item, 0, QItemSelectionModel::ClearAndSelect);
        if (!m_host->clipboard().empty()) slot_arc_paste();
        return;
    }
    if (source == tcPDlgListBox::PANE_ARC)
        slot_arc_copy();
    else if (source == tcPDlgListBox::PANE_FILES)
        slot_file_copy();
    else
        return;
    if (m_host->clipboard().empty()) return;
    QString folder = m_files->folder();
    // The paste goes to the dropped-on tree folder, or else to the folder the file pane shows.
    if (target->pane() == tcPDlgListBox::PANE_FOLDERS && item) folder = item->data(0, PDLG_ROLE_PATH).toString();
    // Files dropped onto the folder they come from are ignored.
    if (source == tcPDlgListBox::PANE_FILES && folder == m_files->folder()) return;
    if (!folder.isEmpty()) paste_to_folder(folder);
}

void CPresetsDlg::hideEvent(QHideEvent* event) {
    // The size is saved whenever the dialog is hidden, closing included, and the constructor
    // restores it on the next open.
    if (m_host && m_host->config()) m_host->config()->set_library_size(size());
    QDialog::hideEvent(event);
}
