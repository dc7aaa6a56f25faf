/*
 * Edits four equaliser sections on the graph, each with a frequency, width, gain and shape.
 * eq_response gives each section's approximate dB response; update_curves samples it at one
 * log-spaced frequency per plot pixel and caches the pixel rows and their sum, rebuilding only
 * when m_stale is set. A press hits the selected section's point or width handle, or any section's
 * point, and drag turns pointer travel into new values. Writes go through the owner's knob or the
 * live parameter set, else into a local copy, and sync_from_model pulls values back before presses
 * and paints.
 */
#include "screens/tcPEQDragger.h"

#include "model/tcParamSet.h"
#include "screens/tcControlGroup.h"

#include <QAction>
#include <QActionGroup>
#include <QCursor>
#include <QMenu>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>
#include <complex>

namespace {
// The natural log of 10, so exp(g * LN10 / 20) is 10^(g/20).
constexpr double LN10 = 2.3025851;
constexpr int HANDLE = 8;
enum { WHICH_FREQ = 0, WHICH_WIDTH = 1, WHICH_GAIN = 2 };

// Decibels to a linear factor: 6 dB gives about 2.0.
double linear_gain(double g) { return std::exp(g * LN10 / 20.0); }
// The magnitude is floored at 1e-12 so log10 never sees zero; the result is never below -240 dB.
double db_of(const std::complex<double>& h) { return 20.0 * std::log10(std::max(std::abs(h), 1e-12)); }
} // namespace

// ---- responses ----

double eq_response::peaking(double f, double f0, double q, double g) {
    // Returns 0 dB for any non-positive input. At f = f0, x is 0 and H is the linear gain, so the
    // result is g; far from f0 |x| grows and the result tends to 0 dB.
    if (f0 <= 0.0 || q <= 0.0 || f <= 0.0) return 0.0;
    double w = 1.0 / q;
    // For a cut the factor 10^(g/20) shrinks w (about half at -6 dB), so x grows more slowly and
    // the cut widens.
    if (g < 0.0) w *= std::pow(10.0, g * 0.05);
    const double r = f / f0;
    const double x = w * (r - 1.0 / r);
    const std::complex<double> h = 1.0 + (linear_gain(g) - 1.0) / std::complex<double>(1.0, x);
    return db_of(h);
}

double eq_response::low_shelf(double f, double fc, double g) {
    // Below the corner H tends to the linear gain, far above it to 1, which is 0 dB.
    if (fc <= 0.0 || f <= 0.0) return 0.0;
    const double gain = linear_gain(g);
    // A cut moves the corner up by the inverse gain: -6 dB puts it near 2 * fc.
    const double corner = g < 0.0 ? fc / gain : fc;
    const double x = f / (corner * 2.75);
    return db_of(1.0 + (gain - 1.0) / std::complex<double>(1.0, x));
}

double eq_response::high_shelf(double f, double fc, double g) {
    // The mirror of the low shelf: H tends to 1 below the corner and to the gain above it; a cut
    // moves the corner down, e.g. near fc / 2 at -6 dB.
    if (fc <= 0.0 || f <= 0.0) return 0.0;
    const double gain = linear_gain(g);
    const double corner = g < 0.0 ? fc * gain : fc;
    const std::complex<double> je(0.0, f / (corner * 0.364));
    return db_of(1.0 + (gain - 1.0) * je / (1.0 + je));
}

std::vector<float> eq_response::frequency_grid(int n) {
    std::vector<float> grid;
    if (n <= 0) return grid;
    grid.reserve(static_cast<size_t>(n));
    // n points from 20 Hz, each the previous times 1000^(1/(n-1)), so the last is 20 kHz; n = 4
    // gives 20, 200, 2000 and 20000. A single point is 20 Hz, and n <= 0 gives an empty grid.
    const float ratio = n > 1 ? static_cast<float>(std::exp(std::log(1000.0) / (n - 1))) : 1.0f;
    float f = 20.0f;
    for (int i = 0; i < n; ++i, f *= ratio) grid.push_back(f);
    return grid;
}

// ---- dragger ----

tcPEQDragger::tcPEQDragger(tcControlGroup* owner) : tcGuiGraphDragger(owner) {
    // Starting values of each section until bind_section and sync_from_model read bound
    // parameters; colours come from the skin when it names them.
    static const struct {
        float f, q, g;
        const char* colour;
        QColor fallback;
    } defaults[SECTIONS] = {{50.0f, 1.0f, 6.0f, "PEQ1color", QColor(230, 88, 32)},
                            {800.0f, 2.0f, -4.0f, "PEQ2color", QColor(60, 208, 112)},
                            {2800.0f, 1.4925373f, 3.0f, "PEQ3color", QColor(56, 182, 232)},
                            {16000.0f, 2.5f, 8.0f, "PEQ4color", QColor(242, 177, 52)}};
    for (int i = 0; i < SECTIONS; ++i) {
        m_sections[i].freq = defaults[i].f;
        m_sections[i].width = defaults[i].q;
        m_sections[i].gain = defaults[i].g;
        m_sections[i].colour = skin_colour(defaults[i].colour, defaults[i].fallback);
    }
    m_sum_colour = skin_colour("PEQSUMcolor", QColor(128, 128, 128));

    static const char* const names[SECTIONS] = {"LOW", "MID 1", "MID 2", "HIGH"};
    m_menu = new QMenu;
    auto* group = new QActionGroup(m_menu);
    // Exclusive items, so one section is checked at a time; select_section checks the matching
    // one.
    group->setExclusive(true);
    for (int i = 0; i < SECTIONS; ++i) {
        QPixmap icon(10, 10);
        icon.fill(m_sections[i].colour);
        m_menu_items[i] = m_menu->addAction(QIcon(icon), QString::fromLatin1(names[i]));
        m_menu_items[i]->setCheckable(true);
        group->addAction(m_menu_items[i]);
    }
    m_menu_items[0]->setChecked(true);
    connect(m_menu_items[0], &QAction::triggered, this, &tcPEQDragger::slot_select_eq1);
    connect(m_menu_items[1], &QAction::triggered, this, &tcPEQDragger::slot_select_eq2);
    connect(m_menu_items[2], &QAction::triggered, this, &tcPEQDragger::slot_select_eq3);
    connect(m_menu_items[3], &QAction::triggered, this, &tcPEQDragger::slot_select_eq4);
}

tcPEQDragger::~tcPEQDragger() { delete m_menu; }

void tcPEQDragger::attach(tcGuiApGraph* graph) {
    tcGuiGraphDragger::attach(graph);
    // Pulls the bound values and forces a rebuild, since the new plot may differ in width and
    // axes.
    sync_from_model();
    m_stale = true;
}

void tcPEQDragger::bind_section(int i, int knob_f, uint16_t param_f, int knob_q, uint16_t param_q, int knob_l,
                                uint16_t param_l) {
    // The knob ids go to the owner's on_position when a value is written, and the param ids are
    // read and written in the live set; the bound values are read at once.
    tsSection& s = m_sections[clamp_section(i)];
    s.knob_f = knob_f;
    s.knob_q = knob_q;
    s.knob_l = knob_l;
    s.param_f = param_f;
    s.param_q = param_q;
    s.param_l = param_l;
    sync_from_model();
}

void tcPEQDragger::set_section(int i, float freq, float width, float gain) {
    tsSection& s = m_sections[clamp_section(i)];
    // View-side only: nothing is written to the parameters.
    s.freq = freq;
    s.width = width;
    s.gain = gain;
    m_stale = true;
}

bool tcPEQDragger::sync_from_model() {
    tcParamSet* live = live_set();
    if (!live) return false;
    bool changed = false;
    auto read = [&](uint16_t id, float& value) {
        // An unbound (0) or non-float parameter leaves the section's own value in place.
        if (!id || live->kind(id) != PARAM_FLOAT) return;
        const float v = live->get_float(id);
        if (v != value) {
            value = v;
            changed = true;
        }
    };
    for (tsSection& s : m_sections) {
        read(s.param_f, s.freq);
        read(s.param_q, s.width);
        read(s.param_l, s.gain);
    }
    // Marks stale only on a change, so paints do not recompute unchanged curves.
    if (changed) m_stale = true;
    return changed;
}

double tcPEQDragger::section_response(int i, double f) const {
    const tsSection& s = m_sections[clamp_section(i)];
    // Shelves ignore the width; any other shape is a peak with the width as its Q.
    switch (s.shape) {
    case LOW_SHELF: return eq_response::low_shelf(f, s.freq, s.gain);
    case HIGH_SHELF: return eq_response::high_shelf(f, s.freq, s.gain);
    default: return eq_response::peaking(f, s.freq, s.width, s.gain);
    }
}

void tcPEQDragger::update_curves() {
    if (!m_graph) return;
    const int n = plot_size().width();
    if (n <= 0) return;
    // One sample per plot pixel: a plot 300 pixels wide gets a 300-point grid, rebuilt only when
    // the width changes.
    if (n != m_points) {
        m_points = n;
        m_grid = eq_response::frequency_grid(n);
        m_stale = true;
    }
    // Curves are recomputed only after a value, a binding or the width marked them stale.
    if (!m_stale) return;
    const tsGraphAxis& axis = m_graph->left_axis();
    const size_t count = static_cast<size_t>(n);
    m_sum.assign(count, 0.0f);
    for (int i = 0; i < SECTIONS; ++i) {
        m_response[i].resize(count);
        m_rows[i].resize(count);
        for (size_t p = 0; p < count; ++p) {
            const float db = static_cast<float>(section_response(i, m_grid[p]));
            m_response[i][p] = db;
            m_rows[i][p] = axis.to_pixel(db);
            // Every section's curve is kept, but only enabled sections add to the sum.
            if (m_sections[i].enabled) m_sum[p] += db;
        }
    }
    m_sum_rows.resize(count);
    for (size_t p = 0; p < count; ++p) m_sum_rows[p] = axis.to_pixel(m_sum[p]);
    // Handles use the same axes, so they are placed whenever the curves are.
    place_handles();
    m_stale = false;
}

void tcPEQDragger::place_handles() {
    if (!m_graph) return;
    const tsGraphAxis& haxis = m_graph->horizontal_axis();
    const tsGraphAxis& vaxis = m_graph->left_axis();
    for (tsSection& s : m_sections) {
        const int x = haxis.to_pixel(s.freq), y = vaxis.to_pixel(s.gain);
        s.handle = QRect(x - HANDLE / 2, y - HANDLE / 2, HANDLE, HANDLE);
        s.width_handle = QRect();
        // Shelves and peaks without a positive width get an empty rect, which is invalid and
        // skipped by on_press and paint_handles.
        if (s.shape != PEAK || s.width <= 0.0f) continue;
        // The upper edge of the band, where the section gives half its
        // gain in dB terms: w (r - 1/r) = 1.
        double w = 1.0 / s.width;
        if (s.gain < 0.0f) w *= std::pow(10.0, s.gain * 0.05);
        const double inv = 1.0 / w;
        // The positive root of r^2 - r/w - 1 = 0; e.g. Q 1 with a boost gives w = 1 and r of about
        // 1.618, so the handle sits at 1.618 * f0 and half the gain.
        const double r = (inv + std::sqrt(inv * inv + 4.0)) / 2.0;
        const int wx = haxis.to_pixel(s.freq * r), wy = vaxis.to_pixel(s.gain / 2.0);
        s.width_handle = QRect(wx - HANDLE / 2, wy - HANDLE / 2, HANDLE, HANDLE);
    }
}

void tcPEQDragger::select_section(int i) {
    i = clamp_section(i);
    m_selected = i;
    // Moving i to the end of m_order makes it paint last, over the other sections.
    m_order.erase(std::remove(m_order.begin(), m_order.end(), i), m_order.end());
    m_order.push_back(i);
    if (m_menu_items[i]) m_menu_items[i]->setChecked(true);
    repaint();
}

int tcPEQDragger::on_press(int x, int y) {
    // Refreshes first so hit tests use handles at the current values.
    sync_from_model();
    update_curves();
    m_target = TARGET_NONE;
    const tsSection& cur = m_sections[m_selected];
    // Hit order: the selected section's point, then its width handle, then any section's point in
    // index order, which also selects that section.
    if (cur.handle.contains(x, y)) {
        m_target = TARGET_POINT;
    } else if (cur.width_handle.isValid() && cur.width_handle.contains(x, y)) {
        m_target = TARGET_WIDTH;
    } else {
        for (int i = 0; i < SECTIONS; ++i) {
            if (m_sections[i].handle.contains(x, y)) {
                select_section(i);
                m_target = TARGET_POINT;
                break;
            }
        }
    }
    // A press on empty plot is not handled and records no press, so following moves do nothing.
    if (m_target == TARGET_NONE) return 0;
    m_pressed = true;
    m_press_x = x;
    m_press_y = y;
    const tsSection& s = m_sections[m_selected];
    // Drag offsets are added to these starting pixels of the handle rather than to the press
    // point, so a press off the handle's centre does not make it jump.
    m_start_x = m_graph->horizontal_axis().to_pixel(s.freq);
    m_start_y = m_graph->left_axis().to_pixel(s.gain);
    m_start_freq = s.freq;
    m_start_gain = s.gain;
    m_start_width = s.width;
    tcParamSet* live = live_set();
    // The width parameter's raw position, the base for width drags in position steps; 0 when
    // unbound.
    m_start_width_pos = live && s.param_q ? live->get_raw(s.param_q) : 0;
    return HANDLED;
}

int tcPEQDragger::on_release(int, int) {
    m_target = TARGET_NONE;
    return HANDLED;
}

int tcPEQDragger::on_right(int, int) {
    if (m_menu) m_menu->popup(QCursor::pos());
    return HANDLED;
}

bool tcPEQDragger::write_position(int i, int which, long long position) {
    tsSection& s = m_sections[i];
    // which picks the parameter and knob: 0 frequency, 1 width, 2 gain.
    const uint16_t id = which == WHICH_FREQ ? s.param_f : (which == WHICH_WIDTH ? s.param_q : s.param_l);
    const int knob = which == WHICH_FREQ ? s.knob_f : (which == WHICH_WIDTH ? s.knob_q : s.knob_l);
    tcParamSet* live = live_set();
    if (!live || !id || live->kind(id) == PARAM_NONE) return false;
    const long long lo = live->min_raw(id), hi = live->max_raw(id);
    // Clamps to the parameter's raw range: with 0..100, a position of 130 becomes 100.
    const uint32_t pos = static_cast<uint32_t>(std::min(std::max(position, lo), hi));
    if (pos == live->get_raw(id)) return false; // nothing moved: nothing is written
    // Through the knob so that knob and display follow; a screen without
    // that knob row leaves the value alone, which is then written here.
    if (knob >= 0 && m_owner) m_owner->on_position(knob, static_cast<int>(pos));
    // Written directly only when the knob path has not stored it already, marked as a GUI change.
    if (live->get_raw(id) != pos) live->set_raw(id, pos, teChangeSource::GUI);
    float& copy = which == WHICH_FREQ ? s.freq : (which == WHICH_WIDTH ? s.width : s.gain);
    // The local copy takes the value of the snapped position, so curves and handles show a value
    // the parameter holds.
    copy = live->get_float(id);
    m_stale = true;
    return true;
}

bool tcPEQDragger::write(int i, int which, float value) {
    tsSection& s = m_sections[i];
    const uint16_t id = which == WHICH_FREQ ? s.param_f : (which == WHICH_WIDTH ? s.param_q : s.param_l);
    tcParamSet* live = live_set();
    // A bound float parameter goes through its position scale, so the value is snapped.
    if (id && live && live->kind(id) == PARAM_FLOAT)
        return write_position(i, which, live->value_to_position(id, value));
    // An unbound section keeps its own copy, within the graph's range.
    float& copy = which == WHICH_FREQ ? s.freq : (which == WHICH_WIDTH ? s.width : s.gain);
    // E.g. an unbound gain dragged to 20 dB stops at 15.
    if (which == WHICH_FREQ) value = std::min(std::max(value, 20.0f), 20000.0f);
    if (which == WHICH_GAIN) value = std::min(std::max(value, -15.0f), 15.0f);
    if (which == WHICH_WIDTH) value = std::min(std::max(value, 0.2f), 3.0f);
    if (value == copy) return false;
    copy = value;
    m_stale = true;
    return true;
}

int tcPEQDragger::drag(int dx, int dy) {
    // Without a target, as after a press that missed every handle, drags do nothing.
    if (!m_graph || m_target == TARGET_NONE) return 0;
    const QSize size = plot_size();
    bool changed = false;
    if (m_target == TARGET_POINT) {
        const int x = std::min(std::max(m_start_x + dx, 0), size.width());
        const int y = std::min(std::max(m_start_y + dy, 0), size.height());
        // Back on its starting pixel a coordinate gets its starting value,
        // so a straight horizontal drag leaves the gain alone.
        const float f = x == m_start_x ? m_start_freq : static_cast<float>(m_graph->horizontal_axis().to_value(x));
        const float g = y == m_start_y ? m_start_gain : static_cast<float>(m_graph->left_axis().to_value(y));
        changed |= write(m_selected, WHICH_FREQ, f);
        changed |= write(m_selected, WHICH_GAIN, g);
    } else {
        // Whichever axis moved more sets the step; rightward or upward travel gives a positive
        // step, and a tie uses the vertical.
        const int step = std::abs(dy) < std::abs(dx) ? dx : -dy;
        const tsSection& s = m_sections[m_selected];
        // A bound width moves one raw position per pixel; an unbound one moves 0.02 per pixel, so
        // 25 pixels add 0.5.
        if (s.param_q && live_set())
            changed |= write_position(m_selected, WHICH_WIDTH, static_cast<long long>(m_start_width_pos) + step);
        else
            changed |= write(m_selected, WHICH_WIDTH, m_start_width + step * 0.02f);
    }
    // Rebuilt at once so the next paint shows the new shape; the writes already marked the curves
    // stale.
    if (changed) update_curves();
    return HANDLED | (changed ? CHANGED : 0);
}

// ---- painting ----

void tcPEQDragger::paint_back(QPainter& painter, const QRect& plot) {
    // Picks up changes made elsewhere, such as knob turns, before drawing.
    sync_from_model();
    update_curves();
    if (m_sum_rows.empty() || !m_graph) return;
    const int zero = m_graph->left_axis().to_pixel(0.0);
    QColor fill = sum_colour();
    fill.setAlpha(110);
    painter.setPen(fill);
    // One vertical line per pixel column, from the 0 dB row to the sum's row, fills the area
    // between them.
    for (size_t p = 0; p < m_sum_rows.size(); ++p) {
        const int x = plot.left() + static_cast<int>(p);
        painter.drawLine(x, plot.top() + zero, x, plot.top() + m_sum_rows[p]);
    }
    QPolygon outline;
    for (size_t p = 0; p < m_sum_rows.size(); ++p)
        outline << QPoint(plot.left() + static_cast<int>(p), plot.top() + m_sum_rows[p]);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setPen(QPen(sum_colour(), 1.5));
    painter.drawPolyline(outline);
}

void tcPEQDragger::paint_front(QPainter& painter, const QRect& plot) {
    painter.setRenderHint(QPainter::Antialiasing, true);
    // Later entries of m_order overlay earlier ones.
    for (int i : m_order) {
        if (m_rows[i].empty()) continue;
        QPolygon line;
        for (size_t p = 0; p < m_rows[i].size(); ++p)
            line << QPoint(plot.left() + static_cast<int>(p), plot.top() + m_rows[i][p]);
        QColor c = m_sections[i].colour;
        // Disabled sections stay visible, but faint.
        if (!m_sections[i].enabled) c.setAlpha(90);
        painter.setPen(QPen(c, i == m_selected ? 2.0 : 1.2));
        painter.drawPolyline(line);
    }
}

void tcPEQDragger::paint_handles(QPainter& painter, const QRect& plot) {
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (int i : m_order) {
        const tsSection& s = m_sections[i];
        const bool sel = i == m_selected;
        painter.setPen(QPen(sel ? QColor(255, 255, 255) : s.colour.darker(160), 1));
        painter.setBrush(s.colour);
        // Trimmed by one pixel so the outlined rect covers exactly the handle's 8 by 8 pixels.
        painter.drawRect(s.handle.translated(plot.topLeft()).adjusted(0, 0, -1, -1));
        // The width handle appears only on the selected section, as a diamond around its centre.
        if (sel && s.width_handle.isValid()) {
            const QPointF c = s.width_handle.translated(plot.topLeft()).center();
            QPolygonF diamond;
            diamond << c + QPointF(0, -4) << c + QPointF(4, 0) << c + QPointF(0, 4) << c + QPointF(-4, 0);
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(s.colour, 1.5));
            painter.drawPolygon(diamond);
        }
    }
    // Resets the brush so later drawing with this painter is not filled.
    painter.setBrush(Qt::NoBrush);
}
