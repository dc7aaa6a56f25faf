// The drawing kit of skingen: the palette and sizes read from the skin's
// palette file, the picture strips every painter draws into, and the
// registry that ties the picture files a skin declares to their painters.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>

#include <functional>
#include <map>

// One picture declared by the skin: its file and section count.
struct tsPictureDecl {
    QString file;
    int sections = 1;
};

// The named colours and offsets of the skin's palette file.
class tcPalette {
public:
    // Reads the colour and offset declarations of a skin file fragment;
    // false with a message when the file cannot be read.
    bool load(const QString& path, QString& error);
    // Unknown names are a fault of the skin: they abort the run.
    QColor colour(const char* id) const;
    int offset(const char* id) const;

private:
    std::map<QString, QColor> m_colours;
    std::map<QString, int> m_offsets;
};

// The palette every painter draws with, read from a skin's palette file.
const tcPalette& palette();
bool load_palette(const QString& path, QString& error);
inline QColor pal(const char* id) { return palette().colour(id); }
inline int size_of(const char* id) { return palette().offset(id); }

QFont lato(int px, int weight = QFont::Normal);
// Angle (Qt degrees, counter-clockwise from 3 o'clock) of ring position t in 0..1.
double ring_angle(double t);

// Saves a finished picture under the declared file name.
void save_picture(const QImage& image, const QString& file);
// A strip of `count` sections of w x h, side by side (or stacked), each
// drawn by `section` with the painter clipped and moved to it.
void strip(const QString& file, int w, int h, int count, bool vertical,
           const std::function<void(QPainter&, int)>& section);

// A painter draws the declared picture; painters register by file name.
using tfPainter = std::function<void(const tsPictureDecl&)>;
struct tsPainterRegistration {
    tsPainterRegistration(const char* file, tfPainter painter);
};
const tfPainter* painter_for(const QString& file);
