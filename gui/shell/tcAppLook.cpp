/*
 * Keeps the current skin look in one function-local static, applies it as the application's
 * palette, font and style sheet, and supplies a proxy style over Fusion that redraws the check-box
 * and radio-button frames. apply_app_look stores the look before it restyles anything, so every
 * later paint reads the new edge colour through app_look.
 */
#include "shell/tcAppLook.h"

#include <QApplication>
#include <QFile>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>

namespace {

class tcAppStyle : public QProxyStyle {
public:
    tcAppStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("fusion"))) {}

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        if (element != PE_IndicatorCheckBox && element != PE_IndicatorRadioButton) return;
        const tsSkinLook& look = app_look();
        const bool enabled = option->state & State_Enabled;
        QColor edge = skin_look::with_contrast(look.edge, look.window, enabled ? 3.0 : 1.6);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, element == PE_IndicatorRadioButton);
        painter->setBrush(Qt::NoBrush);
        painter->setPen(QPen(edge, 1));
        // Inset by half a pixel so that a 1-pixel pen falls on whole pixels inside option->rect
        // and does not straddle its border.
        const QRectF r = QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5);
        if (element == PE_IndicatorRadioButton)
            painter->drawEllipse(r);
        else
            painter->drawRect(r);
        painter->restore();
    }
};

tsSkinLook& current_look() {
    // Built on the first call from a default QFont, so app_look returns a usable look before
    // apply_app_look has ever run.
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
        // Only the first 256 KiB of the file is read; a file that fails to open adds nothing, and
        // the generated sheet is used alone.
        if (f.open(QIODevice::ReadOnly)) sheet += QString::fromUtf8(f.read(256 * 1024));
    }
    qApp->setStyleSheet(sheet);
}

const tsSkinLook& app_look() { return current_look(); }

QStyle* make_app_style() { return new tcAppStyle; }
