/*
 * Builds the three preset library panes as tree widgets and draws their preset icons. Each item
 * stores its type under PDLG_ROLE_TYPE (the preset number in the processor pane) and, for folders
 * and files, its path under PDLG_ROLE_PATH. The fill methods rebuild a pane from scratch and put
 * back the selection saved just before. Drags carry only the number of the source pane, and drops
 * and context menus are passed to the owning CPresetsDlg.
 */
#include "dialogs/tcPDlgListBox.h"

#include "dialogs/CPresetsDlg.h"
#include "presets/tcPresetFile.h"
#include "presets/tcFavoriteFolder.h"

#include <QContextMenuEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QMimeData>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

#include <algorithm>

// Only data in this format is accepted in a drop, so drags from other applications or views are
// refused.
const char* const PDLG_MIME = "application/x-zp90-preset-pane";

namespace {

// Small drawn icons: a plain preset, a padlock, a factory.
QIcon draw_preset_icon(int kind) {
    // A 16 by 16 transparent pixmap; the drawing coordinates below assume that size.
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    if (kind == PRESET_LOCKED) {
        const QColor c(0, 0, 192);
        p.setPen(QPen(c, 1.6));
        p.setBrush(Qt::NoBrush);
        // Qt arc angles are in sixteenths of a degree: 0 to 180*16 is the upper half circle, the
        // padlock's shackle.
        p.drawArc(QRectF(4.5, 1.5, 7, 8), 0, 180 * 16);
        p.drawLine(QPointF(4.5, 5.5), QPointF(4.5, 7.5));
        p.drawLine(QPointF(11.5, 5.5), QPointF(11.5, 7.5));
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawRoundedRect(QRectF(3, 7, 10, 8), 1.5, 1.5);
        p.setBrush(Qt::white);
        p.drawEllipse(QRectF(7, 9.5, 2, 2));
    } else if (kind == PRESET_FACTORY_LOCKED) {
        const QColor c(192, 0, 0);
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        QPainterPath path;
        path.moveTo(1, 15);
        path.lineTo(1, 7);
        path.lineTo(5, 9);
        path.lineTo(5, 7);
        path.lineTo(9, 9);
        path.lineTo(9, 2);
        path.lineTo(12, 2);
        path.lineTo(12, 9);
        path.lineTo(15, 9);
        path.lineTo(15, 15);
        path.closeSubpath();
        p.drawPath(path);
        p.setBrush(Qt::white);
        p.drawRect(QRectF(3, 11, 2, 2));
        p.drawRect(QRectF(7, 11, 2, 2));
        p.drawRect(QRectF(11, 11, 2, 2));
    } else {
        p.setPen(QPen(QColor(90, 90, 90), 1));
        p.setBrush(QColor(250, 250, 250));
        p.drawRect(QRectF(3.5, 1.5, 9, 13));
        p.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 5.5));
        p.drawLine(QPointF(5.5, 8.5), QPointF(10.5, 8.5));
        p.drawLine(QPointF(5.5, 11.5), QPointF(8.5, 11.5));
    }
    return QIcon(pm);
}

} // namespace

// Drawn on each call, not kept in statics: a pixmap must not outlive the
// application object.
QIcon pdlg_preset_icon(int locked) {
    // Any other locked value draws the plain icon; for example 7 gives the same icon as
    // PRESET_UNLOCKED.
    return draw_preset_icon(locked == PRESET_LOCKED || locked == PRESET_FACTORY_LOCKED ? locked : PRESET_UNLOCKED);
}

QStringList pdlg_preset_file_names(const QString& folder) {
    QStringList names;
    // Keeps the order favorite_files returns, converted from std::string.
    for (const std::string& name : favorite_files(folder.toStdString())) names << QString::fromStdString(name);
    return names;
}

// ---- tcPDlgListBox ----------------------------------------------------------

tcPDlgListBox::tcPDlgListBox(CPresetsDlg* dlg, tePane pane, QWidget* parent)
    : QTreeWidget(parent), m_dlg(dlg), m_pane(pane) {
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    // Each pane is both a drag source and a drop target, so a drag may start in one pane and end
    // in any pane, itself included.
    setDragDropMode(QAbstractItemView::DragDrop);
    setDefaultDropAction(Qt::CopyAction);
    setRootIsDecorated(false);
}

void tcPDlgListBox::contextMenuEvent(QContextMenuEvent* event) {
    // itemAt takes viewport coordinates while the event position is in this widget's. A right
    // click outside the selection makes that item current; one inside it keeps a multiple
    // selection for the menu.
    if (QTreeWidgetItem* item = itemAt(viewport()->mapFrom(this, event->pos())))
        if (!item->isSelected()) setCurrentItem(item);
    m_dlg->show_pane_menu(this, event->globalPos());
}

QStringList tcPDlgListBox::mimeTypes() const { return {QString::fromLatin1(PDLG_MIME)}; }

QMimeData* tcPDlgListBox::mimeData(const QList<QTreeWidgetItem*> items) const {
    // No payload means no drag starts. The items themselves are not encoded, only the source pane,
    // e.g. "2" for PANE_FILES.
    if (items.isEmpty()) return nullptr;
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(PDLG_MIME), QByteArray::number(static_cast<int>(m_pane)));
    return mime;
}

void tcPDlgListBox::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasFormat(QString::fromLatin1(PDLG_MIME)))
        event->acceptProposedAction();
    else
        event->ignore();
}

void tcPDlgListBox::dragMoveEvent(QDragMoveEvent* event) {
    // Accepted on every move too, so the drop is allowed anywhere over the pane, items or empty
    // space alike, rather than left to the base view's rules.
    if (event->mimeData()->hasFormat(QString::fromLatin1(PDLG_MIME)))
        event->acceptProposedAction();
    else
        event->ignore();
}

void tcPDlgListBox::dropEvent(QDropEvent* event) {
    const QMimeData* mime = event->mimeData();
    if (!mime->hasFormat(QString::fromLatin1(PDLG_MIME))) {
        event->ignore();
        return;
    }
    const int source = mime->data(QString::fromLatin1(PDLG_MIME)).toInt();
    // target is null when the drop lands below the last item.
    QTreeWidgetItem* target = itemAt(event->pos());
    // Reporting a copy stops the source view from removing the dragged items, which it does after
    // a move. The base drop handling is not called, so no items are inserted here either.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    m_dlg->drop(static_cast<tePane>(source), this, target);
}

// ---- processor pane ---------------------------------------------------------

tcPDlgArcBox::tcPDlgArcBox(CPresetsDlg* dlg, QWidget* parent) : tcPDlgListBox(dlg, PANE_ARC, parent) {
    setObjectName(QStringLiteral("arc"));
    setToolTip(QStringLiteral("Presets in the processor."));
    setColumnCount(2);
    setHeaderLabels({QStringLiteral("#"), QStringLiteral("On ZP90")});
    headerItem()->setToolTip(0, QStringLiteral("Processor preset number"));
    headerItem()->setToolTip(1, QStringLiteral("Presets in the processor"));
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    header()->setStretchLastSection(true);
    setColumnWidth(0, 64);
}

void tcPDlgArcBox::fill(const std::array<tsPresetSummary, 80>& summaries) {
    const std::vector<int> keep = selected_numbers();
    // The selection and the current preset number are saved before clear() deletes the items, and
    // restored by number in the loop.
    const int current = currentItem() ? currentItem()->data(0, PDLG_ROLE_TYPE).toInt() : -1;
    clear();
    // Each icon is drawn once per fill and shared by all 80 items.
    const QIcon plain = pdlg_preset_icon(PRESET_UNLOCKED);
    const QIcon lock = pdlg_preset_icon(PRESET_LOCKED);
    const QIcon factory = pdlg_preset_icon(PRESET_FACTORY_LOCKED);
    for (int n = 0; n < 80; ++n) {
        const tsPresetSummary& s = summaries[static_cast<size_t>(n)];
        auto* item = new QTreeWidgetItem(this);
        // Shown numbers start at 1 with three digits: n = 4 gives "005"; the role keeps the
        // zero-based n.
        item->setText(0, QString::asprintf("%03d", n + 1));
        item->setText(1, s.in_use ? QString::fromStdString(s.name_text()) : QString());
        item->setData(0, PDLG_ROLE_TYPE, n);
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled);
        // Locked and factory presets are marked by their icon and tool tip;
        // the text stays in the palette's colour, readable in every skin.
        const QIcon* icon = &plain;
        int mark = PRESET_UNLOCKED;
        // The lock mark only counts for slots in use; an empty slot shows the plain icon whatever
        // its locked byte.
        if (s.in_use && s.locked == PRESET_LOCKED) {
            icon = &lock;
            mark = PRESET_LOCKED;
            item->setToolTip(1, QStringLiteral("Locked preset"));
        } else if (s.in_use && s.locked == PRESET_FACTORY_LOCKED) {
            icon = &factory;
            mark = PRESET_FACTORY_LOCKED;
            item->setToolTip(1, QStringLiteral("Factory preset"));
        }
        item->setData(0, PDLG_ROLE_LOCK, mark);
        item->setIcon(0, *icon);
        if (std::find(keep.begin(), keep.end(), n) != keep.end()) item->setSelected(true);
        // NoUpdate restores the current item without touching the selection just restored.
        if (n == current) setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
    }
}

std::vector<int> tcPDlgArcBox::selected_numbers() const {
    std::vector<int> out;
    for (QTreeWidgetItem* item : selectedItems()) out.push_back(item->data(0, PDLG_ROLE_TYPE).toInt());
    // selectedItems() is in selection order, so sorting gives callers ascending numbers.
    std::sort(out.begin(), out.end());
    return out;
}

// ---- folder pane ------------------------------------------------------------

tcPDlgFavFoldersBox::tcPDlgFavFoldersBox(CPresetsDlg* dlg, QWidget* parent) : tcPDlgListBox(dlg, PANE_FOLDERS, parent) {
    setObjectName(QStringLiteral("folders"));
    setToolTip(QStringLiteral("Favorite preset folders."));
    setColumnCount(1);
    setHeaderHidden(true);
    setRootIsDecorated(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

namespace {

void add_folders(QTreeWidgetItem* parent, const QString& path, int type, bool top, const QStringList& packages,
                 const QIcon& icon) {
    // Subfolders are sorted by name. Symbolic links are skipped, which also keeps the recursion
    // from following a link back up the tree.
    const QStringList names = QDir(path).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
    for (const QString& name : names) {
        auto* item = new QTreeWidgetItem(parent, {name});
        // Only a top-level folder can become a package by name, and its type passes down: with P
        // in packages, favorites/P/sub is a package folder too, while favorites/Q/P is not.
        const int t = top && packages.contains(name) ? PDLG_PACKAGE_FOLDER : type;
        item->setData(0, PDLG_ROLE_TYPE, t);
        item->setData(0, PDLG_ROLE_PATH, path + "/" + name);
        item->setIcon(0, icon);
        if (t == PDLG_PACKAGE_FOLDER) {
            QFont italic = item->font(0);
            italic.setItalic(true);
            item->setFont(0, italic);
            item->setToolTip(0, QStringLiteral("Preset package folder (protected)"));
        }
        add_folders(item, path + "/" + name, t, false, packages, icon);
    }
}

} // namespace

void tcPDlgFavFoldersBox::fill(const QString& favorites, const QStringList& packages) {
    const QString keep = selected_path();
    clear();
    // The root is a plain folder whose path is the favourites directory itself.
    auto* root = new QTreeWidgetItem(this, {QStringLiteral("favorites")});
    root->setData(0, PDLG_ROLE_TYPE, PDLG_FOLDER);
    root->setData(0, PDLG_ROLE_PATH, favorites);
    const QIcon icon = style()->standardIcon(QStyle::SP_DirIcon);
    root->setIcon(0, icon);
    add_folders(root, favorites, PDLG_FOLDER, true, packages, icon);
    expandAll();
    // If the saved path is gone, or nothing was selected, the root becomes current.
    if (!keep.isEmpty()) select_path(keep);
    if (!currentItem()) setCurrentItem(root);
}

QString tcPDlgFavFoldersBox::selected_path() const {
    QTreeWidgetItem* item = currentItem();
    return item ? item->data(0, PDLG_ROLE_PATH).toString() : QString();
}

int tcPDlgFavFoldersBox::selected_type() const {
    QTreeWidgetItem* item = currentItem();
    // 0 when nothing is current; no folder item carries that type.
    return item ? item->data(0, PDLG_ROLE_TYPE).toInt() : 0;
}

// Only the root item has no parent.
bool tcPDlgFavFoldersBox::root_selected() const { return currentItem() && !currentItem()->parent(); }

void tcPDlgFavFoldersBox::select_path(const QString& path) {
    QTreeWidgetItemIterator it(this);
    // Walks every item, nested ones included, and stops at the first whose path matches; with no
    // match the current item is left as it is.
    for (; *it; ++it)
        if ((*it)->data(0, PDLG_ROLE_PATH).toString() == path) {
            setCurrentItem(*it);
            return;
        }
}

// ---- file pane --------------------------------------------------------------

tcPDlgFavFilesBox::tcPDlgFavFilesBox(CPresetsDlg* dlg, QWidget* parent) : tcPDlgListBox(dlg, PANE_FILES, parent) {
    setObjectName(QStringLiteral("files"));
    setToolTip(QStringLiteral("Favorite preset files contained in the folder selected above."));
    setColumnCount(1);
    setHeaderHidden(true);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
}

void tcPDlgFavFilesBox::fill(const QString& folder, bool package) {
    const QStringList keep = selected_paths();
    // The folder is stored even when empty, in which case the pane stays empty.
    m_folder = folder;
    clear();
    if (folder.isEmpty()) return;
    const QIcon plain = pdlg_preset_icon(PRESET_UNLOCKED);
    for (const QString& name : pdlg_preset_file_names(folder)) {
        const QString path = folder + "/" + name;
        // completeBaseName drops only the last suffix: "song.v1.x" shows as "song.v1".
        auto* item = new QTreeWidgetItem(this, {QFileInfo(name).completeBaseName()});
        item->setData(0, PDLG_ROLE_TYPE, package ? PDLG_PACKAGE_FILE : PDLG_FILE);
        item->setData(0, PDLG_ROLE_PATH, path);
        tsPresetSummary s{};
        // An unreadable file is still listed, but disabled, so it can't be selected or dragged.
        if (read_summary(path.toStdString(), s) != PRESET_FILE_OK) {
            item->setDisabled(true);
            item->setToolTip(0, QStringLiteral("Not a readable preset file"));
        } else {
            item->setIcon(0, plain);
            item->setToolTip(0, QString::fromStdString(map_version_text(s.map_version)));
        }
        // Selection is restored by full path, so a file renamed or removed since then drops out of
        // it.
        if (keep.contains(path)) item->setSelected(true);
    }
}

QStringList tcPDlgFavFilesBox::selected_paths() const {
    // Scans top-level items in row order, so paths come back in list order rather than selection
    // order.
    QStringList out;
    for (int i = 0; i < topLevelItemCount(); ++i)
        if (topLevelItem(i)->isSelected()) out << topLevelItem(i)->data(0, PDLG_ROLE_PATH).toString();
    return out;
}
