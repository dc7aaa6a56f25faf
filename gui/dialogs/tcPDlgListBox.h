// The three panes of the preset library: processor presets, favourite
// folders and favourite files. Each is a tree widget whose items carry
// their item type (role 256) and, for files and folders, the absolute path
// (role 257); the context menu and drops are handed to the library dialog.
#pragma once

#include "model/tsPresetSummary.h"

#include <QTreeWidget>

#include <array>

class CPresetsDlg;

// Item types of the panes (the processor pane uses the preset number).
enum : int {
    PDLG_TAKE_PRESET = 0x8000, // + the preset number, in the take dialog
    PDLG_FOLDER = 0x2001,
    PDLG_FILE = 0x2002,
    PDLG_PACKAGE_FOLDER = 0x2004,
    PDLG_PACKAGE_FILE = 0x2008,
};
constexpr int PDLG_ROLE_TYPE = 256;
constexpr int PDLG_ROLE_PATH = 257;
// A processor preset's lock state (0 plain, 1 locked, 2 factory locked):
// shown by its icon and tool tip, the text keeps the palette's colour.
constexpr int PDLG_ROLE_LOCK = 258;
// Drag and drop between the panes: the source pane's name in this format.
extern const char* const PDLG_MIME;

// The icon of a preset by its locked byte (plain, padlock, factory).
QIcon pdlg_preset_icon(int locked);
// The preset file names of `folder` in library order: those of its index
// file first (skipping names whose file is gone), then the other "*.zp90".
QStringList pdlg_preset_file_names(const QString& folder);

class tcPDlgListBox : public QTreeWidget {
    Q_OBJECT
public:
    enum tePane { PANE_ARC, PANE_FOLDERS, PANE_FILES };

    tcPDlgListBox(CPresetsDlg* dlg, tePane pane, QWidget* parent);
    tePane pane() const { return m_pane; }

protected:
    void contextMenuEvent(QContextMenuEvent* event) override;
    QMimeData* mimeData(const QList<QTreeWidgetItem*> items) const override;
    QStringList mimeTypes() const override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

    CPresetsDlg* m_dlg;
    tePane m_pane;
};

// Processor presets: "#" and "On ZP90".
class tcPDlgArcBox : public tcPDlgListBox {
    Q_OBJECT
public:
    tcPDlgArcBox(CPresetsDlg* dlg, QWidget* parent);
    void fill(const std::array<tsPresetSummary, 80>& summaries);
    // Selected preset numbers, ascending.
    std::vector<int> selected_numbers() const;
};

// The favourite folder tree, rooted at "favorites".
class tcPDlgFavFoldersBox : public tcPDlgListBox {
    Q_OBJECT
public:
    tcPDlgFavFoldersBox(CPresetsDlg* dlg, QWidget* parent);
    // Rebuilds the tree; `packages` are the installed package folders.
    void fill(const QString& favorites, const QStringList& packages);
    QString selected_path() const;
    int selected_type() const;
    bool root_selected() const;
    // Selects the item of `path` (when present).
    void select_path(const QString& path);
};

// The preset files of the selected folder, index order first.
class tcPDlgFavFilesBox : public tcPDlgListBox {
    Q_OBJECT
public:
    tcPDlgFavFilesBox(CPresetsDlg* dlg, QWidget* parent);
    void fill(const QString& folder, bool package);
    QString folder() const { return m_folder; }
    QStringList selected_paths() const;

private:
    QString m_folder;
};
