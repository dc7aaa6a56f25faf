// tcSkinSource: where the main window loads a skin from, and the skin
// choice. A folder skin is loaded from its folder in the skins folder; a
// packed one is unpacked into the temporary folder "SkinTemp" of the data
// folder, which lives until the next skin is prepared or this object goes.
// The "Choose Skin" dialog (tcSkinDlg::choose) runs over the same folder.
#pragma once

#include "util/tcSkinPack.h"

#include <QString>

class tcSkinSource {
public:
    tcSkinSource();
    ~tcSkinSource(); // removes the temporary folder
    tcSkinSource(const tcSkinSource&) = delete;
    tcSkinSource& operator=(const tcSkinSource&) = delete;

    // The package file of skin `name` ("NAME.skin"; a name that already
    // ends in ".skin" is kept).
    static QString package_file(const QString& name);

    // The folder holding skin `name`: for a folder skin skins/NAME, for a
    // packed one the temporary folder below `data_folder` filled from
    // skins/NAME.skin. The previous temporary folder is removed first.
    // Empty, with error() set, when there is none.
    QString prepare(const QString& skins_folder, const QString& data_folder, const QString& name, bool packed);
    // Removes the temporary folder, if any.
    void release();
    QString error() const { return m_error; }
    QString temp_folder() const { return QString::fromStdString(m_pkg.temp_folder()); }

    // True when a packer is available (the dialog then offers "Pack").
    bool can_pack() const { return m_pkg.can_pack(); }

private:
    tcSkinPkg m_pkg;
    QString m_error;
};
