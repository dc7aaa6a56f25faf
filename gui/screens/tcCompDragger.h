// tcCompDragger: band sliders with the band meters drawn behind them: up
// to three gain-reduction traces fed from the meter frames, each five band
// values spread across the plot and blended at the crossovers with a
// raised-cosine ramp. The compressor screen shows the leveller, the
// compressor and the combined gain control as the user chooses
// ("show_agc", "show_cmp", "show_cgc"); the limiter screen shows its
// limiter's gain reduction.
#pragma once

#include "screens/tcMBSlideDragger.h"

#include <QPainterPath>

#include <cstdint>
#include <vector>

class tcCompDragger : public tcMBSlideDragger {
    Q_OBJECT
public:
    enum { TRACES = 3, HISTORY = 500 };
    enum { TRACE_AGC = 0, TRACE_CMP = 1, TRACE_CGC = 2 };

    explicit tcCompDragger(tcControlGroup* owner);

    // Five gain-reduction bytes per trace (byte n stands for n x -0.25 dB).
    void set_band_meters(int trace, const uint8_t bytes[5]);
    void clear_meters();
    void set_trace_shown(int trace, bool shown);
    // The menu entry of a trace: its text, or none (the trace is then not
    // offered).
    void set_trace_entry(int trace, const QString& text);
    bool trace_shown(int trace) const { return trace >= 0 && trace < TRACES && m_show[trace]; }
    // The gain reduction axis the traces are drawn on (0 at the top).
    void set_gr_axis(const tsGraphAxis& axis) {
        m_gr_axis = axis;
        for (QRect& plot : m_outline_plot) plot = QRect();
    }
    const tsGraphAxis& gr_axis() const { return m_gr_axis; }
    // The colour trace t is drawn in.
    static QColor trace_colour(int trace);
    // Shows the mute flag of a band (the "AGC Mix" kind).
    void set_muted(int band, bool muted);
    void set_show_mute(bool on) { m_show_mute = on; }

    // Pixel row of a gain-reduction byte on the trace axis.
    int row_of(uint8_t byte) const { return m_rows[byte]; }
    // A trace: the gain reduction (dB, 0 or negative) per column after
    // blending at the crossovers, at most HISTORY columns over the plot.
    const std::vector<float>& trace(int t) const { return m_trace[t < 0 ? 0 : (t >= TRACES ? TRACES - 1 : t)]; }
    // The trace's value under plot column x.
    float trace_at(int t, int x) const;

    void paint_meters(QPainter& painter, const QRect& plot) override;

protected:
    void paint_overlay(QPainter& painter, const QRect& plot) override;

private:
    void build_rows();
    // Where trace t lies on the plot (skin pixels), pen included; empty
    // when it has not been drawn on this plot yet.
    QRect trace_box(int t) const;
    void blend(int t);
    // Places the trace's n columns (n follows from w) over a plot w pixels
    // wide (see blend).
    void place_columns(int w, int n);

    tsGraphAxis m_gr_axis;
    int m_rows[256] = {};
    int m_rows_height = -1;
    uint8_t m_bytes[TRACES][5] = {};
    std::vector<float> m_trace[TRACES];
    bool m_show[TRACES] = {true, true, false};
    bool m_muted[5] = {};
    bool m_show_mute = false;
    QAction* m_trace_items[TRACES] = {};
    // Each trace's outline as the pen strokes it and the plot it was made
    // for (none: made again at the next paint), kept until the trace or the
    // plot changes: a tick may paint the trace in more than one area.
    QPainterPath m_outline[TRACES];
    QRect m_outline_plot[TRACES];
    // Where each trace column falls: its band, or the crossover it is
    // blended across (edge > 0) and the ramp's weight of the right band.
    struct tsColumn {
        int band = 0;
        int edge = 0;
        double ramp = 0.0;
    };
    std::vector<tsColumn> m_columns;
    int m_columns_width = -1;
    int m_columns_edges[BANDS + 1] = {};
};
