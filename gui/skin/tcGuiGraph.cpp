#include "skin/tcGuiGraph.h"

#include "skin/tcBench.h"
#include "skin/tcSkinValue.h"
#include "skin/tsSkinAttr.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
int round_half_up(double v) { return static_cast<int>(std::floor(v + 0.5)); }

tsGraphTick tick(double value, int flags, const char* label = "") {
    tsGraphTick t;
    t.value = value;
    t.flags = flags;
    t.label = QString::fromLatin1(label);
    return t;
}

// Eleven ticks every (max - min) / 10 on a vertical axis, labelled with
// the value plus `shift` when `labelled`.
tsGraphAxis vertical_axis(double min, double max, bool labelled, double shift, const char* title) {
    tsGraphAxis axis;
    axis.kind = tsGraphAxis::VERTICAL;
    axis.min = min;
    axis.max = max;
    axis.title = QString::fromLatin1(title);
    for (int k = 0; k <= 10; ++k) {
        const double v = max - k * (max - min) / 10.0;
        tsGraphTick t = tick(v, tsGraphTick::MINOR | tsGraphTick::LINE | (labelled ? tsGraphTick::LABEL : 0));
        if (labelled) t.label = QString::number(static_cast<int>(std::lround(v + shift)));
        axis.ticks.push_back(t);
    }
    return axis;
}

// The smallest rectangle holding every pixel that is not fully clear, in a
// premultiplied picture (a clear pixel is all zero bits); empty when none.
QRect drawn_bounds(const QImage& layer) {
    int top = layer.height(), bottom = -1, left = layer.width(), right = -1;
    for (int y = 0; y < layer.height(); ++y) {
        const auto* row = reinterpret_cast<const quint32*>(layer.constScanLine(y));
        int x0 = 0;
        while (x0 < layer.width() && row[x0] == 0) ++x0;
        if (x0 == layer.width()) continue;
        int x1 = layer.width() - 1;
        while (row[x1] == 0) --x1;
        top = std::min(top, y);
        bottom = y;
        left = std::min(left, x0);
        right = std::max(right, x1);
    }
    return bottom < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}
} // namespace

// ---- axes ----

int tsGraphAxis::to_pixel(double value) const {
    switch (kind) {
    case VERTICAL:
        if (max == min) return length;
        return length - round_half_up((value - min) / (max - min) * length);
    case LOG:
        if (min <= 0.0 || max <= min || value <= 0.0) return 0;
        return round_half_up(std::log10(value / min) * length / std::log10(max / min));
    case VERTICAL_LOG:
        if (min <= 0.0 || max <= min || value <= 0.0) return length;
        return length - round_half_up(std::log10(value / min) * length / std::log10(max / min));
    default:
        if (max == min) return 0;
        return round_half_up((value - min) / (max - min) * length);
    }
}

double tsGraphAxis::to_value(int pixel) const {
    if (length <= 0) return min;
    switch (kind) {
    case VERTICAL: return min + (static_cast<double>(length) - pixel) / length * (max - min);
    case LOG:
        if (min <= 0.0 || max <= min) return min;
        return min * std::pow(10.0, static_cast<double>(pixel) / length * std::log10(max / min));
    case VERTICAL_LOG:
        if (min <= 0.0 || max <= min) return min;
        return min * std::pow(10.0, (static_cast<double>(length) - pixel) / length * std::log10(max / min));
    default: return min + static_cast<double>(pixel) / length * (max - min);
    }
}

// ---- tcGuiGraph ----

tcGuiGraph::tcGuiGraph(tcBench* owner, int kind, const std::string& name) : tcGuiObject(owner, kind, name) {
    m_laxis = vertical_axis(-m_range / 2, m_range / 2, false, 0, "");
    m_raxis = vertical_axis(-m_range, 0, false, 0, "");
}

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
    layout_axes();
    m_dirty = true;
}

QRect tcGuiGraph::plot_rect() const {
    return QRect(m_x + GUTTER_LEFT, m_y + GUTTER_TOP, std::max(m_width - GUTTER_LEFT - GUTTER_RIGHT, 0),
                 std::max(m_height - GUTTER_TOP - GUTTER_BOTTOM, 0));
}

void tcGuiGraph::layout_axes() {
    const QRect plot = plot_rect();
    m_haxis.length = plot.width();
    m_laxis.length = m_raxis.length = plot.height();
}

void tcGuiGraph::mark_dirty() {
    m_dirty = true;
    request_repaint();
}

void tcGuiGraph::set_title_shown(bool shown) {
    if (shown == m_title_shown) return;
    m_title_shown = shown;
    mark_dirty();
}

// Grid lines: minor ones first, major ones over them, each a one-pixel
// rectangle in plot pixels. The axes change only when the picture is
// rebuilt, so the lines are placed then, not on every paint.
void tcGuiGraph::place_grid(const QRect& plot) {
    m_grid.clear();
    if (plot.isEmpty()) return;
    const tsGraphAxis* axes[3] = {&horizontal_axis(), &left_axis(), &right_axis()};
    for (int pass = 0; pass < 2; ++pass) {
        for (int a = 0; a < 3; ++a) {
            for (const tsGraphTick& t : axes[a]->ticks) {
                if (!(t.flags & tsGraphTick::LINE)) continue;
                const bool major = (t.flags & tsGraphTick::MAJOR) != 0;
                if (major != (pass == 1)) continue;
                const int p = axes[a]->to_pixel(t.value);
                const QRect line = a == 0 ? QRect(std::min(p, plot.width() - 1), 0, 1, plot.height())
                                          : QRect(0, std::min(p, plot.height() - 1), plot.width(), 1);
                m_grid.push_back({line, major});
            }
        }
    }
}

// The grid is drawn again over the curves on every paint: each line is a
// one-pixel fill, the cheapest thing the raster engine draws, and a line
// outside the painted area is not drawn at all.
void tcGuiGraph::draw_grid(QPainter& painter, const QRect& plot, const QRect& clip) {
    for (const tsGridLine& g : m_grid) {
        const QRect line = g.line.translated(plot.topLeft());
        if (!clip.isEmpty() && !clip.intersects(line)) continue;
        painter.fillRect(line, g.major ? m_colours.axis_major : m_colours.axis_minor);
    }
}

// Tick labels and axis titles, in the gutters around the plot.
void tcGuiGraph::draw_axis_labels(QPainter& painter, const QRect& plot) {
    const tsGraphAxis* axes[3] = {&horizontal_axis(), &left_axis(), &right_axis()};
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(m_colours.gutter_fg);
    QFont small = m_font;
    small.setPixelSize(9);
    painter.setFont(small);
    const int h = painter.fontMetrics().height();
    for (int a = 0; a < 3; ++a) {
        for (const tsGraphTick& t : axes[a]->ticks) {
            if (!(t.flags & tsGraphTick::LABEL) || t.label.isEmpty()) continue;
            const int p = axes[a]->to_pixel(t.value);
            if (a == 0)
                painter.drawText(QRect(plot.left() + p - 20, plot.bottom() + 4, 40, h), Qt::AlignHCenter | Qt::AlignTop,
                                 t.label);
            else if (a == 1)
                painter.drawText(QRect(plot.left() - 3 - 40, plot.top() + p - h / 2, 40, h),
                                 Qt::AlignRight | Qt::AlignVCenter, t.label);
            else
                painter.drawText(QRect(plot.right() + 4, plot.top() + p - h / 2, 40, h),
                                 Qt::AlignLeft | Qt::AlignVCenter, t.label);
        }
    }
    // Axis titles: turned at the left and right edges, centred under the plot.
    if (!axes[0]->title.isEmpty())
        painter.drawText(QRect(plot.left(), plot.bottom() + 4 + h, plot.width(), h), Qt::AlignCenter, axes[0]->title);
    for (int a = 1; a < 3; ++a) {
        if (axes[a]->title.isEmpty()) continue;
        painter.save();
        const int x = a == 1 ? 1 : m_width - h - 1;
        painter.translate(x, plot.bottom());
        painter.rotate(270);
        painter.drawText(QRect(0, 0, plot.height(), h), Qt::AlignCenter, axes[a]->title);
        painter.restore();
    }
    painter.restore();
}

// The cached part: what changes only with parameters, the view or the skin.
bool tcGuiGraph::hides(const QRect& area) const {
    return visible() && !stale() && m_width > 0 && m_height > 0 && m_colours.plot_bg.alpha() == 255 &&
           plot_rect().contains(area);
}

// Meter data changes only what lies inside the plot (the curves are clipped
// to it), so a tick repaints the plot alone, over which nothing beneath the
// graph needs painting (see hides()).
void tcGuiGraph::repaint_plot() const {
    if (m_owner) m_owner->repaint_area(plot_rect());
}

void tcGuiGraph::rebuild_cache() {
    ++m_rebuilds;
    forget_curves();
    layout_axes();
    place_grid(plot_rect());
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
        p.drawText(QRect(0, 0, m_width, GUTTER_TOP), Qt::AlignCenter, m_title);
    }
    draw_background(p, plot);
    draw_axis_labels(p, plot);
    p.end();
    m_dirty = false;
}

// Layers, bottom to top: the cached picture; the curves (the spectrum and
// gain reduction change with every meter tick); the grid over them; the
// overlay, last and live layers. A meter tick redraws the curves and the
// grid lines only, never the cached part.
void tcGuiGraph::paint(QPainter& painter) {
    if (m_width <= 0 || m_height <= 0) return;
    if (m_dirty || m_cache.size() != QSize(m_width, m_height)) rebuild_cache();
    const QRect plot = plot_rect();
    const QRect clip = painter.hasClipping() ? painter.clipBoundingRect().toAlignedRect() : QRect();
    if (m_colours.plot_bg.alpha() == 255 && !clip.isEmpty() && plot.contains(clip)) {
        // Inside the plot the cached picture is opaque: its pixels are
        // copied, not blended over what lies beneath.
        painter.save();
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawPixmap(clip.topLeft(), m_cache, clip.translated(-m_x, -m_y));
        painter.restore();
    } else {
        painter.drawPixmap(m_x, m_y, m_cache);
    }
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setFont(m_font);
    painter.save();
    painter.setClipRect(plot, Qt::IntersectClip);
    draw_curves(painter, plot);
    painter.restore();
    draw_grid(painter, plot, clip);
    painter.save();
    painter.setClipRect(plot, Qt::IntersectClip);
    draw_overlay(painter, plot);
    painter.restore();
    draw_last(painter, plot);
    painter.restore();
    draw_live(painter);
    draw_decorations(painter, 0, 0);
    draw_focus(painter);
}

// ---- tcGuiApGraph ----

tcGuiApGraph::tcGuiApGraph(tcBench* owner, const std::string& name) : tcGuiGraph(owner, GUI_KIND_APGRAPH, name) {
    m_haxis.kind = tsGraphAxis::LOG;
    m_haxis.min = 20.0;
    m_haxis.max = 20000.0;
    for (int decade = 10; decade <= 10000; decade *= 10) {
        for (int m = 1; m <= 9; ++m) {
            const int f = decade * m;
            if (f < 20 || f > 20000) continue;
            const bool major = m == 1 && decade >= 100;
            const char* label = "";
            static const struct {
                int f;
                const char* label;
            } labels[] = {{20, "20"},   {50, "50"},   {100, "100"}, {200, "200"},   {500, "500"},
                          {1000, "1K"}, {2000, "2K"}, {5000, "5K"}, {10000, "10K"}, {20000, "20K"}};
            for (const auto& l : labels)
                if (l.f == f) label = l.label;
            m_haxis.ticks.push_back(tick(f,
                                         (major ? tsGraphTick::MAJOR : tsGraphTick::MINOR) | tsGraphTick::LINE |
                                             (*label ? tsGraphTick::LABEL : 0),
                                         label));
        }
    }
    m_laxis = vertical_axis(-15, 15, false, 0, "");
    m_raxis = vertical_axis(-30, 0, false, 0, "");
    for (int band = 0; band < BANDS; ++band)
        m_spectrum_axes[band] = vertical_axis(-30, 0, true, -3.0 * band, "Audio Spectrum dBFS");
    m_caller_axis = m_laxis;
    // Gain reduction: 0 at the top, 30 dB down at the bottom.
    m_gr_axis = vertical_axis(-30, 0, true, 0, "Gain Reduction dB");
    for (tsGraphTick& t : m_gr_axis.ticks) t.label = QString::number(static_cast<int>(std::lround(-t.value)));
    build_rows();
}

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

const tsGraphAxis& tcGuiApGraph::left_axis() const {
    if ((m_mode & MODE_CALLER) && m_caller_set) return m_caller_axis;
    if (m_mode & MODE_GR) return m_gr_axis;
    return m_laxis;
}

const tsGraphAxis& tcGuiApGraph::right_axis() const {
    if (m_mode & MODE_SPECTRUM) return m_spectrum_axes[m_band];
    if (m_mode & MODE_GR) return m_gr_axis;
    return m_raxis;
}

void tcGuiApGraph::layout_axes() {
    tcGuiGraph::layout_axes();
    const int h = plot_rect().height();
    m_caller_axis.length = m_gr_axis.length = h;
    for (tsGraphAxis& axis : m_spectrum_axes) axis.length = h;
    build_rows();
}

// Byte i stands for (i / 255 - 1) x 50 dB plus 3 dB per band index.
void tcGuiApGraph::build_rows() {
    for (int band = 0; band < BANDS; ++band)
        for (int i = 0; i < 256; ++i)
            m_rows[band][i] = m_spectrum_axes[band].to_pixel((i / 255.0 - 1.0) * 50.0 + 3.0 * band);
}

void tcGuiApGraph::rebuild_title() {
    const QString word = m_left_right ? (m_channel == 0 ? QStringLiteral("Left ") : QStringLiteral("Right "))
                                      : (m_channel == 0 ? QStringLiteral("Channel 1 ") : QStringLiteral("Channel 2 "));
    QString title;
    if (m_mode & MODE_SPECTRUM) title = word + QStringLiteral("Audio");
    if (m_mode & MODE_GR) {
        if (!title.isEmpty()) title += QStringLiteral(" & ");
        if (!(m_mode & MODE_GR_NO_CHANNEL)) title += word;
        title += QStringLiteral("Gain Reduction");
    }
    if ((m_mode & MODE_CALLER) && !m_part.isEmpty())
        title = title.isEmpty() ? m_part : title + QStringLiteral(" & ") + m_part;
    m_title = title;
    mark_dirty();
}

void tcGuiApGraph::set_title_part(const QString& part) {
    m_part = part;
    rebuild_title();
}

void tcGuiApGraph::set_channel(int channel, bool left_right) {
    m_channel = channel;
    m_left_right = left_right;
    rebuild_title();
}

void tcGuiApGraph::set_mode(int mode) {
    m_mode = mode;
    rebuild_title();
}

void tcGuiApGraph::set_band(int band) {
    band = band < 0 ? 0 : (band >= BANDS ? BANDS - 1 : band);
    if (band == m_band) return;
    m_band = band;
    rebuild_title();
}

void tcGuiApGraph::set_caller_axis(const tsGraphAxis& axis) {
    m_caller_axis = axis;
    m_caller_axis.length = plot_rect().height();
    m_caller_set = true;
    mark_dirty();
}

void tcGuiApGraph::clear_caller() {
    m_caller_set = false;
    m_part.clear();
    rebuild_title();
}

void tcGuiApGraph::set_gr_axis(const tsGraphAxis& axis) {
    m_gr_axis = axis;
    m_gr_axis.length = plot_rect().height();
    mark_dirty();
}

void tcGuiApGraph::set_spectrum(const unsigned char* bytes, int count) {
    if (!bytes || count <= 0) return;
    const size_t n = static_cast<size_t>(std::min(count, SPECTRUM_POINTS));
    if (std::memcmp(m_spectrum, bytes, n) == 0) return;
    std::memcpy(m_spectrum, bytes, n);
    repaint_curves(true);
}

void tcGuiApGraph::set_gain_reduction(const std::vector<double>& db) {
    if (db == m_gr) return;
    m_gr = db;
    repaint_curves(false);
}

tcGuiApGraph::tsCurvePlaces tcGuiApGraph::curve_places() const {
    tsCurvePlaces places;
    const QRect plot = plot_rect();
    if (plot.isEmpty()) return places;
    if ((m_mode & MODE_GR) && !m_gr.empty()) {
        const int n = static_cast<int>(m_gr.size());
        for (int b = 0; b < n; ++b) {
            const int x0 = plot.left() + b * plot.width() / n + 2, x1 = plot.left() + (b + 1) * plot.width() / n - 2;
            const int y = plot.top() + m_gr_axis.to_pixel(m_gr_axis.max - std::max(m_gr[static_cast<size_t>(b)], 0.0));
            const int edge = std::max(y, plot.top());
            places.bar_edges.emplace_back(QPoint(x0, edge), QPoint(x1, edge));
        }
    }
    if (m_mode & MODE_SPECTRUM) {
        // The whole curve's box, one pixel wider for the pen. Never a part of
        // it: a line that leaves the painted area is cut there, and a cut line
        // may land a pixel off from the same line drawn whole.
        const std::vector<QPoint> points = spectrum_points();
        if (!points.empty()) {
            int top = points.front().y(), bottom = top;
            for (const QPoint& p : points) {
                top = std::min(top, p.y());
                bottom = std::max(bottom, p.y());
            }
            const QRect box(QPoint(points.front().x(), top), QPoint(points.back().x(), bottom));
            places.spectrum_box = box.translated(plot.topLeft()).adjusted(-1, -1, 1, 1);
        }
    }
    return places;
}

void tcGuiApGraph::repaint_curves(bool spectrum_moved) {
    tsCurvePlaces now = curve_places();
    const tsCurvePlaces& was = m_places;
    if (now.bar_edges.size() != was.bar_edges.size() || now.spectrum_box.isNull() != was.spectrum_box.isNull()) {
        repaint_plot();
    } else if (m_owner) {
        // One rectangle around every changed part: each rectangle of a paint
        // draws the curves, grid and editor again, so many small ones cost
        // more than the pixels they spare.
        QRect changed;
        for (size_t i = 0; i < now.bar_edges.size(); ++i)
            if (now.bar_edges[i] != was.bar_edges[i]) changed |= now.bar_edges[i].united(was.bar_edges[i]);
        // The box may stay where it was while the curve in it moves.
        if (spectrum_moved) changed |= now.spectrum_box.united(was.spectrum_box);
        m_owner->repaint_area(changed.intersected(plot_rect()));
    }
    m_places = std::move(now);
}

void tcGuiApGraph::meters_changed(const QRect& area) const {
    QRect changed = area.intersected(plot_rect());
    if (changed.isEmpty() || !m_owner) return;
    // The audio curve is drawn whole or not at all: a line cut where the
    // painted area ends may land a pixel off the same line drawn whole.
    if (changed.intersects(m_places.spectrum_box)) changed |= m_places.spectrum_box;
    m_owner->repaint_area(changed.intersected(plot_rect()));
}

std::vector<QPoint> tcGuiApGraph::spectrum_points() const {
    std::vector<QPoint> points;
    const QRect plot = plot_rect();
    const double step = static_cast<double>(plot.width()) / SPECTRUM_POINTS;
    double x = 0.0;
    for (int i = 0; i < SPECTRUM_POINTS; ++i, x += step)
        points.emplace_back(round_half_up(x), std::min(m_rows[m_band][m_spectrum[i]], plot.height() + 2));
    return points;
}

void tcGuiApGraph::draw_curves(QPainter& painter, const QRect& plot) {
    if ((m_mode & MODE_GR) && !m_gr.empty()) {
        // Gain reduction per band: bars hanging from 0 dB.
        const tsGraphAxis& axis = m_gr_axis;
        const int n = static_cast<int>(m_gr.size());
        QColor fill = m_audio;
        fill.setAlpha(110);
        for (int b = 0; b < n; ++b) {
            const int x0 = plot.left() + b * plot.width() / n + 2, x1 = plot.left() + (b + 1) * plot.width() / n - 2;
            const int y = plot.top() + axis.to_pixel(axis.max - std::max(m_gr[static_cast<size_t>(b)], 0.0));
            painter.fillRect(QRect(QPoint(x0, plot.top()), QPoint(x1, std::max(y, plot.top()))), fill);
        }
    }
    if (!(m_mode & MODE_SPECTRUM)) return;
    QPolygon line;
    for (const QPoint& p : spectrum_points()) line << p + plot.topLeft();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(m_audio, 1));
    painter.drawPolyline(line);
}

// ---- the editor over the plot ----

void tcGuiApGraph::set_editor(tcGraphEditor* editor) {
    if (editor == m_editor) return;
    m_editor = editor;
    editor_changed();
}

void tcGuiApGraph::editor_changed() {
    m_editor_stale = true;
    request_repaint();
}

void tcGuiApGraph::detach_editor() {
    m_editor = nullptr;
    clear_caller();
}

void tcGuiApGraph::editor_result(int bits) {
    if (bits) editor_changed();
}

// An editor on the graph changes settings: its gestures ask the bench first,
// as every control does.
bool tcGuiApGraph::edit_allowed() const { return !m_owner || m_owner->change_allowed(m_control_id); }

bool tcGuiApGraph::on_left_press(int x, int y) {
    if (!m_editor) return false;
    const QRect plot = plot_rect();
    if (!plot.contains(x, y) || !edit_allowed()) return false;
    const int bits = m_editor->mouse_press(x - plot.left(), y - plot.top());
    editor_result(bits);
    return (bits & tcGraphEditor::HANDLED) != 0;
}

void tcGuiApGraph::on_left_release(int x, int y) {
    if (!m_editor) return;
    const QRect plot = plot_rect();
    editor_result(m_editor->mouse_release(x - plot.left(), y - plot.top()));
}

bool tcGuiApGraph::on_right_press(int x, int y) {
    if (!m_editor) return false;
    const QRect plot = plot_rect();
    if (!plot.contains(x, y) || !edit_allowed()) return false;
    editor_result(m_editor->mouse_right(x - plot.left(), y - plot.top()));
    return false;
}

void tcGuiApGraph::on_drag(int x, int y, int) {
    if (!m_editor) return;
    const QRect plot = plot_rect();
    editor_result(m_editor->mouse_move(x - plot.left(), y - plot.top()));
}

void tcGuiApGraph::on_hover(int x, int y, int) {
    if (!m_editor) return;
    const QRect plot = plot_rect();
    if (!plot.contains(x, y)) return;
    editor_result(m_editor->mouse_hover(x - plot.left(), y - plot.top()));
}

void tcGuiApGraph::on_wheel(int step, int) {
    if (m_editor && edit_allowed()) {
        const int bits = m_editor->wheel(step);
        editor_result(bits);
        if (bits) return;
    }
    on_range_wheel(step);
}

// Turning up shows louder spectra (a lower band index), down quieter ones.
void tcGuiApGraph::on_range_wheel(int step) {
    if (!(m_mode & MODE_SPECTRUM) || step == 0) return;
    if (m_owner && !m_owner->change_allowed(m_control_id)) return;
    set_band(m_band - (step > 0 ? 1 : -1));
}

void tcGuiApGraph::on_double_click(int x, int y) {
    if (!m_editor) return;
    const QRect plot = plot_rect();
    if (!plot.contains(x, y) || !edit_allowed()) return;
    editor_result(m_editor->mouse_double(x - plot.left(), y - plot.top()));
}

// The editor's curves and handles change with parameters and gestures, not
// with meter data: they are drawn into a picture of the plot's size when
// something told the graph they changed, and a meter tick only lays that
// picture over the plot.
void tcGuiApGraph::draw_live(QPainter& painter) {
    if (!m_editor) return;
    const QRect plot = plot_rect();
    if (plot.isEmpty()) return;
    if (m_editor_stale || m_editor_built != m_rebuilds || m_editor_layer.size() != plot.size()) {
        m_editor_layer = QImage(plot.size(), QImage::Format_ARGB32_Premultiplied);
        m_editor_layer.fill(Qt::transparent);
        QPainter p(&m_editor_layer);
        p.setFont(painter.font());
        p.translate(-plot.topLeft());
        p.setClipRect(plot);
        m_editor->paint_live(p, plot);
        p.end();
        m_editor_bounds = drawn_bounds(m_editor_layer);
        m_editor_stale = false;
        m_editor_built = m_rebuilds;
        ++m_editor_paints;
    }
    painter.save();
    painter.setClipRect(plot, Qt::IntersectClip);
    m_editor->paint_meters(painter, plot);
    painter.restore();
    // Only the part the editor drew is blended: most of the layer is clear.
    if (!m_editor_bounds.isEmpty())
        painter.drawImage(plot.topLeft() + m_editor_bounds.topLeft(), m_editor_layer, m_editor_bounds);
}

// ---- tcGuiDynGraph ----

tcGuiDynGraph::tcGuiDynGraph(tcBench* owner, const std::string& name) : tcGuiGraph(owner, GUI_KIND_DYNGRAPH, name) {
    m_haxis.kind = tsGraphAxis::LINEAR;
    m_haxis.min = -60;
    m_haxis.max = 0;
    m_laxis = vertical_axis(-60, 0, false, 0, "");
    for (int k = 0; k <= 6; ++k) {
        const int flags = tsGraphTick::MINOR | tsGraphTick::LINE | (k % 2 == 0 ? tsGraphTick::LABEL : 0);
        m_haxis.ticks.push_back(tick(-60 + 10 * k, flags));
        m_haxis.ticks.back().label = QString::number(-60 + 10 * k);
    }
    m_raxis = tsGraphAxis();
    m_laxis.ticks.clear();
    for (int k = 0; k <= 6; ++k) {
        tsGraphTick t =
            tick(-60 + 10 * k, tsGraphTick::MINOR | tsGraphTick::LINE | (k % 2 == 0 ? tsGraphTick::LABEL : 0));
        t.label = QString::number(-60 + 10 * k);
        m_laxis.ticks.push_back(t);
    }
}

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

void tcGuiDynGraph::layout_axes() { tcGuiGraph::layout_axes(); }

void tcGuiDynGraph::set_curve(int index, const std::vector<QPointF>& points) {
    if (index < 0 || index >= 5 || m_points[index] == points) return;
    m_points[index] = points;
    mark_dirty();
}

// The unity line, then each transfer curve in its colour.
void tcGuiDynGraph::draw_curves(QPainter& painter, const QRect& plot) {
    painter.setPen(QPen(m_colours.axis_major, 1, Qt::DashLine));
    painter.drawLine(plot.bottomLeft(), plot.topRight());
    for (int c = 0; c < 5; ++c) {
        if (m_points[c].size() < 2) continue;
        QPolygonF line;
        for (const QPointF& p : m_points[c])
            line << QPointF(plot.left() + m_haxis.to_pixel(p.x()), plot.top() + m_laxis.to_pixel(p.y()));
        painter.setPen(QPen(m_curves[c], 1.5));
        painter.drawPolyline(line);
    }
}
