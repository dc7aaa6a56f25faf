#include "skin/tcGuiGraph.h"

#include "skin/tcBench.h"
#include "skin/tcSkinValue.h"
#include "skin/tsSkinAttr.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

tcGuiGraph::tcGuiGraph(tcBench* owner, int kind, const std::string& name) : tcGuiObject(owner, kind, name) {}

bool tcGuiGraph::skin_attr(int attr, const char* value) {
    switch (attr) {
    case SA_COL_PLOT_BG: m_colours.plot_bg = colour(value); break;
    case SA_COL_GUTTER_FG: m_colours.gutter_fg = colour(value); break;
    case SA_COL_GUTTER_BG: m_colours.gutter_bg = colour(value); break;
    case SA_COL_AXIS_MAJOR: m_colours.axis_major = colour(value); break;
    case SA_COL_AXIS_MINOR: m_colours.axis_minor = colour(value); break;
    case SA_RADIUS: m_radius = skin_value::geometry(skin_value::to_int(value)); break;
    default: return tcGuiObject::skin_attr(attr, value);
    }
    m_dirty = true;
    return true;
}

void tcGuiGraph::inherit_from(const tcGuiObject& source) {
    tcGuiObject::inherit_from(source);
    if (source.kind() != kind()) return;
    const auto& other = static_cast<const tcGuiGraph&>(source);
    m_colours = other.m_colours;
    m_radius = other.m_radius;
    m_dirty = true;
}

void tcGuiGraph::finish_load() {
    tcGuiObject::finish_load();
    m_dirty = true;
}

QRect tcGuiGraph::plot_rect() const {
    return QRect(m_x + m_gutter_l, m_y + m_gutter_t, m_width - m_gutter_l - m_gutter_r,
                 m_height - m_gutter_t - m_gutter_b);
}

void tcGuiGraph::mark_dirty() {
    m_dirty = true;
    request_repaint();
}

void tcGuiGraph::draw_grid(QPainter& painter, const QRect& plot) {
    for (int i = 0; i <= 10; ++i) {
        const int y = plot.top() + static_cast<int>(std::lround(i * (plot.height() - 1) / 10.0));
        painter.setPen(i % 5 == 0 ? m_colours.axis_major : m_colours.axis_minor);
        painter.drawLine(plot.left(), y, plot.right(), y);
    }
}

void tcGuiGraph::paint(QPainter& painter) {
    if (m_width <= 0 || m_height <= 0) return;
    if (m_dirty || m_cache.size() != QSize(m_width, m_height)) {
        m_cache = QPixmap(m_width, m_height);
        m_cache.fill(Qt::transparent);
        QPainter p(&m_cache);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(m_colours.gutter_bg);
        p.drawRoundedRect(QRectF(0, 0, m_width, m_height), m_radius, m_radius);
        p.setRenderHint(QPainter::Antialiasing, false);
        const QRect plot = plot_rect().translated(-m_x, -m_y);
        p.fillRect(plot, m_colours.plot_bg);
        p.setFont(m_font);
        if (m_title_shown && !m_title.isEmpty()) {
            p.setPen(m_colours.gutter_fg);
            p.drawText(QRect(0, 0, m_width, m_gutter_t), Qt::AlignCenter, m_title);
        }
        draw_background(p, plot);
        p.save();
        p.setClipRect(plot);
        draw_grid(p, plot);
        p.setRenderHint(QPainter::Antialiasing);
        draw_curves(p, plot);
        p.restore();
        m_dirty = false;
    }
    painter.drawPixmap(m_x, m_y, m_cache);
    draw_decorations(painter, 0, 0);
    draw_focus(painter);
}

// ---- tcGuiApGraph ----

tcGuiApGraph::tcGuiApGraph(tcBench* owner, const std::string& name) : tcGuiGraph(owner, GUI_KIND_APGRAPH, name) {}

bool tcGuiApGraph::skin_attr(int attr, const char* value) {
    if (attr == SA_COL_AUDIO) {
        m_audio = colour(value);
        m_dirty = true;
        return true;
    }
    return tcGuiGraph::skin_attr(attr, value);
}

void tcGuiApGraph::inherit_from(const tcGuiObject& source) {
    tcGuiGraph::inherit_from(source);
    if (source.kind() == kind()) m_audio = static_cast<const tcGuiApGraph&>(source).m_audio;
}

void tcGuiApGraph::draw_grid(QPainter& painter, const QRect& plot) {
    tcGuiGraph::draw_grid(painter, plot);
    // Logarithmic frequency axis, 20 Hz to 20 kHz; decades draw major lines.
    const double span = std::log10(20000.0 / 20.0);
    for (int decade = 10; decade <= 10000; decade *= 10) {
        for (int m = 1; m <= 9; ++m) {
            const double f = static_cast<double>(decade) * m;
            if (f < 20.0 || f > 20000.0) continue;
            const int x = plot.left() + static_cast<int>(std::lround(std::log10(f / 20.0) * (plot.width() - 1) / span));
            painter.setPen(m == 1 ? m_colours.axis_major : m_colours.axis_minor);
            painter.drawLine(x, plot.top(), x, plot.bottom());
        }
    }
}

// ---- tcGuiDynGraph ----

tcGuiDynGraph::tcGuiDynGraph(tcBench* owner, const std::string& name) : tcGuiGraph(owner, GUI_KIND_DYNGRAPH, name) {}

bool tcGuiDynGraph::skin_attr(int attr, const char* value) {
    if (attr >= SA_COL_CURVE_1 && attr <= SA_COL_CURVE_5) {
        m_curves[attr - SA_COL_CURVE_1] = colour(value);
        m_dirty = true;
        return true;
    }
    return tcGuiGraph::skin_attr(attr, value);
}

void tcGuiDynGraph::inherit_from(const tcGuiObject& source) {
    tcGuiGraph::inherit_from(source);
    if (source.kind() != kind()) return;
    const auto& other = static_cast<const tcGuiDynGraph&>(source);
    for (int i = 0; i < 5; ++i) m_curves[i] = other.m_curves[i];
}

// The unity line: output equals input across the plot.
void tcGuiDynGraph::draw_curves(QPainter& painter, const QRect& plot) {
    painter.setPen(QPen(m_curves[0], 1.5));
    painter.drawLine(plot.bottomLeft(), plot.topRight());
}
