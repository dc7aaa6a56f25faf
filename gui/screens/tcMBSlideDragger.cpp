/*
 * Keeps five band handles over the graph. The four crossovers fix each band's column, relayout
 * puts each handle at its column's centre and at its value's pixel row, and the owner snaps and
 * writes the values. A press picks the nearest handle and snapshots every band, and each drag then
 * moves the current band and its grouped followers from those snapshots, so repeated calls never
 * add up. Menu actions and double clicks change the grouping and the drag mode, and painting draws
 * each band's column and handle.
 */
#include "screens/tcMBSlideDragger.h"

#include "screens/tcControlGroup.h"

#include <QAction>
#include <QActionGroup>
#include <QCursor>
#include <QMenu>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
// Rounds halves upwards, also for negative values: 2.5 gives 3 and -2.5 gives -2.
int round_half_up(double v) { return static_cast<int>(std::floor(v + 0.5)); }
} // namespace

tcMBSlideDragger::tcMBSlideDragger(tcControlGroup* owner) : tcGuiGraphDragger(owner) {
    // The menu has no parent; the destructor deletes it, and with it the action group it owns.
    m_menu = new QMenu;
    connect(m_menu->addAction(QStringLiteral("Flatten")), &QAction::triggered, this, &tcMBSlideDragger::slot_flatten);
    connect(m_menu->addAction(QStringLiteral("Group Adjusters")), &QAction::triggered, this,
            &tcMBSlideDragger::slot_group);
    connect(m_menu->addAction(QStringLiteral("UnGroup Adjusters")), &QAction::triggered, this,
            &tcMBSlideDragger::slot_ungroup);
    connect(m_menu->addAction(QStringLiteral("Group All Adjusters")), &QAction::triggered, this,
            &tcMBSlideDragger::slot_group_all);
    connect(m_menu->addAction(QStringLiteral("UnGroup All Adjusters")), &QAction::triggered, this,
            &tcMBSlideDragger::slot_ungroup_all);
    m_menu->addSeparator();
    auto* modes = new QActionGroup(m_menu);
    modes->setExclusive(true);
    m_prop_action = m_menu->addAction(QStringLiteral("Proportional Drag"));
    m_flat_action = m_menu->addAction(QStringLiteral("Flat Drag"));
    for (QAction* a : {m_prop_action, m_flat_action}) {
        a->setCheckable(true);
        modes->addAction(a);
    }
    // Matches the FLAT that m_drag_mode starts with.
    m_flat_action->setChecked(true);
    connect(m_prop_action, &QAction::triggered, this, &tcMBSlideDragger::slot_prop_drag);
    connect(m_flat_action, &QAction::triggered, this, &tcMBSlideDragger::slot_flat_drag);
}

tcMBSlideDragger::~tcMBSlideDragger() { delete m_menu; }

void tcMBSlideDragger::attach(tcGuiApGraph* graph) {
    // Band columns depend on the new graph's horizontal axis and plot size, so positions are
    // recomputed at once.
    tcGuiGraphDragger::attach(graph);
    relayout();
}

const tsGraphAxis* tcMBSlideDragger::axis() const { return m_graph ? &m_graph->left_axis() : nullptr; }

int tcMBSlideDragger::band_edge(int i) const {
    const int w = plot_size().width();
    if (i <= 0 || !m_graph) return 0;
    if (i >= BANDS) return w;
    // Crossover i-1 as a pixel clamped to the plot; e.g. crossovers at pixels 40, 100, 180 and 260
    // in a 300-pixel plot give edges 0, 40, 100, 180, 260 and 300.
    return std::min(std::max(m_graph->horizontal_axis().to_pixel(m_xfr[i - 1]), 0), w);
}

void tcMBSlideDragger::relayout() {
    const tsGraphAxis* a = axis();
    for (int i = 0; i < BANDS; ++i) {
        // The handle sits mid-column: edges 0 and 40 put band 0 at x = 20. Without an axis only x
        // moves.
        m_bands[i].x = (band_edge(i) + band_edge(i + 1)) / 2;
        if (a) m_bands[i].y = a->to_pixel(m_bands[i].value);
    }
}

void tcMBSlideDragger::set_band_value(int i, float value) {
    if (i < 0 || i >= BANDS) return;
    m_bands[i].value = value;
    // Model to view only: nothing is written to the owner here.
    if (const tsGraphAxis* a = axis()) m_bands[i].y = a->to_pixel(value);
}

void tcMBSlideDragger::set_crossovers(const float freqs[4]) {
    for (int i = 0; i < 4; ++i) m_xfr[i] = freqs[i];
    relayout();
}

void tcMBSlideDragger::set_ungrouped(int band, bool ungrouped) { m_bands[clamp_band(band)].ungrouped = ungrouped; }

int tcMBSlideDragger::band_at(int x) const {
    // An x exactly on an edge belongs to the band on its right; x left of the plot gives band 0,
    // and x past the last crossover gives band 4.
    for (int i = 0; i < BANDS - 1; ++i)
        if (x < band_edge(i + 1)) return i;
    return BANDS - 1;
}

int tcMBSlideDragger::nearest_band(int x) const {
    int best = 0;
    // Strict comparison, so on a tie the lower band wins.
    for (int i = 1; i < BANDS; ++i)
        if (std::abs(m_bands[i].x - x) < std::abs(m_bands[best].x - x)) best = i;
    return best;
}

void tcMBSlideDragger::snapshot() {
    // Drag and wheel measure from start_y, so this has to run before each new gesture.
    for (tsBand& b : m_bands) {
        b.start_x = b.x;
        b.start_y = b.y;
        b.start_value = b.value;
    }
}

bool tcMBSlideDragger::move_band(int i, int y) {
    const tsGraphAxis* a = axis();
    if (!a || !m_owner) return false;
    y = std::min(std::max(y, 0), plot_size().height());
    tsBand& b = m_bands[i];
    b.y = y;
    // Pixel row to axis value, then to the owner's nearest position and back, so the stored value
    // is one the parameter can take. An unchanged snapped value writes nothing, but b.y still
    // keeps the pointer's row.
    const int position = m_owner->position_of_value(a->to_value(y));
    const float value = static_cast<float>(m_owner->value_at_position(position));
    if (value == b.value) return false;
    b.value = value;
    m_owner->set_band_position(i, position);
    b.y = y; // the pointer keeps the handle while dragging
    return true;
}

int tcMBSlideDragger::drag(int, int dy) {
    if (!m_graph) return 0;
    const int h = plot_size().height();
    tsBand& cur = m_bands[m_current];
    // Limits the current band to the plot: start_y 20 with dy -50 gives d = -20.
    int d = std::min(std::max(cur.start_y + dy, 0), h) - cur.start_y;

    // The neighbours that follow, with their share of the displacement as
    // a fraction num / den.
    struct tsShare {
        int band, num, den;
    };
    std::vector<tsShare> shares;
    // An ungrouped current band moves alone.
    if (!cur.ungrouped) {
        for (int dir : {-1, 1}) {
            int n = 0;
            int k = m_current + dir;
            while (k >= 0 && k < BANDS && !m_bands[k].ungrouped) {
                ++n;
                k += dir;
            }
            // Only a run that ends at an ungrouped band, not at the plot's edge, tapers in
            // proportional mode.
            const bool stopped = k >= 0 && k < BANDS; // ends at an ungrouped band
            for (int step = 1; step <= n; ++step) {
                const int band = m_current + dir * step;
                // E.g. current band 1, bands 2 and 3 grouped, band 4 ungrouped: n = 2, so band 2
                // follows by 2/3 and band 3 by 1/3, while band 0, whose run reaches the edge,
                // follows fully.
                if (m_drag_mode == teDragMode::PROPORTIONAL && stopped)
                    shares.push_back({band, n + 1 - step, n + 1});
                else
                    shares.push_back({band, 1, 1});
            }
        }
    }
    auto share = [](const tsShare& s, int disp) {
        // Full shares skip rounding; 2/3 of -10 is -6.67, which rounds half up to -7.
        return s.num == s.den ? disp : round_half_up(static_cast<double>(s.num) * disp / s.den);
    };
    // A group stops as a whole when its first band reaches the edge of
    // the plot (the end of its parameter's range), so its shape holds.
    auto fits = [&](int disp) {
        for (const tsShare& s : shares) {
            const int y = m_bands[s.band].start_y + share(s, disp);
            if (y < 0 || y > h) return false;
        }
        return true;
    };
    while (d != 0 && !fits(d)) d += d > 0 ? -1 : 1;

    bool changed = move_band(m_current, cur.start_y + d);
    // The |= keeps moving the remaining followers after one has reported a change.
    for (const tsShare& s : shares) changed |= move_band(s.band, m_bands[s.band].start_y + share(s, d));
    return HANDLED | (changed ? CHANGED : 0);
}

// ---- pointer ----

int tcMBSlideDragger::on_press(int x, int y) {
    // Unlike hover, double click and right click, a press picks the nearest handle rather than the
    // column under x; the press point is recorded here because the base class only reads it.
    m_current = nearest_band(x);
    snapshot();
    m_pressed = true;
    m_press_x = x;
    m_press_y = y;
    return HANDLED;
}

int tcMBSlideDragger::on_hover(int x, int) {
    // While pressed the current band stays fixed, so hovering cannot switch the band being
    // dragged.
    if (m_pressed) return 0;
    const int band = band_at(x);
    if (band == m_current) return 0;
    m_current = band;
    return HANDLED;
}

int tcMBSlideDragger::on_double(int x, int) {
    tsBand& b = m_bands[band_at(x)];
    b.ungrouped = !b.ungrouped;
    return HANDLED;
}

int tcMBSlideDragger::on_right(int x, int) {
    // Selects the band under the pointer first, so the menu actions act on it.
    m_current = band_at(x);
    if (m_menu) m_menu->popup(QCursor::pos());
    return HANDLED;
}

int tcMBSlideDragger::on_wheel(int delta) {
    // Each notch is a gesture of its own: a fresh snapshot, then a delta of 3 gives dy -3, three
    // pixels up, with grouped bands following as in a drag.
    snapshot();
    return drag(0, -delta); // one pixel per notch, up raises
}

// ---- menu ----

void tcMBSlideDragger::run_bounds(int band, bool grouped, int& first, int& last) const {
    first = last = band;
    while (first > 0 && m_bands[first - 1].ungrouped != grouped) --first;
    while (last < BANDS - 1 && m_bands[last + 1].ungrouped != grouped) ++last;
}

void tcMBSlideDragger::slot_flatten() {
    const tsBand& cur = m_bands[m_current];
    // Gives the other bands of the current grouped run the current value and position; an
    // ungrouped current band leaves everything as it is.
    if (cur.ungrouped || !m_owner) return;
    int first = 0, last = 0;
    run_bounds(m_current, true, first, last);
    const int position = m_owner->position_of_value(cur.value);
    for (int i = first; i <= last; ++i) {
        if (i == m_current) continue;
        set_band_value(i, cur.value);
        m_owner->set_band_position(i, position);
    }
    repaint();
}

void tcMBSlideDragger::slot_group() {
    if (!m_bands[m_current].ungrouped) return;
    int first = 0, last = 0;
    // The run of ungrouped bands around the current one becomes a single group.
    run_bounds(m_current, false, first, last);
    for (int i = first; i <= last; ++i) m_bands[i].ungrouped = false;
    repaint();
}

void tcMBSlideDragger::slot_ungroup() {
    if (m_bands[m_current].ungrouped) return;
    int first = 0, last = 0;
    // The run of grouped bands around the current one becomes ungrouped, band by band.
    run_bounds(m_current, true, first, last);
    for (int i = first; i <= last; ++i) m_bands[i].ungrouped = true;
    repaint();
}

void tcMBSlideDragger::slot_group_all() {
    for (tsBand& b : m_bands) b.ungrouped = false;
    repaint();
}

void tcMBSlideDragger::slot_ungroup_all() {
    for (tsBand& b : m_bands) b.ungrouped = true;
    repaint();
}

void tcMBSlideDragger::slot_prop_drag() {
    m_drag_mode = teDragMode::PROPORTIONAL;
    // Checking again keeps the menu in step when the slot is called from code rather than from the
    // menu.
    m_prop_action->setChecked(true);
    repaint();
}

void tcMBSlideDragger::slot_flat_drag() {
    m_drag_mode = teDragMode::FLAT;
    m_flat_action->setChecked(true);
    repaint();
}

// ---- painting ----

void tcMBSlideDragger::paint_back(QPainter& painter, const QRect& plot) {
    const tsGraphAxis* a = axis();
    if (!a) return;
    // Recomputed on every paint so handles follow changes of the axis and the plot.
    relayout();
    // Each band's column is filled from the axis' rest line (0 when the
    // axis spans it, else its bottom) to the band's value.
    const int rest = (a->min < 0.0 && a->max > 0.0) ? a->to_pixel(0.0) : plot.height();
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (int i = 0; i < BANDS; ++i) {
        // The three-pixel insets leave a gap between neighbouring columns.
        const int left = band_edge(i) + 3, right = band_edge(i + 1) - 3;
        const int y = m_bands[i].y;
        QColor fill = i == m_current ? QColor(255, 255, 0, 40) : QColor(0, 128, 255, 40);
        // min and max order the corners, so the fill works whether the value lies above or below
        // the rest line.
        painter.fillRect(QRect(QPoint(plot.left() + left, plot.top() + std::min(y, rest)),
                               QPoint(plot.left() + right, plot.top() + std::max(y, rest))),
                         fill);
        painter.setPen(QPen(i == m_current ? QColor(255, 255, 0) : QColor(0, 128, 255), 2));
        painter.drawLine(plot.left() + left, plot.top() + y, plot.left() + right, plot.top() + y);
    }
}

void tcMBSlideDragger::paint_handles(QPainter& painter, const QRect& plot) {
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (int i = 0; i < BANDS; ++i) {
        const tsBand& b = m_bands[i];
        const QPoint c(plot.left() + b.x, plot.top() + b.y);
        painter.setPen(Qt::NoPen);
        painter.setBrush(i == m_current ? QColor(255, 255, 0) : QColor(0, 128, 255));
        // A 7 by 7 circle centred on the handle.
        painter.drawEllipse(QRect(c.x() - 3, c.y() - 3, 7, 7));
        if (b.ungrouped) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(QColor(255, 0, 0), 1));
            // The red square marks an ungrouped band.
            painter.drawRect(QRect(c.x() - 5, c.y() - 5, 10, 10));
        }
    }
    // Resets the brush so later drawing with this painter is not filled.
    painter.setBrush(Qt::NoBrush);
}
