#include "screens/tcCompDragger.h"

#include <QAction>
#include <QMenu>
#include <QPainter>
#include <QPainterPathStroker>

#include <algorithm>
#include <cmath>

namespace {
const QColor TRACE_COLOURS[tcCompDragger::TRACES] = {QColor(255, 0, 0), QColor(230, 88, 32), QColor(255, 255, 128)};
const QColor LABEL_CURRENT(255, 255, 128);
const QColor LABEL_OTHER(192, 192, 192);
constexpr double PI = 3.14159265358979323846;

// The outline a pen `width` wide with square caps and bevel joins strokes
// along `line` (points in order, no two alike), filled with the winding
// rule: each side runs along its segments' offsets; where a side lies on the
// outside of a bend it is cut straight across (the bevel), on the inside it
// turns through the point itself, and the ends reach half the width past
// the first and last point. The toolkit's stroker draws the same outline
// but measures the angle of every join on the way, which costs several
// times as much on a trace of short segments.
QPainterPath polyline_outline(const QPolygonF& line, qreal width) {
    const int n = line.size();
    if (n < 2) {
        QPainterPath dot;
        dot.addPolygon(line);
        return QPainterPathStroker(QPen(Qt::black, width)).createStroke(dot);
    }
    const qreal hw = width / 2.0;
    // Each segment's direction, half the width long; its normal is the
    // direction turned a quarter.
    std::vector<QPointF> dir(static_cast<size_t>(n - 1));
    for (int i = 0; i + 1 < n; ++i) {
        const QPointF d = line[i + 1] - line[i];
        dir[static_cast<size_t>(i)] = d / std::sqrt(d.x() * d.x() + d.y() * d.y()) * hw;
    }
    auto normal = [&](size_t k) { return QPointF(dir[k].y(), -dir[k].x()); };
    // Positive: the line bends so that the normal's side is the outside.
    auto bend = [&](int i) { // at point i, between segments i - 1 and i
        const QPointF& a = dir[static_cast<size_t>(i - 1)];
        const QPointF& b = dir[static_cast<size_t>(i)];
        return a.x() * b.y() - a.y() * b.x();
    };
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    path.moveTo(line[0] + normal(0) - dir[0]);
    for (int i = 0; i + 1 < n; ++i) {
        const size_t k = static_cast<size_t>(i);
        if (i > 0) {
            const qreal b = bend(i);
            if (b < 0) path.lineTo(line[i]);
            if (b != 0) path.lineTo(line[i] + normal(k));
        }
        path.lineTo(line[i + 1] + normal(k) + (i + 2 == n ? dir[k] : QPointF()));
    }
    for (int i = n - 2; i >= 0; --i) {
        const size_t k = static_cast<size_t>(i);
        if (i + 2 < n) {
            const qreal b = bend(i + 1);
            if (b > 0) path.lineTo(line[i + 1]);
            if (b != 0) path.lineTo(line[i + 1] - normal(k));
        } else {
            path.lineTo(line[i + 1] - normal(k) + dir[k]);
        }
        path.lineTo(line[i] - normal(k) - (i == 0 ? dir[k] : QPointF()));
    }
    path.closeSubpath();
    return path;
}
} // namespace

tcCompDragger::tcCompDragger(tcControlGroup* owner) : tcMBSlideDragger(owner) {
    m_gr_axis.kind = tsGraphAxis::VERTICAL;
    m_gr_axis.min = -30.0;
    m_gr_axis.max = 0.0;
    // The traces drawn behind the bands, at hand in the graph's menu.
    static const char* const names[TRACES] = {"Show Leveller Reduction", "Show Compressor Reduction",
                                              "Show Combined Reduction"};
    m_menu->addSeparator();
    for (int t = 0; t < TRACES; ++t) {
        m_trace_items[t] = m_menu->addAction(QString::fromLatin1(names[t]));
        m_trace_items[t]->setCheckable(true);
        m_trace_items[t]->setChecked(m_show[t]);
        connect(m_trace_items[t], &QAction::toggled, this, [this, t](bool on) { set_trace_shown(t, on); });
    }
}

QColor tcCompDragger::trace_colour(int trace) {
    return TRACE_COLOURS[trace < 0 ? 0 : (trace >= TRACES ? TRACES - 1 : trace)];
}

void tcCompDragger::build_rows() {
    const int h = plot_size().height();
    if (h == m_rows_height) return;
    m_rows_height = h;
    m_gr_axis.length = h;
    for (int n = 0; n < 256; ++n) m_rows[n] = std::min(m_gr_axis.to_pixel(n * -0.25), h + 2);
}

void tcCompDragger::set_band_meters(int t, const uint8_t bytes[5]) {
    if (t < 0 || t >= TRACES || !bytes) return;
    if (std::equal(bytes, bytes + 5, m_bytes[t]) && !m_trace[t].empty()) return;
    const QRect was = trace_box(t);
    std::copy(bytes, bytes + 5, m_bytes[t]);
    blend(t);
    // The band between the trace's lowest and highest rows, before and
    // after: the rest of the plot shows what it showed.
    if (m_show[t] && graph()) graph()->meters_changed(was.isEmpty() ? graph()->plot_rect() : was | trace_box(t));
}

QRect tcCompDragger::trace_box(int t) const {
    const std::vector<float>& trace = m_trace[t];
    if (trace.empty() || !graph() || m_rows_height != plot_size().height()) return QRect();
    // The axis is monotonic: the trace's lowest and highest values land on
    // its outermost rows.
    const auto [low, high] = std::minmax_element(trace.begin(), trace.end());
    const int a = m_gr_axis.to_pixel(*low), b = m_gr_axis.to_pixel(*high);
    const int top = std::min(a, b), bottom = std::max(a, b);
    // Two pixels more each way for the anti-aliased pen (1.5 wide).
    const QRect plot = graph()->plot_rect();
    return QRect(plot.left(), plot.top() + top - 2, plot.width(), bottom - top + 5);
}

void tcCompDragger::set_trace_entry(int t, const QString& text) {
    if (t < 0 || t >= TRACES || !m_trace_items[t]) return;
    m_trace_items[t]->setText(text);
    m_trace_items[t]->setVisible(!text.isEmpty());
}

void tcCompDragger::clear_meters() {
    for (int t = 0; t < TRACES; ++t) {
        std::fill(m_bytes[t], m_bytes[t] + 5, 0);
        m_trace[t].clear();
    }
    if (graph()) graph()->meters_changed();
}

void tcCompDragger::set_trace_shown(int t, bool shown) {
    if (t < 0 || t >= TRACES) return;
    m_show[t] = shown;
    if (m_trace_items[t] && m_trace_items[t]->isChecked() != shown) m_trace_items[t]->setChecked(shown);
    if (graph()) graph()->meters_changed();
}

void tcCompDragger::set_muted(int band, bool muted) {
    if (band >= 0 && band < BANDS) m_muted[band] = muted;
}

// Each band's value holds across its column; around a crossover the two
// neighbours are blended over 2m plot pixels (m = plot width / 32) with
// 0.5 - 0.5 cos(pi i / 2m). The trace keeps at most HISTORY columns spread
// over the plot. Where each column falls (its band, the crossover it
// blends across and the ramp there) depends only on the plot width and the
// band edges, so it is worked out again only when one of those changes,
// not for every meter record.
void tcCompDragger::blend(int t) {
    const int w = plot_size().width();
    const int n = std::min(w, static_cast<int>(HISTORY));
    std::vector<float>& out = m_trace[t];
    m_outline_plot[t] = QRect();
    if (n <= 0) {
        out.clear();
        return;
    }
    place_columns(w, n);
    out.resize(static_cast<size_t>(n));
    const uint8_t* bytes = m_bytes[t];
    for (size_t c = 0; c < m_columns.size(); ++c) {
        const tsColumn& col = m_columns[c];
        if (col.edge == 0) {
            out[c] = bytes[col.band] * -0.25f;
        } else {
            const float left = bytes[col.edge - 1] * -0.25f, right = bytes[col.edge] * -0.25f;
            out[c] = static_cast<float>(left * (1.0 - col.ramp) + right * col.ramp);
        }
    }
}

void tcCompDragger::place_columns(int w, int n) {
    int edges[BANDS + 1];
    for (int edge = 0; edge <= BANDS; ++edge) edges[edge] = band_edge(edge);
    if (w == m_columns_width && std::equal(edges, edges + BANDS + 1, m_columns_edges)) return;
    m_columns_width = w;
    std::copy(edges, edges + BANDS + 1, m_columns_edges);
    const int m = std::max(w / 32, 1);
    m_columns.assign(static_cast<size_t>(n), tsColumn());
    for (int c = 0; c < n; ++c) {
        tsColumn& col = m_columns[static_cast<size_t>(c)];
        const int x = static_cast<int>(static_cast<long long>(c) * w / n);
        while (col.band < BANDS - 1 && x >= edges[col.band + 1]) ++col.band;
        // Where two ramps overlap (bands narrower than a ramp), the
        // crossover further right decides.
        for (int edge = 1; edge < BANDS; ++edge) {
            const int e = edges[edge];
            if (x < e - m || x >= e + m) continue;
            col.edge = edge;
            col.ramp = 0.5 - 0.5 * std::cos(PI * (x - (e - m)) / (2.0 * m));
        }
    }
}

float tcCompDragger::trace_at(int t, int x) const {
    const std::vector<float>& tr = trace(t);
    const int w = plot_size().width();
    if (tr.empty() || w <= 0) return 0.0f;
    const long long c = static_cast<long long>(std::min(std::max(x, 0), w - 1)) * static_cast<long long>(tr.size()) / w;
    return tr[static_cast<size_t>(c)];
}

// The traces change with every meter record: they are drawn beneath the
// bands' kept drawing rather than into it.
void tcCompDragger::paint_meters(QPainter& painter, const QRect& plot) {
    if (!active()) return;
    build_rows();
    painter.setRenderHint(QPainter::Antialiasing, true);
    for (int t = 0; t < TRACES; ++t) {
        if (!m_show[t] || m_trace[t].empty()) continue;
        if (static_cast<int>(m_trace[t].size()) != std::min(plot.width(), static_cast<int>(HISTORY))) blend(t);
        if (m_trace[t].empty()) continue;
        if (m_outline_plot[t] != plot) {
            // A trace is flat across most of each band: the points inside a
            // flat stretch lie on the line between its ends and are left
            // out, which spares the stroker most of its work and draws the
            // same line.
            QPolygonF line;
            const size_t n = m_trace[t].size();
            const double step = static_cast<double>(plot.width()) / static_cast<double>(n);
            std::vector<int> rows(n);
            for (size_t x = 0; x < n; ++x) rows[x] = m_gr_axis.to_pixel(m_trace[t][x]);
            for (size_t x = 0; x < n; ++x) {
                const bool inside_flat = x > 0 && x + 1 < n && rows[x - 1] == rows[x] && rows[x + 1] == rows[x];
                if (!inside_flat) line << QPointF(plot.left() + x * step, plot.top() + rows[x]);
            }
            m_outline[t] = polyline_outline(line, 1.5);
            m_outline_plot[t] = plot;
        }
        painter.fillPath(m_outline[t], TRACE_COLOURS[t]);
    }
}

// Band labels under the handles; muted bands (AGC Mix) say so.
void tcCompDragger::paint_overlay(QPainter& painter, const QRect& plot) {
    QFont f = painter.font();
    f.setPixelSize(11);
    painter.setFont(f);
    for (int i = 0; i < BANDS; ++i) {
        painter.setPen(i == m_current ? LABEL_CURRENT : LABEL_OTHER);
        QString text = QStringLiteral("Band %1").arg(i + 1);
        if (m_show_mute && m_muted[i]) text += QStringLiteral(" (mute)");
        const QRect r(plot.left() + band_edge(i), plot.bottom() - 16, band_edge(i + 1) - band_edge(i), 14);
        painter.drawText(r, Qt::AlignCenter, text);
    }
}
