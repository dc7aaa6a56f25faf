/*
 * Resolves the folder a skin is loaded from: a folder skin is checked in place, and a packed one
 * is unpacked by the owned tcSkinPkg into a temporary folder under the data folder. Each prepare
 * first releases the previous temporary folder. A failed unpack releases again and returns empty
 * with m_error set.
 */
#include "appcore/tcSkinSource.h"

#include "os/tcPrint.h"

#include <QDir>
#include <QFileInfo>

tcSkinSource::tcSkinSource() = default;

tcSkinSource::~tcSkinSource() { release(); }

QString tcSkinSource::package_file(const QString& name) {
    const QString ext = QString::fromLatin1(tcSkinPkg::EXTENSION);
    // For example "Dark" gets EXTENSION appended, while a name already ending in it comes back
    // unchanged.
    return name.endsWith(ext) ? name : name + ext;
}

void tcSkinSource::release() { m_pkg.remove_temp(); }

QString tcSkinSource::prepare(const QString& skins_folder, const QString& data_folder, const QString& name,
                              bool packed) {
    release();
    const QDir skins(skins_folder);
    if (!packed) {
        const QString folder = skins.filePath(name);
        if (QFileInfo(folder).isDir()) return folder;
        m_error = QStringLiteral("Skin folder \"%1\" not found").arg(folder);
        return QString();
    }
    const std::string temp = tcSkinPkg::make_temp_folder(data_folder.toStdString());
    // Leftover files are only logged; the unpack still goes into that folder.
    if (!temp.empty() && tcSkinPkg::remove_folder_files(temp) != 0)
        os_print("files of an earlier run remain in %s\n", temp.c_str());
    if (m_pkg.unpack(skins.filePath(package_file(name)).toStdString(), temp) != 0) {
        m_error = QString::fromStdString(m_pkg.error());
        release();
        return QString();
    }
    return QString::fromStdString(temp);
}
