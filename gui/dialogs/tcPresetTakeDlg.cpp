/*
 * Builds a one-column tree of what can be put on air: the in-use processor slots under one root
 * item, and a favourites root whose folders and preset files are added recursively. Each item
 * keeps its kind in PDLG_ROLE_TYPE, and folders and files also keep their path in PDLG_ROLE_PATH.
 * takeable() reads that kind to enable Take. pick() turns it into the result: a slot number in
 * m_number, or a path in m_file with m_number at -1. "From File..." sets a path from a file dialog
 * without going through the tree.
 */
#include "dialogs/tcPresetTakeDlg.h"
#include "dialogs/tcDialogTitles.h"

#include "dialogs/tcPDlgListBox.h"
#include "presets/tcPresetFile.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QPushButton>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <utility>

namespace {

// Adds the subfolders of `path` below `parent`, each followed by its
// preset files in library order. A package's folders and files carry the
// package types so that they read as protected.
void add_folder_contents(QTreeWidgetItem* parent, const QString& path, bool top, bool package,
                         const QStringList& packages, const QIcon& folder_icon, const QIcon& file_icon) {
    // Symlinked folders are left out, and the rest are sorted by name; all of them come before
    // this level's files.
    const QStringList dirs = QDir(path).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
    for (const QString& name : dirs) {
        // Package names are matched only at the first level below the favourites folder. After
        // that the flag is inherited, so every folder and file inside a package is marked as
        // package content.
        const bool pkg = package || (top && packages.contains(name));
        auto* item = new QTreeWidgetItem(parent, {name});
        item->setData(0, PDLG_ROLE_TYPE, pkg ? PDLG_PACKAGE_FOLDER : PDLG_FOLDER);
        item->setData(0, PDLG_ROLE_PATH, path + "/" + name);
        item->setIcon(0, folder_icon);
        if (pkg) {
            QFont italic = item->font(0);
            italic.setItalic(true);
            item->setFont(0, italic);
        }
        // The recursion passes top as false, so a subfolder that happens to share a package's name
        // is not marked unless it is already inside a package.
        add_folder_contents(item, path + "/" + name, false, pkg, packages, folder_icon, file_icon);
    }
    for (const QString& name : pdlg_preset_file_names(path)) {
        const QString file = path + "/" + name;
        // completeBaseName drops only the last extension, so "a.b.zp90" is shown as "a.b".
        auto* item = new QTreeWidgetItem(parent, {QFileInfo(name).completeBaseName()});
        item->setData(0, PDLG_ROLE_TYPE, package ? PDLG_PACKAGE_FILE : PDLG_FILE);
        item->setData(0, PDLG_ROLE_PATH, file);
        tsPresetSummary s{};
        // A file whose summary cannot be read stays in the tree but is disabled and has no icon.
        // Disabled items cannot be made current, so it can never be taken.
        if (read_summary(file.toStdString(), s) != PRESET_FILE_OK) {
            item->setDisabled(true);
            item->setToolTip(0, QStringLiteral("Not a readable preset file"));
        } else {
            item->setIcon(0, file_icon);
            item->setToolTip(0, QString::fromStdString(s.name_text()));
        }
    }
}

// Only processor slots and preset files, in or out of packages, count as takeable; folders and the
// two root items do not. A null item, such as no current item, gives false.
bool takeable(const QTreeWidgetItem* item) {
    if (!item) return false;
    const int type = item->data(0, PDLG_ROLE_TYPE).toInt();
    // The preset range starts at PDLG_TAKE_PRESET and covers PRESET_COUNT values, one per slot, so
    // slot n is stored as PDLG_TAKE_PRESET + n.
    return (type >= PDLG_TAKE_PRESET && type < PDLG_TAKE_PRESET + static_cast<int>(PRESET_COUNT)) ||
           type == PDLG_FILE || type == PDLG_PACKAGE_FILE;
}

} // namespace

tcPresetTakeDlg::tcPresetTakeDlg(QWidget* parent, const std::array<tsPresetSummary, PRESET_COUNT>& summaries,
                                 const QString& favorites, const QStringList& packages, QString browse_folder)
    : QDialog(parent), m_tree(new QTreeWidget(this)), m_browse(std::move(browse_folder)) {
    setWindowTitle(QLatin1String(dialog_title::TAKE_PRESET));
    m_tree->setColumnCount(1);
    m_tree->setHeaderLabels({QStringLiteral("Presets")});
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->header()->setStretchLastSection(true);
    const QIcon folder_icon = style()->standardIcon(QStyle::SP_DirIcon);

    const QIcon icons[] = {pdlg_preset_icon(PRESET_UNLOCKED), pdlg_preset_icon(PRESET_LOCKED),
                           pdlg_preset_icon(PRESET_FACTORY_LOCKED)};
    m_processor = new QTreeWidgetItem(m_tree, {QStringLiteral("ZP90")});
    m_processor->setIcon(0, style()->standardIcon(QStyle::SP_DriveHDIcon));
    m_processor->setToolTip(0, QStringLiteral("Presets in the processor"));
    for (int n = 0; n < static_cast<int>(PRESET_COUNT); ++n) {
        const tsPresetSummary& s = summaries[static_cast<size_t>(n)];
        // Unused slots get no item, so the children of the processor root can have gaps in their
        // numbers.
        if (!s.in_use) continue;
        // The slot number first, as on the processor's panel and in the library.
        auto* item = new QTreeWidgetItem(m_processor,
                                         {QString::asprintf("%03d  ", n + 1) + QString::fromStdString(s.name_text())});
        item->setData(0, PDLG_ROLE_TYPE, PDLG_TAKE_PRESET + n);
        item->setToolTip(0, QString::asprintf("Preset %03d", n + 1));
        // A lock value above PRESET_FACTORY_LOCKED is shown with the first icon and stored as 0 in
        // PDLG_ROLE_LOCK.
        const int kind = s.locked <= PRESET_FACTORY_LOCKED ? static_cast<int>(s.locked) : 0;
        item->setIcon(0, icons[kind]);
        item->setData(0, PDLG_ROLE_LOCK, kind);
    }

    // The favourites root is created only for an existing folder; otherwise m_favorites stays
    // null.
    if (!favorites.isEmpty() && QFileInfo(favorites).isDir()) {
        m_favorites = new QTreeWidgetItem(m_tree, {QStringLiteral("favorites")});
        m_favorites->setData(0, PDLG_ROLE_TYPE, PDLG_FOLDER);
        m_favorites->setData(0, PDLG_ROLE_PATH, favorites);
        m_favorites->setIcon(0, folder_icon);
        add_folder_contents(m_favorites, favorites, true, false, packages, folder_icon, icons[PRESET_UNLOCKED]);
    }
    m_tree->expandAll();

    auto* box = new QVBoxLayout(this);
    box->addWidget(m_tree);
    auto* buttons = new QDialogButtonBox(this);
    m_take = buttons->addButton(QStringLiteral("Take"), QDialogButtonBox::AcceptRole);
    QPushButton* from_file = buttons->addButton(QStringLiteral("From File..."), QDialogButtonBox::ActionRole);
    from_file->setToolTip(QStringLiteral("Take a preset file from outside the favourite folders"));
    buttons->addButton(QDialogButtonBox::Cancel);
    box->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &tcPresetTakeDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &tcPresetTakeDlg::reject);
    connect(from_file, &QPushButton::clicked, this, &tcPresetTakeDlg::choose_file);
    // A double-click on a folder keeps its default meaning: open or close it.
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        // pick() returns false for folders, so the dialog stays open and the tree's own expand or
        // collapse of the folder goes ahead.
        if (pick(item)) QDialog::accept();
    });
    connect(m_tree, &QTreeWidget::currentItemChanged, this, &tcPresetTakeDlg::update_take_button);
    // The first in-use slot is made current so Take starts enabled. With no slot in use nothing is
    // current and Take starts disabled.
    if (m_processor->childCount() > 0) m_tree->setCurrentItem(m_processor->child(0));
    update_take_button();
    resize(340, 460);
}

bool tcPresetTakeDlg::pick(const QTreeWidgetItem* item) {
    if (!takeable(item)) return false;
    const int type = item->data(0, PDLG_ROLE_TYPE).toInt();
    // takeable has already passed, so a type at or above PDLG_TAKE_PRESET is a slot. The file
    // types are expected to lie below that value.
    if (type >= PDLG_TAKE_PRESET) {
        m_number = type - PDLG_TAKE_PRESET;
        m_file.clear();
    } else {
        m_number = -1;
        m_file = item->data(0, PDLG_ROLE_PATH).toString();
    }
    return true;
}

void tcPresetTakeDlg::update_take_button() { m_take->setEnabled(takeable(m_tree->currentItem())); }

void tcPresetTakeDlg::accept() {
    // Reached from Take and the Accept role. When the current item is a folder or nothing is
    // current, the dialog stays open.
    if (pick(m_tree->currentItem())) QDialog::accept();
}

void tcPresetTakeDlg::choose_file() {
    const QString path =
        QFileDialog::getOpenFileName(this, QStringLiteral("Take Preset"), m_browse, QStringLiteral("Presets (*.zp90)"));
    // If the file dialog is cancelled the path is empty; the earlier result is kept and the dialog
    // stays open.
    if (path.isEmpty()) return;
    m_file = path;
    m_number = -1;
    QDialog::accept();
}
