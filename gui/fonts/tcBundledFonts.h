// The typefaces the product is drawn in travel with the product: the skin
// pictures, the skinned surface and the dialogs use the Lato and DejaVu Sans
// Mono files built into the program, never whatever the machine happens to have installed,
// so text looks, measures and rasterises alike on every machine.
#pragma once

#include <QString>

// Adds the bundled faces to the application's font database. Safe to call
// more than once (the faces are added once). Returns false when a face could
// not be added, or when no QGuiApplication exists yet (then nothing is done).
bool add_bundled_fonts();

// Where the face `file` ("Lato-Bold.ttf") is taken from for a program in
// `program_folder`: fonts/ beside it, else share/zp90pro/fonts/ of its
// install prefix, else the copy built into the program (":/fonts/...").
QString bundled_font_path(const QString& program_folder, const QString& file);

// The family name the bundled faces register under ("Lato").
QString bundled_font_family();
