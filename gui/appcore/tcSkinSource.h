// tcSkinSource: where the main window loads a skin from, and the skin
// choice. A folder skin is loaded from its folder in the skins folder; a
// packed one is unpacked into the temporary folder "SkinTemp" of the data
// folder, which lives until the next skin is prepared or this object goes.
#pragma once

#include "util/tcSkinPack.h"

#include <QString>

class QWidget;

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

    // Capability flags for the dialog: both lists and unpacking, and
    // packing when a packer is available.
    int dialog_caps() const;
    // Runs the "Choose Skin" dialog over `skins_folder`, opened on the
    // current skin. True on OK, with the chosen name and packed flag.
    bool choose(QWidget* parent, const QString& skins_folder, const QString& current, bool current_packed,
                QString& name, bool& packed);

private:
    tcSkinPkg m_pkg;
    QString m_error;
};
