// The drawing kit of skingen: the picture declarations read from the skin,
// the palette the painters draw with, the picture strips every painter
// draws into, and the painter kinds a skin may name.
#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QString>

#include <functional>
#include <map>
#include <string>
#include <vector>

// One picture the skin declares: <image file= sections= painter= width=
// height= variant=>. The painter kind and the size come from the skin, so
// a new picture of a known kind needs no new code.
struct tsPictureDecl {
    QString file;
    int sections = 1;
    std::string painter; // painter kind
    int w = 0, h = 0;    // size of one section, from the skin's offsets
    int variant = 0;     // a kind's variant (the lit state of a nav plate)
};

// The named colours of the skin. A painter asking for a name the skin does
// not define gets black, and the name is kept as the kit's error: the
// picture is then not saved and the run fails.
class tcPaintKit {
public:
    explicit tcPaintKit(const std::map<std::string, QColor>& colours) : m_colours(colours) {}

    QColor pal(const char* id);
    // Empty while every name asked for was found.
    const QString& error() const { return m_error; }

private:
    const std::map<std::string, QColor>& m_colours;
    QString m_error;
};

QFont lato(int px, int weight = QFont::Normal);
// Angle (Qt degrees, counter-clockwise from 3 o'clock) of ring position t in 0..1.
double ring_angle(double t);

// A strip of `count` sections of w x h, side by side (or stacked), each
// drawn by `section` with the painter clipped and moved to it.
QImage strip(int w, int h, int count, bool vertical, const std::function<void(QPainter&, int)>& section);

// A painter draws the whole declared picture: `sections` sections of w x h
// (round kinds draw their circle on the width).
using tfPainter = QImage (*)(const tsPictureDecl&, tcPaintKit&);
struct tsPainterKind {
    const char* name;
    tfPainter painter;
};
// The painter kinds of each painter file (sg_*.cpp).
const std::vector<tsPainterKind>& control_painters();
const std::vector<tsPainterKind>& screen_painters();
// The painter of a kind, or null.
tfPainter painter_for(const std::string& kind);
