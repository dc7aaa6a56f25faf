// The light variant of a skin: the dark one with its palette turned over.
// Greys swap their lightness, dark (unlit) tints turn pale and lit colours
// deepen so they stand out on a light panel. Pure black and white that are
// only partly opaque (shadows and sheens) are kept.
#pragma once

#include <QColor>
#include <QImage>
#include <QString>

QColor light_of(const QColor& c);
// Every pixel of a picture turned over (transparent ones kept).
QImage lighten(const QImage& image);
// Copies the skin files (*.xml) of skin_folder into out_folder with the
// colours they declare turned over: every <color> (rgb, rgba) and
// <gradient> (stops) of the skin and its containers, found by reading the
// skin as the program reads it. Each value is replaced inside its own
// start tag, so the copies keep their layout, comments and entity
// declarations. False with `error` set when the skin cannot be read or a
// file cannot be written.
bool write_light_skin_files(const QString& skin_folder, const QString& out_folder, QString& error);
