// The look of everything beside the skinned surface (dialogs, message
// boxes, menus, tool tips, the print preview), made from the worn skin's
// named colours and font: a toolkit palette and a small style sheet. Text
// colours are pulled towards the text colour where needed so that every
// text meets a contrast of 4.5:1 on its background (WCAG AA).
#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>
#include <QString>

#include <functional>

class tcSkin;

// The skin colours the dialogs use, by role.
struct tsSkinLook {
    QColor window;   // dialog background (PANEL_BOTTOM)
    QColor base;     // lists, fields (WELL)
    QColor alt_base; // alternate rows (GUTTER)
    QColor button;   // buttons (CONTROL_BOTTOM)
    QColor strip;    // headers, tool tips (STRIP_TOP)
    QColor text;     // all text (TEXT)
    QColor dim;      // disabled and placeholder text (DIM)
    QColor accent;   // selection and links (ACCENT)
    QColor edge;     // frames (EDGE)
    QColor warn;     // marks that must stand out (AMBER)
    QColor bad;      // errors (RED)
    QFont font;      // the skin's small text face at the program's size
    bool dark = true;
};

namespace skin_look {

// WCAG contrast ratio of two opaque colours (1 to 21).
double contrast_ratio(const QColor& a, const QColor& b);
// `fg`, moved towards black or white (whichever the background lets stand
// out more) until it reaches `ratio` against `bg`.
QColor with_contrast(const QColor& fg, const QColor& bg, double ratio = 4.5);

// The look of a skin through a colour lookup by name (null when the skin
// lacks the name: the dark default's colour then stands in).
tsSkinLook from_lookup(const std::function<const QColor*(const char*)>& colour, const QFont& font);
tsSkinLook from_skin(const tcSkin& skin, const QFont& base_font);
// The program's look without a skin: the default skin's colours.
tsSkinLook fallback(const QFont& base_font);

QPalette palette(const tsSkinLook& look);
QString style_sheet(const tsSkinLook& look);

// The text colour roles of a palette with the background each is drawn on,
// for checking contrast: (name, text, background).
struct tsTextPair {
    const char* name;
    QColor text, background;
};
std::vector<tsTextPair> text_pairs(const QPalette& palette);

} // namespace skin_look
