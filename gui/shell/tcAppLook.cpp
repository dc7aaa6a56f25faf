#include "shell/tcAppLook.h"

#include <QApplication>
#include <QFile>

namespace {

tsSkinLook& current_look() {
    static tsSkinLook look = skin_look::fallback(QFont());
    return look;
}

} // namespace

void apply_app_look(const tsSkinLook& look, const QString& skin_qss) {
    current_look() = look;
    QApplication::setPalette(skin_look::palette(look));
    QApplication::setFont(look.font);
    QString sheet = skin_look::style_sheet(look);
    // The skin's own rules come last, so they win over the made ones.
    if (!skin_qss.isEmpty()) {
        QFile f(skin_qss);
        if (f.open(QIODevice::ReadOnly)) sheet += QString::fromUtf8(f.read(256 * 1024));
    }
    qApp->setStyleSheet(sheet);
}

const tsSkinLook& app_look() { return current_look(); }
