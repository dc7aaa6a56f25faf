// tcGuiMeter: bar meters for levels, gain reduction and modulation. The
// bar and overload pictures hold three pairs of sections (lit, unlit), one
// pair per scale family; a per-style table turns a level index (0..255)
// into the lit length. Only the changed part of a bar is repainted.
#pragma once

#include "skin/tcGuiObject.h"

#include <vector>

enum teMeterStyle { VU30 = 0, VU40, VU60, VUFS30, VUFS40, VUFS60, GR15, GR20, GR30, MOD150, VU30D4, METER_STYLES };

class tcGuiMeter : public tcGuiObject {
public:
    tcGuiMeter(tcBench* owner, const std::string& name);

    // Channel maximum for meters created afterwards (process-wide, 2 by default).
    static void set_max_chans(int count);
    static int max_chans();
    // Style of a skin keyword, -1 for other texts.
    static int style_of(const char* text);
    // The 11 tick labels of a style, full end first.
    static const char* tick_label(int style, int tick);

    void finish_load() override;
    void paint(QPainter& painter) override;
    bool accepts_left() const override { return m_clickable; }
    bool on_left_press(int x, int y) override;
    void on_left_release(int x, int y) override;
    bool skin_attr(int attr, const char* value) override;
    void inherit_from(const tcGuiObject& source) override;

    // Starts / applies a <barpos> element.
    void begin_barpos();
    void end_barpos();

    int style() const { return m_cfg.style; }
    void set_scale(int style);
    // A meter's range mode is its scale style (VUFS30, VUFS60, ...).
    void set_mode_flag(int flag) override;
    bool clip() const { return m_cfg.clip; }
    bool vertical() const { return m_cfg.vertical; }
    bool ticks() const { return m_cfg.ticks; }
    int channels() const { return m_cfg.channels; }
    QPoint bar_pos(int ch) const { return m_cfg.bars[static_cast<size_t>(ch)]; }
    QPoint ovr_pos(int ch) const { return m_cfg.ovrs[static_cast<size_t>(ch)]; }
    int bar_length() const { return m_bar_len; }
    // Lit length of a level index on the current scale (negative: none).
    int lit_length(int level) const { return m_table[static_cast<size_t>(level & 0xFF)]; }
    int tick_position(int tick) const { return m_ticks[tick]; }
    // One byte per channel; repaints the changed bars only. Returns
    // whether anything changed.
    bool set_levels(const unsigned char* levels, const unsigned char* on, const unsigned char* overload);
    // Peak marker index per channel (255: none); repaints the changed bars.
    bool set_peaks(const unsigned char* peaks);
    // The level and peak indexes a channel shows (the rest pair after a clear).
    int level(int ch) const { return ch >= 0 && ch < m_cfg.channels ? m_level[static_cast<size_t>(ch)] : 0; }
    int peak(int ch) const { return ch >= 0 && ch < m_cfg.channels ? m_peak[static_cast<size_t>(ch)] : 0; }
    // Gain-reduction scales draw their peak marker only with this flag.
    void set_gr_peak(bool on);
    void set_clickable(bool clickable) { m_clickable = clickable; }
    void set_click_callback(tfGuiCallback cb) { m_click = std::move(cb); }
    // The area the last level change asked to repaint (empty: none).
    const QRect& last_repaint() const { return m_last_repaint; }

private:
    bool is_gr() const;
    QRect bar_rect(int ch) const;
    QRect ovr_rect(int ch) const;
    int reach(int level) const;
    QRect bar_span(int ch, int lo, int hi) const;
    QRect peak_span(int ch, int peak) const;
    void repaint_parts(const std::vector<QRect>& parts);
    void build_tables();

    struct tsMeterSkin {
        int style = VU30;
        bool clip = false, vertical = true, ticks = true;
        int channels = 2;
        int capacity = 2;
        std::vector<QPoint> bars, ovrs;
        tcGuiImage* bg = nullptr;
        tcGuiImage* bar = nullptr;
        tcGuiImage* ovr = nullptr;
        bool text_shown = false;
        int text_dx = 0, text_dy = 0;
    };
    tsMeterSkin m_cfg;
    struct tsBarpos {
        int ch = -1, x = 0, y = 0, ovrx = 0, ovry = 0;
        bool x_set = false, y_set = false, ox_set = false, oy_set = false;
    };
    tsBarpos m_barpos;
    std::vector<unsigned char> m_level, m_on, m_overload, m_peak;
    bool m_gr_peak = false;
    bool m_clickable = false;
    bool m_pressed = false;
    int m_peak_width = 5;
    QRect m_last_repaint;
    tfGuiCallback m_click = nullptr;
    int m_bar_len = 200, m_bar_thick = 8, m_ovr_len = 4, m_ovr_thick = 8;
    int m_table[256] = {};
    int m_ticks[11] = {};
    // Where the scale labels were last laid out (measured again when the
    // scale, its font or its place changed), so a tick that repaints only
    // the bars lays none of them out.
    struct tsLabelReach {
        QFont font;
        int style = -1;
        QRect boxes[11];
        QRect reach[11];
    };
    tsLabelReach m_label_reach;
};
