// tcSkinDlg: the "Choose Skin" dialog. Lists the skins of the skins folder,
// either as packages ("*.skin", shown without the extension) or as
// sub-folders, and packs a folder into a package or unpacks a package into
// a folder. The caller's capability flags decide which lists and commands
// are offered. On OK (or a double click) the chosen name is the current
// item's text, with ".skin" appended when the package list is shown.
#pragma once

#include "util/tcSkinPack.h"

#include <QDialog>
#include <QIcon>
#include <QString>

class QListWidget;
class QPushButton;
class QDialogButtonBox;

class tcSkinDlg : public QDialog {
    Q_OBJECT
public:
    // Capability flags.
    enum {
        CAP_FILES = 1,   // package list allowed
        CAP_FOLDERS = 2, // folder list allowed
        CAP_PACK = 4,
        CAP_UNPACK = 8,
    };
    enum teMode { MODE_FILES, MODE_FOLDERS };

    // Opens in the package list when that is allowed (or when neither list
    // is), else in the folder list.
    tcSkinDlg(const QString& skins_folder, int caps, QWidget* parent = nullptr);
    ~tcSkinDlg() override;

    // Switches the list (when the flags allow it) and refills it.
    void set_mode(teMode mode);
    teMode mode() const { return m_mode; }
    // Makes the item of that name current, if listed ("x.skin" finds "x");
    // false when it is not in the list shown.
    bool select(const QString& name);
    // An icon shown before every item.
    void set_item_icon(const QIcon& icon);

    // The flags the main window offers: both lists and unpacking, and
    // packing when a packer is available.
    static int window_caps(bool can_pack);
    // Runs the dialog over `skins_folder` with window_caps(can_pack),
    // opened on the current skin. True on OK, with the chosen name and
    // packed flag.
    static bool choose(QWidget* parent, const QString& skins_folder, bool can_pack, const QString& current,
                       bool current_packed, QString& name, bool& packed);

    QString chosen_name() const { return m_chosen; }
    bool chosen_packed() const { return m_chosen_packed; }
    int caps() const { return m_caps; }
    // The packer behind "Pack" and "Un-Pack".
    tcSkinPkg& packer() { return m_pkg; }

    QListWidget* list() const { return m_list; }
    QPushButton* folders_button() const { return m_folders; }
    QPushButton* files_button() const { return m_files; }
    QPushButton* pack_button() const { return m_pack; }
    QPushButton* unpack_button() const { return m_unpack; }
    QPushButton* ok_button() const;

public slots:
    void slot_folder_click();
    void slot_file_click();
    void slot_pack_click();
    void slot_unpack_click();
    void accept() override;

private:
    void refill();
    void update_buttons();
    QString current_name() const;

    QString m_folder;
    int m_caps;
    teMode m_mode = MODE_FILES;
    QString m_chosen = QStringLiteral("default");
    bool m_chosen_packed = false;
    QIcon m_icon;
    tcSkinPkg m_pkg;

    QListWidget* m_list = nullptr;
    QPushButton* m_folders = nullptr;
    QPushButton* m_files = nullptr;
    QPushButton* m_pack = nullptr;
    QPushButton* m_unpack = nullptr;
    QDialogButtonBox* m_box = nullptr;
};
