#include "fonts/tcBundledFonts.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QStringList>

static void init_font_resources() { Q_INIT_RESOURCE(fonts); }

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
        } faces[] = {{":/fonts/Lato-Regular.ttf", "Lato"},
                     {":/fonts/Lato-Bold.ttf", "Lato"},
                     {":/fonts/DejaVuSansMono.ttf", "DejaVu Sans Mono"}};
        for (const auto& face : faces) {
            const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(face.file));
            ok = ok && id >= 0 && QFontDatabase::applicationFontFamilies(id).contains(QString::fromLatin1(face.family));
        }
        return ok;
    }();
    return added;
}

QString bundled_font_family() { return QStringLiteral("Lato"); }
