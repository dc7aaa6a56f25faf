// The application's look beside the skinned surface: the palette and style
// sheet made from the worn skin (skin/tcSkinPalette.h), followed by the
// skin's own "skin.qss" when it has one. Applying it restyles every open
// dialog, menu and tool tip at once.
#pragma once

#include "skin/tcSkinPalette.h"

#include <QString>

class QStyle;

// `skin_qss`: path of the skin's style sheet file, or empty.
void apply_app_look(const tsSkinLook& look, const QString& skin_qss = QString());
// The look last applied (the default skin's before any).
const tsSkinLook& app_look();

// The program's widget style: Fusion, with the frames of check boxes and
// radio buttons drawn in the look's edge colour, raised to 3:1 against
// the dialog background (Fusion darkens the background for them, which on
// a dark look leaves them unseen).
QStyle* make_app_style();
