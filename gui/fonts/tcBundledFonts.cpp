#include "fonts/tcBundledFonts.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QStringList>

static void init_font_resources() { Q_INIT_RESOURCE(fonts); }

// The files in fonts/ beside the program (the build puts them there) or in
// the install prefix come first: the font engine maps a file and reads only
// the glyphs it draws, where a face from the compiled-in resources is read
// whole into memory, once by the font database and again by each engine.
// The compiled-in faces are the fallback.
QString bundled_font_path(const QString& program_folder, const QString& file) {
    for (const QString& folder :
         {program_folder + QStringLiteral("/fonts/"), program_folder + QStringLiteral("/../share/zp90pro/fonts/")}) {
        const QFileInfo candidate(folder + file);
        if (candidate.isFile()) return candidate.absoluteFilePath();
    }
    return QStringLiteral(":/fonts/") + file;
}

bool add_bundled_fonts() {
    // Fonts need the GUI application; before it exists, nothing is cached,
    // so a later call still adds them.
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return false;
    static const bool added = [] {
        init_font_resources();
        bool ok = true;
        const struct {
            const char* file;
            const char* family;
        } faces[] = {
            {"Lato-Regular.ttf", "Lato"}, {"Lato-Bold.ttf", "Lato"}, {"DejaVuSansMono.ttf", "DejaVu Sans Mono"}};
        const QString program = QCoreApplication::applicationDirPath();
        for (const auto& face : faces) {
            const QString file = QString::fromLatin1(face.file), family = QString::fromLatin1(face.family);
            const auto add = [&family](const QString& path) {
                const int id = QFontDatabase::addApplicationFont(path);
                return id >= 0 && QFontDatabase::applicationFontFamilies(id).contains(family);
            };
            // A file that is not the face (damaged, replaced) falls back to
            // the built-in copy.
            const QString path = bundled_font_path(program, file);
            ok = (add(path) || (!path.startsWith(QLatin1Char(':')) && add(QStringLiteral(":/fonts/") + file))) && ok;
        }
        return ok;
    }();
    return added;
}

QString bundled_font_family() { return QStringLiteral("Lato"); }
