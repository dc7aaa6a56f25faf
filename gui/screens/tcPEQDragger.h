// tcPEQDragger: a four-section equaliser drawn and edited on the spectrum
// graph. Each section has a frequency, a width and a gain; the dragger
// draws each section's response and their sum over a logarithmic grid of
// one point per plot column, and lets the user drag a section's point
// (frequency and gain) or its width handle. Sections bound to knobs are
// written through the owner screen so knob and display follow; sections
// bound to parameters only are written with the user-edit source; unbound
// sections keep their values in the dragger.
//
// This class is the limiter EQ (four peaking sections); tcPSEQDragger
// (the parametric screen's) uses shelves for its outer sections.
#pragma once

#include "screens/tcGuiGraphDragger.h"

#include <QColor>
#include <QRect>

#include <cstdint>
#include <vector>

class QMenu;
class QAction;

// Responses in dB of one equaliser section at frequency f.
namespace eq_response {
// Peaking section: centre f0, width value q, gain g dB. Cuts are narrowed
// by the same factor as their gain.
double peaking(double f, double f0, double q, double g);
// Shelves with corner fc and gain g dB.
double low_shelf(double f, double fc, double g);
double high_shelf(double f, double fc, double g);
// n points from 20 Hz to 20 kHz, a constant single-precision ratio apart.
std::vector<float> frequency_grid(int n);
} // namespace eq_response

class tcPEQDragger : public tcGuiGraphDragger {
    Q_OBJECT
public:
    enum { SECTIONS = 4 };
    enum teShape { PEAK, LOW_SHELF, HIGH_SHELF };
    enum teTarget { TARGET_NONE = 0, TARGET_POINT = 1, TARGET_WIDTH = 2 };

    struct tsSection {
        teShape shape = PEAK;
        float freq = 1000.0f, width = 1.0f, gain = 0.0f;
        bool enabled = true;
        QColor colour{128, 128, 128};
        // Knob local ids of the owner (-1 none) and parameter ids (0 none).
        int knob_f = -1, knob_q = -1, knob_l = -1;
        uint16_t param_f = 0, param_q = 0, param_l = 0;
        QRect handle, width_handle; // plot-relative
    };

    explicit tcPEQDragger(tcControlGroup* owner);
    ~tcPEQDragger() override;

    void attach(tcGuiApGraph* graph) override;
    int drag(int dx, int dy) override;

    // Binds a section to the owner's knobs and their parameters.
    void bind_section(int section, int knob_f, uint16_t param_f, int knob_q, uint16_t param_q, int knob_l,
                      uint16_t param_l);
    // Section values for unbound sections (and tests).
    void set_section(int section, float freq, float width, float gain);
    const tsSection& section(int i) const { return m_sections[clamp_section(i)]; }

    // Re-reads the bound parameters; marks the curves stale when a value
    // moved. Returns whether anything changed.
    bool sync_from_model();
    // Recomputes the curves now when stale (painting does it lazily).
    void update_curves();

    int selected_section() const { return m_selected; }
    void select_section(int section);
    const std::vector<int>& drawing_order() const { return m_order; }
    int drag_target() const { return m_target; }
    // Curves after update_curves: the grid, each section's response (dB)
    // and pixel rows, and the sum.
    const std::vector<float>& grid() const { return m_grid; }
    const std::vector<float>& response(int section) const { return m_response[clamp_section(section)]; }
    const std::vector<int>& rows(int section) const { return m_rows[clamp_section(section)]; }
    const std::vector<float>& sum() const { return m_sum; }
    QMenu* menu() const { return m_menu; }

    // The response of one section at frequency f with its current values.
    double section_response(int section, double f) const;

public slots:
    void slot_select_eq1() { select_section(0); }
    void slot_select_eq2() { select_section(1); }
    void slot_select_eq3() { select_section(2); }
    void slot_select_eq4() { select_section(3); }

protected:
    int on_press(int x, int y) override;
    int on_right(int x, int y) override;
    int on_release(int x, int y) override;
    void paint_back(QPainter& painter, const QRect& plot) override;
    void paint_front(QPainter& painter, const QRect& plot) override;
    void paint_handles(QPainter& painter, const QRect& plot) override;
    // The colour of the sum (the screen may dim it while bypassed).
    virtual QColor sum_colour() const { return m_sum_colour; }

    static int clamp_section(int i) { return i < 0 ? 0 : (i >= SECTIONS ? SECTIONS - 1 : i); }
    void place_handles();
    // Writes one value of a section: through its knob, its parameter or
    // the dragger's own copy. Returns whether the value changed.
    bool write(int section, int which, float value);
    bool write_position(int section, int which, long long position);

    tsSection m_sections[SECTIONS];
    QColor m_sum_colour{128, 128, 128};
    int m_selected = 0;
    std::vector<int> m_order{0, 1, 2, 3};
    int m_target = TARGET_NONE;
    uint32_t m_start_width_pos = 0;
    float m_start_width = 0.0f, m_start_freq = 0.0f, m_start_gain = 0.0f;
    int m_start_x = 0, m_start_y = 0;

    bool m_stale = true;
    int m_points = 0;
    std::vector<float> m_grid;
    std::vector<float> m_response[SECTIONS];
    std::vector<int> m_rows[SECTIONS];
    std::vector<float> m_sum;
    std::vector<int> m_sum_rows;
    QMenu* m_menu = nullptr;
    QAction* m_menu_items[SECTIONS] = {};
};
