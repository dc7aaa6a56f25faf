/*
 * Draws a multi-channel level meter from skin pictures: each channel has a bar and an optional
 * clip lamp at skin-given offsets, and the program feeds levels, on flags, overloads and peaks as
 * byte arrays with one entry per channel. Skin attributes fill the config, and a barpos block
 * (begin_barpos, its attributes, end_barpos) places one channel. finish_load sizes the meter and
 * builds the tables that turn a byte level into a lit length for the chosen scale. set_levels and
 * set_peaks compare against the stored bytes and ask the bench to repaint only the pixels that
 * changed, while paint draws everything from the stored state.
 */
#include "skin/tcGuiMeter.h"

#include "skin/tcBench.h"
#include "skin/tcGuiImage.h"
#include "skin/tcSkinValue.h"
#include "skin/tsSkinAttr.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
// Read when a meter is constructed, so it must be set before meters are made; later changes do not
// resize existing meters.
int g_max_chans = 2;

// Scale name as written in the skin, span divided into the bar length, the first of two picture
// sections (lit at pair, unlit at pair + 1), and a label per tick 0..10 where an empty text draws
// no label.
struct tsScale {
    const char* name;
    int span;
    int pair; // first section of the picture pair
    const char* labels[11];
};

// Indexed by style number; paint and the tables read k_scales[m_cfg.style] and compare the index
// with MOD150 and the GR styles, so the row order has to follow those style constants.
const tsScale k_scales[METER_STYLES] = {
    {"VU30", 30, 0, {"+20", "+17", "+14", "+11", "+8", "+5", "+2", "-1", "-4", "-7", "-10"}},
    {"VU40", 40, 0, {"+20", "+16", "+12", "+8", "+4", "0", "-4", "-8", "-12", "-16", "-40"}},
    {"VU60", 60, 2, {"+20", "+14", "+8", "+2", "-4", "-10", "-16", "-22", "-28", "-34", "-40"}},
    {"VUFS30", 30, 0, {"0", "-3", "-6", "-9", "-12", "-15", "-18", "-21", "-24", "-27", "-30"}},
    {"VUFS40", 40, 0, {"0", "-4", "-8", "-12", "-16", "-20", "-24", "-28", "-32", "-36", "-40"}},
    {"VUFS60", 60, 2, {"0", "-6", "-12", "-18", "-24", "-30", "-36", "-42", "-48", "-54", "-60"}},
    {"GR15", 15, 4, {"0", "", "-3", "", "-6", "", "-9", "", "-12", "", "-15"}},
    {"GR20", 20, 4, {"0", "-2", "-4", "-6", "-8", "-10", "-12", "-14", "-16", "-18", "-20"}},
    {"GR30", 30, 4, {"0", "-3", "-6", "-9", "-12", "-15", "-18", "-21", "-24", "-27", "-30"}},
    {"MOD150", 150, 0, {"150", "135", "120", "105", "90", "75", "60", "45", "30", "15", "0"}},
    {"VU30D4", 30, 0, {"6", "", "4.5", "", "3", "", "1.5", "", "0", "", ""}},
};

// Rounds halves upward rather than away from zero: -0.5 gives 0.
int round_half_up(double v) { return static_cast<int>(std::floor(v + 0.5)); }
} // namespace

// A count of zero or less becomes 1.
void tcGuiMeter::set_max_chans(int count) { g_max_chans = count > 0 ? count : 1; }
int tcGuiMeter::max_chans() { return g_max_chans; }

int tcGuiMeter::style_of(const char* text) {
    for (int i = 0; i < METER_STYLES; ++i)
        if (text && std::strcmp(text, k_scales[i].name) == 0) return i;
    return -1;
}

const char* tcGuiMeter::tick_label(int style, int tick) {
    if (style < 0 || style >= METER_STYLES || tick < 0 || tick > 10) return "";
    return k_scales[style].labels[tick];
}

// 15 by 250 is only the size until finish_load. Default bar and lamp positions step 10 pixels to
// the right per channel.
tcGuiMeter::tcGuiMeter(tcBench* owner, const std::string& name) : tcGuiObject(owner, GUI_KIND_METER, name) {
    m_width = 15;
    m_height = 250;
    m_cfg.capacity = m_cfg.channels = g_max_chans;
    for (int ch = 0; ch < m_cfg.capacity; ++ch) {
        m_cfg.bars.emplace_back(10 * ch, 0);
        m_cfg.ovrs.emplace_back(10 * ch, 0);
    }
    const size_t n = static_cast<size_t>(m_cfg.capacity);
    m_level.assign(n, 0);
    m_on.assign(n, 0);
    m_overload.assign(n, 0);
    m_peak.assign(n, 0);
    update_bounds();
}

bool tcGuiMeter::skin_attr(int attr, const char* value) {
    switch (attr) {
    case SA_METER_STYLE: {
        const int s = style_of(value);
        // An unknown style name keeps the current style.
        if (s >= 0) m_cfg.style = s;
        return true;
    }
    case SA_METER_CLIP: m_cfg.clip = skin_value::to_int(value) != 0; return true;
    case SA_METER_VERTICAL: m_cfg.vertical = skin_value::to_int(value) != 0; return true;
    case SA_METER_TICKS: m_cfg.ticks = skin_value::to_int(value) != 0; return true;
    case SA_METER_CHANNELS: {
        int count = skin_value::to_int(value);
        // A count above the capacity fixed at construction is cut to it with a printed error; a
        // negative count becomes 0.
        if (count > m_cfg.capacity) {
            m_owner->print("ERROR: Maximimum meter channels exceeded, use tcGuiMeter::set_max_chans()");
            count = m_cfg.capacity;
        }
        m_cfg.channels = count < 0 ? 0 : count;
        return true;
    }
    case SA_BMP_BG: m_cfg.bg = image(value); return true;
    case SA_BMP_BAR: m_cfg.bar = image(value); return true;
    case SA_BMP_OVR: m_cfg.ovr = image(value); return true;
    case SA_TEXT_OFS_X:
        // Setting either text offset also turns the scale labels on.
        m_cfg.text_dx = offset(value);
        m_cfg.text_shown = true;
        return true;
    case SA_TEXT_OFS_Y:
        m_cfg.text_dy = offset(value);
        m_cfg.text_shown = true;
        return true;
    case SA_TEXT_COLOR: m_cfg.text_shown = true; return tcGuiObject::skin_attr(attr, value);
    // Barpos attributes are only staged here; end_barpos applies them to the channel.
    case SA_BARPOS_CH: m_barpos.ch = skin_value::to_int(value); return true;
    case SA_BARPOS_X:
        m_barpos.x = offset(value);
        m_barpos.x_set = true;
        return true;
    case SA_BARPOS_Y:
        m_barpos.y = offset(value);
        m_barpos.y_set = true;
        return true;
    case SA_BARPOS_OVRX:
        m_barpos.ovrx = offset(value);
        m_barpos.ox_set = true;
        return true;
    case SA_BARPOS_OVRY:
        m_barpos.ovry = offset(value);
        m_barpos.oy_set = true;
        return true;
    default: return tcGuiObject::skin_attr(attr, value);
    }
}

void tcGuiMeter::inherit_from(const tcGuiObject& source) {
    tcGuiObject::inherit_from(source);
    if (source.kind() != kind()) return;
    const tsMeterSkin& other = static_cast<const tcGuiMeter&>(source).m_cfg;
    // Keep this meter's own channel arrays; copy the positions that fit.
    const int capacity = m_cfg.capacity;
    std::vector<QPoint> bars = m_cfg.bars, ovrs = m_cfg.ovrs;
    m_cfg = other;
    for (int ch = 0; ch < capacity && ch < other.capacity; ++ch) {
        bars[static_cast<size_t>(ch)] = other.bars[static_cast<size_t>(ch)];
        ovrs[static_cast<size_t>(ch)] = other.ovrs[static_cast<size_t>(ch)];
    }
    m_cfg.capacity = capacity;
    m_cfg.channels = std::min(m_cfg.channels, capacity);
    m_cfg.bars = bars;
    m_cfg.ovrs = ovrs;
}

void tcGuiMeter::begin_barpos() { m_barpos = tsBarpos(); }

// The channel is checked against the current channel count, so a CHANNELS attribute that lowers it
// must not exclude the channel being placed. Coordinates the block did not set keep their old
// values.
void tcGuiMeter::end_barpos() {
    const int ch = m_barpos.ch;
    if (ch >= 0 && ch < m_cfg.channels) {
        QPoint& bar = m_cfg.bars[static_cast<size_t>(ch)];
        QPoint& ovr = m_cfg.ovrs[static_cast<size_t>(ch)];
        if (m_barpos.x_set) bar.setX(m_barpos.x);
        if (m_barpos.y_set) bar.setY(m_barpos.y);
        if (m_barpos.ox_set) ovr.setX(m_barpos.ovrx);
        if (m_barpos.oy_set) ovr.setY(m_barpos.ovry);
    }
    m_barpos = tsBarpos();
}

void tcGuiMeter::finish_load() {
    if (m_cfg.bar) {
        // Six sections are expected because the scale pairs start at sections 0, 2 and 4.
        if (m_cfg.bar->sections() != 6) m_owner->print("WARNING: Meter bar image does not have 6 sections.");
        const int w = m_cfg.bar->section_width(), h = m_cfg.bar->section_height();
        // Length runs along the direction the bar grows and thickness across it.
        m_bar_len = m_cfg.vertical ? h : w;
        m_bar_thick = m_cfg.vertical ? w : h;
    }
    if (m_cfg.ovr) {
        if (m_cfg.ovr->sections() != 6) m_owner->print("WARNING: Meter ovr image does not have 6 sections.");
        const int w = m_cfg.ovr->section_width(), h = m_cfg.ovr->section_height();
        m_ovr_len = m_cfg.vertical ? h : w;
        m_ovr_thick = m_cfg.vertical ? w : h;
    }
    if (m_cfg.bg) {
        // A background picture sets the size; without one, the last channel's bar position plus
        // its extent does, plus one pixel.
        m_width = m_cfg.bg->picture_width();
        m_height = m_cfg.bg->picture_height();
    } else if (m_cfg.channels > 0) {
        const QPoint last = m_cfg.bars[static_cast<size_t>(m_cfg.channels - 1)];
        m_width = last.x() + (m_cfg.vertical ? m_bar_thick : m_bar_len) + 1;
        m_height = last.y() + (m_cfg.vertical ? m_bar_len : m_bar_thick) + 1;
    }
    // Every bar and clip lamp lies inside, wherever the skin put it: a tick
    // may repaint a lamp alone, and only what meets the meter paints it.
    for (int ch = 0; ch < m_cfg.channels; ++ch) {
        QRect reach = bar_rect(ch);
        if (m_cfg.clip && m_cfg.ovr) reach |= ovr_rect(ch);
        reach.translate(-m_x, -m_y);
        m_width = std::max(m_width, reach.right() + 1);
        m_height = std::max(m_height, reach.bottom() + 1);
    }
    // Tables need the bar length worked out above, so they are built before the base finish_load.
    build_tables();
    tcGuiObject::finish_load();
}

void tcGuiMeter::build_tables() {
    const int len = m_bar_len;
    for (int k = 0; k <= 10; ++k)
        m_ticks[k] = m_cfg.vertical ? round_half_up(k / 10.0 * (len - 1)) : len - round_half_up(k / 10.0 * (len - 1));
    const tsScale& scale = k_scales[m_cfg.style];
    for (int i = 0; i < 256; ++i) {
        if (m_cfg.style == MOD150) {
            // Example with bar length 101: level 127 gives 100 on the scale of 150, and 100 / 150
            // * 100 rounds to 67.
            const double v = i * 100.0 / 127.0;
            m_table[i] = std::clamp(round_half_up(v / 150.0 * (len - 1)), 0, std::max(len - 1, 0));
        } else {
            // Each level step below 255 is a quarter of a scale unit. Example with span 30 and
            // length 101: level 255 gives 101, level 135 gives 101 - 100 = 1, and lower levels go
            // negative, which reach() reads as unlit.
            const double a = (255 - i) / 4.0;
            m_table[i] = len - round_half_up(a / scale.span * (len - 1));
        }
    }
}

void tcGuiMeter::set_scale(int style) {
    // An out-of-range or unchanged style is ignored, so the tables are rebuilt only on a real
    // change.
    if (style < 0 || style >= METER_STYLES || style == m_cfg.style) return;
    m_cfg.style = style;
    build_tables();
    request_repaint();
}

void tcGuiMeter::set_mode_flag(int flag) {
    tcGuiObject::set_mode_flag(flag);
    // The mode flag doubles as a style number.
    set_scale(flag);
}

QRect tcGuiMeter::bar_rect(int ch) const {
    const QPoint p = m_cfg.bars[static_cast<size_t>(ch)];
    // Rectangles are in bench coordinates: the skin offset is added to the meter's corner.
    return m_cfg.vertical ? QRect(m_x + p.x(), m_y + p.y(), m_bar_thick, m_bar_len)
                          : QRect(m_x + p.x(), m_y + p.y(), m_bar_len, m_bar_thick);
}

QRect tcGuiMeter::ovr_rect(int ch) const {
    const QPoint p = m_cfg.ovrs[static_cast<size_t>(ch)];
    return m_cfg.vertical ? QRect(m_x + p.x(), m_y + p.y(), m_ovr_thick, m_ovr_len)
                          : QRect(m_x + p.x(), m_y + p.y(), m_ovr_len, m_ovr_thick);
}

// How far a level reaches along its bar, from the end the bar grows from:
// the bottom (or left) for levels, the top (or right) for gain reduction.
int tcGuiMeter::reach(int level) const {
    // Only the low byte of the level indexes the 256-entry table; negative entries count as 0 and
    // entries above the length as full. Gain-reduction styles take the complement.
    const int t = m_table[level & 0xFF];
    const int lit = t < 0 ? 0 : std::min(t, m_bar_len);
    return is_gr() ? m_bar_len - lit : lit;
}

// The part of a bar between lengths lo and hi, counted from the end it
// grows from; empty when hi <= lo.
QRect tcGuiMeter::bar_span(int ch, int lo, int hi) const {
    const QRect bar = bar_rect(ch);
    lo = std::clamp(lo, 0, m_bar_len);
    hi = std::clamp(hi, 0, m_bar_len);
    if (hi <= lo) return QRect();
    // Vertical gain reduction and horizontal levels grow from the top or left; the other two cases
    // grow from the bottom or right.
    const bool from_start = m_cfg.vertical == is_gr(); // grows from the top or the left
    // Example: a vertical level bar of length 100 with lo 30 and hi 40 starts 100 - 40 = 60 pixels
    // down and is 10 pixels tall.
    const int a = from_start ? lo : m_bar_len - hi;
    return m_cfg.vertical ? QRect(bar.x(), bar.y() + a, bar.width(), hi - lo)
                          : QRect(bar.x() + a, bar.y(), hi - lo, bar.height());
}

// Where a peak marker of the index is drawn along its bar.
QRect tcGuiMeter::peak_span(int ch, int peak) const {
    // A peak of 255 has no marker (paint skips it too), so it has no area to repaint.
    if (peak >= 255) return QRect();
    const int end = reach(peak);
    return bar_span(ch, end - m_peak_width, end);
}

// Asks for the changed parts only: a bar whose level moves by a few pixels
// repaints those pixels, not the whole bar and what lies beneath it.
void tcGuiMeter::repaint_parts(const std::vector<QRect>& parts) {
    QRect box;
    bool inside = true;
    for (const QRect& r : parts) {
        // With no parts the box stays empty, and unless the bench is scaled nothing is repainted.
        box |= r;
        inside = inside && m_bounds.contains(r);
    }
    // Scaled, or with a lamp the skin put above or left of the meter's
    // corner (outside what a paint of the meter is asked for), the meter
    // repaints whole.
    const bool whole = !inside || (m_owner && m_owner->scaled());
    // The area asked for is stored in m_last_repaint, even when there is no bench to ask.
    m_last_repaint = whole ? m_bounds.united(box) : box;
    if (!m_owner) return;
    if (whole) {
        m_owner->repaint_area(m_last_repaint);
        return;
    }
    // Each part is asked for on its own, so two distant small changes do not repaint the band
    // between them.
    for (const QRect& r : parts) m_owner->repaint_area(r);
}

bool tcGuiMeter::set_levels(const unsigned char* levels, const unsigned char* on, const unsigned char* overload) {
    // Each array must hold at least the current channel count.
    const size_t n = static_cast<size_t>(m_cfg.channels);
    if (!levels || !on || !overload) return false;
    if (std::equal(levels, levels + n, m_level.begin()) && std::equal(on, on + n, m_on.begin()) &&
        std::equal(overload, overload + n, m_overload.begin()))
        return false;
    // Hidden or without a host widget, the new values are not stored and the call reports no
    // change, so the next call still compares against the old ones.
    if (!m_visible || !host_widget()) return false;
    std::vector<QRect> parts;
    for (size_t ch = 0; ch < n; ++ch) {
        const int c = static_cast<int>(ch);
        // A changed on flag repaints the whole bar, because the lit part switches section;
        // otherwise only the span between the old and the new reach is repainted.
        if (on[ch] != m_on[ch]) {
            parts.push_back(bar_rect(c)); // the lit part changes colour
        } else if (levels[ch] != m_level[ch]) {
            const int was = reach(m_level[ch]), now = reach(levels[ch]);
            const QRect moved = bar_span(c, std::min(was, now), std::max(was, now));
            if (!moved.isEmpty()) parts.push_back(moved);
        }
        if (m_cfg.clip && (on[ch] != m_on[ch] || overload[ch] != m_overload[ch])) parts.push_back(ovr_rect(c));
    }
    // The bytes are stored only after the parts are worked out, since those need the old values.
    std::copy(levels, levels + n, m_level.begin());
    std::copy(on, on + n, m_on.begin());
    std::copy(overload, overload + n, m_overload.begin());
    repaint_parts(parts);
    return true;
}

bool tcGuiMeter::set_peaks(const unsigned char* peaks) {
    const size_t n = static_cast<size_t>(m_cfg.channels);
    if (!peaks || std::equal(peaks, peaks + n, m_peak.begin())) return false;
    if (!m_visible || !host_widget()) return false;
    std::vector<QRect> parts;
    for (size_t ch = 0; ch < n; ++ch) {
        if (peaks[ch] == m_peak[ch]) continue;
        const int c = static_cast<int>(ch);
        // Both the old marker, to erase it, and the new one are repainted.
        for (const QRect& r : {peak_span(c, m_peak[ch]), peak_span(c, peaks[ch])})
            if (!r.isEmpty()) parts.push_back(r);
    }
    std::copy(peaks, peaks + n, m_peak.begin());
    repaint_parts(parts);
    return true;
}

void tcGuiMeter::set_gr_peak(bool on) {
    if (on == m_gr_peak) return;
    m_gr_peak = on;
    request_repaint();
}

bool tcGuiMeter::is_gr() const { return m_cfg.style == GR15 || m_cfg.style == GR20 || m_cfg.style == GR30; }

bool tcGuiMeter::on_left_press(int, int) {
    // Clicks are taken only from a clickable, enabled meter whose change the bench allows.
    if (!m_clickable || m_disabled || (m_owner && !m_owner->change_allowed(m_control_id))) return false;
    m_pressed = true;
    return true;
}

void tcGuiMeter::on_left_release(int x, int y) {
    if (!m_pressed) return;
    m_pressed = false;
    // A release outside the meter cancels the click; one inside focuses the meter by name and then
    // reports the click with value 0.
    if (!hit_test(x, y)) return;
    if (m_owner) m_owner->focus_named(m_name);
    if (m_click) m_click(m_control_id, 0);
}

void tcGuiMeter::paint(QPainter& painter) {
    if (m_cfg.bg) m_cfg.bg->draw_section(painter, 0, m_x, m_y);
    // Every bar and lamp draws from the scale's section pair: pair for lit, pair + 1 for unlit.
    const int pair = k_scales[m_cfg.style].pair;
    for (int ch = 0; ch < m_cfg.channels; ++ch) {
        const QRect bar = bar_rect(ch);
        if (m_cfg.bar && is_gr()) {
            // Gain reduction grows from the scale's 0 (the full end) toward
            // its far end, so more reduction reads as a longer bar.
            const int grown = reach(m_level[static_cast<size_t>(ch)]);
            const int lit_section = m_on[static_cast<size_t>(ch)] ? pair : pair + 1;
            if (m_cfg.vertical) {
                // The unlit section fills the bar first, and the lit part is drawn over it from
                // the top (vertical) or the right end (horizontal), the end gain reduction grows
                // from.
                m_cfg.bar->draw_section_part(painter, pair + 1, QRect(0, 0, m_bar_thick, m_bar_len), bar.x(), bar.y());
                if (grown > 0)
                    m_cfg.bar->draw_section_part(painter, lit_section, QRect(0, 0, m_bar_thick, grown), bar.x(),
                                                 bar.y());
            } else {
                m_cfg.bar->draw_section_part(painter, pair + 1, QRect(0, 0, m_bar_len, m_bar_thick), bar.x(), bar.y());
                if (grown > 0)
                    m_cfg.bar->draw_section_part(painter, lit_section, QRect(m_bar_len - grown, 0, grown, m_bar_thick),
                                                 bar.x() + m_bar_len - grown, bar.y());
            }
        } else if (m_cfg.bar) {
            const int lit = reach(m_level[static_cast<size_t>(ch)]);
            const int lit_section = m_on[static_cast<size_t>(ch)] ? pair : pair + 1;
            if (m_cfg.vertical) {
                // Example: bar length 100 with 40 lit gives 60 unlit rows on top, then the lit
                // section from row 60 down.
                const int split = m_bar_len - lit; // bars grow upward
                m_cfg.bar->draw_section_part(painter, pair + 1, QRect(0, 0, m_bar_thick, split), bar.x(), bar.y());
                if (lit > 0)
                    m_cfg.bar->draw_section_part(painter, lit_section, QRect(0, split, m_bar_thick, lit), bar.x(),
                                                 bar.y() + split);
            } else {
                if (lit > 0)
                    m_cfg.bar->draw_section_part(painter, lit_section, QRect(0, 0, lit, m_bar_thick), bar.x(), bar.y());
                m_cfg.bar->draw_section_part(painter, pair + 1, QRect(lit, 0, m_bar_len - lit, m_bar_thick),
                                             bar.x() + lit, bar.y());
            }
        }
        const int peak = m_peak[static_cast<size_t>(ch)];
        const int at = reach(peak);
        // The gain-reduction peak marker is drawn only while set_gr_peak has turned it on.
        if (m_cfg.bar && is_gr() && m_gr_peak && peak < 255) {
            // The peak of the reduction: a marker at the far end of the grown bar.
            const int grown = at;
            const int from = std::max(grown - m_peak_width, 0), len = grown - from;
            if (len > 0) {
                if (m_cfg.vertical)
                    m_cfg.bar->draw_section_part(painter, pair, QRect(0, from, m_bar_thick, len), bar.x(),
                                                 bar.y() + from);
                else
                    m_cfg.bar->draw_section_part(painter, pair, QRect(m_bar_len - grown, 0, len, m_bar_thick),
                                                 bar.x() + m_bar_len - grown, bar.y());
            }
        } else if (m_cfg.bar && peak < 255 && at > 0 && !is_gr()) {
            // The marker ends at the peak's lit length, drawn from the lit section.
            const int from = std::max(at - m_peak_width, 0);
            // Example: bar length 100, peak reach 40 and a 3-pixel marker give from 37; on a
            // vertical bar it covers rows 100 - 37 - 3 = 60 to 62, the top of the lit part.
            const int len = at - from;
            if (m_cfg.vertical)
                m_cfg.bar->draw_section_part(painter, pair, QRect(0, m_bar_len - from - len, m_bar_thick, len), bar.x(),
                                             bar.y() + m_bar_len - from - len);
            else
                m_cfg.bar->draw_section_part(painter, pair, QRect(from, 0, len, m_bar_thick), bar.x() + from, bar.y());
        }
        if (m_cfg.clip && m_cfg.ovr) {
            // A lamp is lit only while its channel is on and overloaded.
            const bool lit = m_on[static_cast<size_t>(ch)] && m_overload[static_cast<size_t>(ch)];
            const QRect o = ovr_rect(ch);
            m_cfg.ovr->draw_section(painter, lit ? pair : pair + 1, o.x(), o.y());
        }
    }
    if (m_cfg.ticks && m_cfg.text_shown) {
        // A tick repaints the bars, not the scale beside them: a scale
        // label outside the area being painted is not laid out.
        const QRectF area = painter.hasClipping() ? painter.clipBoundingRect() : QRectF();
        const QFont font = m_owner ? m_owner->default_font() : m_font;
        tsLabelReach& laid = m_label_reach;
        // Label extents are cached and worked out again when the style or the bench font changes,
        // or when a label's box moves.
        const bool same_scale = laid.style == m_cfg.style && laid.font == font;
        if (!same_scale) {
            laid.style = m_cfg.style;
            laid.font = font;
        }
        const QFontMetrics metrics(font);
        painter.save();
        painter.setFont(font);
        painter.setPen(m_text_colour);
        for (int k = 0; k <= 10; ++k) {
            const char* label = k_scales[m_cfg.style].labels[k];
            if (!label || !*label) continue;
            const int px = m_x + m_cfg.text_dx + (m_cfg.vertical ? 0 : m_ticks[k]);
            const int py = m_y + m_cfg.text_dy + (m_cfg.vertical ? m_ticks[k] : 0);
            // Each label is centred in a 40 by 16 box on its tick point.
            const QRect box(px - 20, py - 8, 40, 16);
            const QString text = QString::fromLatin1(label);
            if (!same_scale || laid.boxes[k] != box) {
                laid.boxes[k] = box;
                laid.reach[k] = metrics.boundingRect(box, Qt::AlignCenter, text);
            }
            // A 3-pixel margin keeps labels that only just touch the painted area from being
            // skipped.
            if (!area.isEmpty() && !area.intersects(QRectF(laid.reach[k].adjusted(-3, -3, 3, 3)))) continue;
            painter.drawText(box, Qt::AlignCenter, text);
        }
        painter.restore();
    }
    draw_focus(painter);
}
