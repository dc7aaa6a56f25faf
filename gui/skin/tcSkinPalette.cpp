/*
 * Builds the look of the program's ordinary Qt dialogs from a skin: named colours are looked up in
 * the skin, falling back to a built-in table and then to gray, and are gathered into a tsSkinLook.
 * palette() turns a look into a QPalette whose text roles are pushed to at least 4.5:1 contrast
 * against their backgrounds, and style_sheet() reads its text colours back out of that palette so
 * both agree. text_pairs() lists the same text/background role pairs so the contrast can be
 * checked.
 */
#include "skin/tcSkinPalette.h"

#include "skin/tcSkin.h"

#include <cmath>
#include <vector>

namespace skin_look {

namespace {

// Linearises one sRGB channel given in 0..1: small values are scaled linearly and the rest go
// through the 2.4 power curve.
double channel(double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

// Relative luminance from the linearised channels; 0 for black and 1 for white.
double luminance(const QColor& c) {
    return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
}

// Linear blend of the RGB channels, where t = 0 gives `a` and t = 1 gives `b`. Alpha is not
// carried over, so the result is opaque.
QColor mix(const QColor& a, const QColor& b, double t) {
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * t, a.greenF() + (b.greenF() - a.greenF()) * t,
                            a.blueF() + (b.blueF() - a.blueF()) * t);
}

// The default skin's colours, for names a skin does not define.
struct tsNamed {
    const char* name;
    QRgb rgb;
};
// Used only by named() when the lookup is empty or returns null for a name.
constexpr tsNamed k_defaults[] = {
    {"PANEL_BOTTOM", 0x1E2024}, {"WELL", 0x16181B},  {"GUTTER", 0x23262A}, {"CONTROL_BOTTOM", 0x2A2E34},
    {"STRIP_TOP", 0x34383E},    {"TEXT", 0xE6E8EB},  {"DIM", 0x8A9099},    {"ACCENT", 0x38B6E8},
    {"EDGE", 0x3A3E45},         {"AMBER", 0xF2B134}, {"RED", 0xEE4B3E},
};

// Tries the skin lookup first, then an exact match in k_defaults, then gray. A name missing from
// both always ends up gray.
QColor named(const std::function<const QColor*(const char*)>& colour, const char* name) {
    if (colour)
        if (const QColor* c = colour(name)) return *c;
    for (const tsNamed& d : k_defaults)
        if (QString::fromLatin1(d.name) == QLatin1String(name)) return QColor(d.rgb);
    return QColor(Qt::gray);
}

QString css(const QColor& c) { return c.name(QColor::HexRgb); }

} // namespace

// Adding 0.05 to both sides keeps black on black at 1 rather than dividing by zero. Black against
// white gives (1.05)/(0.05) = 21.
double contrast_ratio(const QColor& a, const QColor& b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Returns `fg` unchanged when it already passes. Otherwise it blends in 5% steps towards black or
// white, whichever contrasts more with `bg`, and returns the first blend that reaches `ratio`.
// Example: on a black background white wins 21 to 1, so a dim grey is lightened step by step. If
// even step 20, the pure target itself, falls short, the target is still returned.
QColor with_contrast(const QColor& fg, const QColor& bg, double ratio) {
    if (contrast_ratio(fg, bg) >= ratio) return fg;
    const QColor target =
        contrast_ratio(Qt::black, bg) > contrast_ratio(Qt::white, bg) ? QColor(Qt::black) : QColor(Qt::white);
    for (int step = 1; step <= 20; ++step) {
        const QColor c = mix(fg, target, step / 20.0);
        if (contrast_ratio(c, bg) >= ratio) return c;
    }
    return target;
}

tsSkinLook from_lookup(const std::function<const QColor*(const char*)>& colour, const QFont& font) {
    tsSkinLook look;
    look.window = named(colour, "PANEL_BOTTOM");
    look.base = named(colour, "WELL");
    look.alt_base = named(colour, "GUTTER");
    look.button = named(colour, "CONTROL_BOTTOM");
    look.strip = named(colour, "STRIP_TOP");
    look.text = named(colour, "TEXT");
    look.dim = named(colour, "DIM");
    look.accent = named(colour, "ACCENT");
    look.edge = named(colour, "EDGE");
    look.warn = named(colour, "AMBER");
    look.bad = named(colour, "RED");
    look.font = font;
    // Decides the dark/light branches of palette(): lightness below one half counts as dark.
    look.dark = look.window.lightnessF() < 0.5;
    return look;
}

tsSkinLook from_skin(const tcSkin& skin, const QFont& base_font) {
    QFont font = base_font;
    // The face of the skin's small caption text, at the program's size.
    if (const tsSkinFont* small = skin.find_font("SMALL")) font.setFamily(small->font.family());
    // The lambda captures `skin` by reference, but it is only called inside from_lookup, while
    // `skin` is still alive.
    return from_lookup([&skin](const char* name) { return skin.find_colour(name); }, font);
}

// An empty std::function makes named() skip the lookup, so every role comes from k_defaults.
tsSkinLook fallback(const QFont& base_font) { return from_lookup({}, base_font); }

QPalette palette(const tsSkinLook& look) {
    QPalette p;
    // Each text colour is checked against every background it is drawn on.
    const QColor text = with_contrast(with_contrast(look.text, look.base), look.button);
    // Disabled and placeholder text must stand out on both fields and dialog backgrounds.
    const QColor dim = with_contrast(with_contrast(look.dim, look.base), look.window);
    const QColor selection = look.accent;
    // Dark text is used when black contrasts at least as well as white with the accent; a tie also
    // goes to dark text.
    const QColor selected_text = contrast_ratio(Qt::black, selection) >= contrast_ratio(Qt::white, selection)
                                     ? QColor(0x10, 0x12, 0x14)
                                     : QColor(Qt::white);
    const QColor link = with_contrast(look.accent, look.base);
    // All three groups get the same colours apart from the Disabled branches, so inactive windows
    // look like active ones.
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool off = g == QPalette::Disabled;
        p.setColor(g, QPalette::Window, look.window);
        p.setColor(g, QPalette::WindowText, off ? dim : with_contrast(text, look.window));
        p.setColor(g, QPalette::Base, look.base);
        p.setColor(g, QPalette::AlternateBase, look.alt_base);
        // `text` has already been adjusted against base and button, and is adjusted once more here
        // for alternate rows.
        p.setColor(g, QPalette::Text, off ? dim : with_contrast(text, look.alt_base));
        p.setColor(g, QPalette::Button, look.button);
        p.setColor(g, QPalette::ButtonText, off ? with_contrast(look.dim, look.button) : text);
        p.setColor(g, QPalette::BrightText, with_contrast(look.bad, look.window));
        p.setColor(g, QPalette::ToolTipBase, look.strip);
        p.setColor(g, QPalette::ToolTipText, with_contrast(text, look.strip));
        // Disabled selections use the frame colour, so they do not show the accent.
        p.setColor(g, QPalette::Highlight, off ? look.edge : selection);
        p.setColor(g, QPalette::HighlightedText, off ? with_contrast(look.dim, look.edge) : selected_text);
        p.setColor(g, QPalette::Link, link);
        p.setColor(g, QPalette::LinkVisited, link);
        p.setColor(g, QPalette::PlaceholderText, dim);
        // The 3D shade roles differ between dark and light looks: dark looks brighten the frame
        // colour and use black shadows, light looks derive the shades from the window or frame
        // colour.
        p.setColor(g, QPalette::Light, look.dark ? look.edge.lighter(130) : look.window.lighter(110));
        p.setColor(g, QPalette::Midlight, look.edge);
        p.setColor(g, QPalette::Mid, look.edge);
        p.setColor(g, QPalette::Dark, look.dark ? look.base.darker(130) : look.edge.darker(120));
        p.setColor(g, QPalette::Shadow, look.dark ? QColor(Qt::black) : look.edge.darker(160));
    }
    return p;
}

QString style_sheet(const tsSkinLook& look) {
    // Taking colours from the palette makes the sheet reuse the contrast adjustments rather than
    // the raw look colours.
    const QPalette p = palette(look);
    const QString text = css(p.color(QPalette::Active, QPalette::Text));
    const QString tip = css(p.color(QPalette::Active, QPalette::ToolTipText));
    const QString sel = css(p.color(QPalette::Active, QPalette::Highlight));
    const QString sel_text = css(p.color(QPalette::Active, QPalette::HighlightedText));
    const QString dim = css(p.color(QPalette::Disabled, QPalette::Text));
    QString s;
    s += QStringLiteral("QToolTip { color: %1; background-color: %2; border: 1px solid %3; padding: 3px; }\n")
             .arg(tip, css(look.strip), css(look.accent));
    s += QStringLiteral("QMenu { color: %1; background-color: %2; border: 1px solid %3; padding: 2px; }\n")
             .arg(text, css(look.base), css(look.edge));
    s += QStringLiteral("QMenu::item { padding: 4px 24px 4px 20px; }\n");
    s += QStringLiteral("QMenu::item:selected { color: %1; background-color: %2; }\n").arg(sel_text, sel);
    s += QStringLiteral("QMenu::item:disabled { color: %1; }\n").arg(dim);
    s += QStringLiteral("QMenu::separator { height: 1px; background: %1; margin: 3px 6px; }\n").arg(css(look.edge));
    // QString::arg with several strings replaces every occurrence of a marker, so both border
    // colours come from the one %3.
    s += QStringLiteral("QHeaderView::section { color: %1; background-color: %2; border: none; border-right: 1px "
                        "solid %3; border-bottom: 1px solid %3; padding: 3px 6px; font-weight: bold; }\n")
             .arg(with_contrast(look.text, look.strip).name(), css(look.strip), css(look.edge));
    return s;
}

// Each pair matches a text role with the background palette() adjusted it for. The disabled pairs
// read from the Disabled group.
std::vector<tsTextPair> text_pairs(const QPalette& p) {
    const auto a = QPalette::Active, d = QPalette::Disabled;
    return {
        {"window text", p.color(a, QPalette::WindowText), p.color(a, QPalette::Window)},
        {"text", p.color(a, QPalette::Text), p.color(a, QPalette::Base)},
        {"text on alternate rows", p.color(a, QPalette::Text), p.color(a, QPalette::AlternateBase)},
        {"button text", p.color(a, QPalette::ButtonText), p.color(a, QPalette::Button)},
        {"tool tip", p.color(a, QPalette::ToolTipText), p.color(a, QPalette::ToolTipBase)},
        {"selected text", p.color(a, QPalette::HighlightedText), p.color(a, QPalette::Highlight)},
        {"link", p.color(a, QPalette::Link), p.color(a, QPalette::Base)},
        {"placeholder", p.color(a, QPalette::PlaceholderText), p.color(a, QPalette::Base)},
        {"disabled text", p.color(d, QPalette::Text), p.color(d, QPalette::Base)},
        {"disabled window text", p.color(d, QPalette::WindowText), p.color(d, QPalette::Window)},
        {"disabled button text", p.color(d, QPalette::ButtonText), p.color(d, QPalette::Button)},
    };
}

} // namespace skin_look
