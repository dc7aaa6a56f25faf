/*
 * Builds and switches this bench's screens. create_controls loads the skin, fixes the base size,
 * adds the main screen and every control screen hidden, then shows the main screen and the stored
 * control screen and restores the graph's band and map-stream source. select_control keeps the
 * main screen visible, shows at most one other screen and attaches the spectrum graph to it. The
 * map-stream global packs source and left/right into one value 0..3, kept in step by
 * normalise_map_stream, set_map_source and on_global_changed. The destructor writes the band and
 * current screen back to the config.
 */
#include "screens/tcRK5Bench.h"

#include "model/tcParamIds.h"
#include "model/tcParamModel.h"
#include "screens/tcControlGroupCompressor.h"
#include "screens/tcControlGroupFMOut.h"
#include "screens/tcControlGroupFMPlex.h"
#include "screens/tcControlGroupInput.h"
#include "screens/tcControlGroupMain.h"
#include "screens/tcControlGroupParametric.h"
#include "screens/tcControlGroupSystem.h"
#include "screens/tcControlGroupTest.h"
#include "appcore/tcApConfig.h"
#include "skin/tcGuiGraph.h"
#include "skin/tcGuiImage.h"

#include <QWidget>

tcRK5Bench::tcRK5Bench(const std::string& skin_folder) : tcAPBench(skin_folder) {}

tcRK5Bench::~tcRK5Bench() {
    // The analyser's range is kept and its editor taken off before the
    // screens that own the editors go.
    if (tcGuiApGraph* g = graph()) {
        if (m_config) m_config->set_spectra_range(g->band());
        g->detach_editor();
    }
    m_groups.clear();
    if (m_config) m_config->set_control(m_current_control);
}

tcGuiApGraph* tcRK5Bench::graph() const { return find_as<tcGuiApGraph>("MAIN_GRAPH"); }

int tcRK5Bench::create_controls() {
    // Any skin failure, a missing BKGRND object included, returns -1 before any screen is created.
    if (load_skin() != 0) return -1;
    if (m_main_widget) set_widget(m_main_widget);
    const tcGuiObject* background = find_object("BKGRND");
    if (!background) {
        print("ERROR: Loading the skin file, no BKGRND image found");
        return -1;
    }
    // surface_size gets the current base size as its fallback, and its result becomes the base
    // size that fit_window scales.
    const QSize size = surface_size(QSize(m_base_width, m_base_height));
    m_base_width = size.width();
    m_base_height = size.height();
    // Panels, frames and labels of no screen stay on; the screens then
    // hide what is not theirs to show.
    show_surface();

    // Only the main and system screens keep their own types, for main_screen, system_screen and
    // the button refreshes.
    m_main = static_cast<tcControlGroupMain*>(add_group(std::make_unique<tcControlGroupMain>(this)));
    m_input = add_group(std::make_unique<tcControlGroupInput>(this));
    m_parametric = add_group(std::make_unique<tcControlGroupParametric>(this));
    m_compressor = add_group(std::make_unique<tcControlGroupCompressor>(this));
    m_system = static_cast<tcControlGroupSystem*>(add_group(std::make_unique<tcControlGroupSystem>(this)));
    m_fm_out = add_group(std::make_unique<tcControlGroupFMOut>(this));
    m_fm_plex = add_group(std::make_unique<tcControlGroupFMPlex>(this));
    m_test = add_group(std::make_unique<tcControlGroupTest>(this));
    m_test_b = add_group(std::make_unique<tcControlGroupTest_b>(this));
    m_test_c = add_group(std::make_unique<tcControlGroupTest_c>(this));
    // Every screen starts hidden; select_control below decides which one shows.
    for (auto& g : m_groups) g->set_visible(false);

    // Without a config the band and the control index both fall back to 0, and index 0 is the
    // system screen.
    if (tcGuiApGraph* g = graph()) g->set_band(m_config ? m_config->spectra_range() : 0);
    m_main->set_visible(true);
    select_control(m_config ? m_config->control() : 0);

    // The stored map stream is normalised and written back with the GUI source, so an out-of-range
    // value such as 7 is stored as 0 with source 0.
    if (m_model) {
        int source = 0;
        const int value =
            normalise_map_stream(static_cast<int>(m_model->globals().get_raw(GLOBAL_ID_MAP_STREAM)), source);
        m_map_source = source;
        m_model->globals().set_raw(GLOBAL_ID_MAP_STREAM, static_cast<uint32_t>(value), teChangeSource::GUI);
        // Bit 0 is the left/right flag: values 1 and 3 set it, 0 and 2 clear it.
        if (tcGuiApGraph* g = graph()) g->set_channel(0, (value & 1) != 0);
    }
    m_main->refresh_graph_buttons();
    on_meters_cleared();
    return 0;
}

bool tcRK5Bench::factory_test_enabled() const { return m_config && m_config->factory_test_enabled(); }

// Folds a raw map-stream value into 0..3 and its source: 0 and 1 are source 0, 2 and 3 are source
// 1, anything else becomes 0 with source 0.
int tcRK5Bench::normalise_map_stream(int value, int& source) {
    switch (value) {
    case 1: source = 0; return 1;
    case 2: source = 1; return 2;
    case 3: source = 1; return 3;
    default: source = 0; return 0;
    }
}

// Index 3 has no case and gets null like any unknown index.
tcControlGroup* tcRK5Bench::screen_of(int index) const {
    switch (index) {
    case SCREEN_SYSTEM: return m_system;
    case SCREEN_COMP: return m_compressor;
    case SCREEN_PEQ: return m_parametric;
    case SCREEN_INPUT: return m_input;
    case SCREEN_FM_OUT: return m_fm_out;
    case SCREEN_FM_PLEX: return m_fm_plex;
    case SCREEN_TEST: return m_test;
    case SCREEN_TEST_B: return m_test_b;
    case SCREEN_TEST_C: return m_test_c;
    default: return nullptr;
    }
}

void tcRK5Bench::select_control(int index) {
    // The factory test screens only at the factory test level; index 3 and
    // unknown indexes show the system screen.
    if (index >= SCREEN_TEST && index <= SCREEN_TEST_C && !factory_test_enabled()) index = SCREEN_SYSTEM;
    // A screen pointer still null before create_controls also falls back to the system screen; if
    // that is null too, chosen stays null and every screen but the main one is hidden.
    if (!screen_of(index)) index = SCREEN_SYSTEM;
    QWidget* w = widget();
    // Repaints are held off while screens switch and come back with a single update at the end.
    if (w) w->setUpdatesEnabled(false);
    tcControlGroup* chosen = screen_of(index);
    for (auto& g : m_groups)
        if (g.get() != m_main && g.get() != chosen && g->is_visible()) g->set_visible(false);
    if (chosen && !chosen->is_visible()) chosen->set_visible(true);
    // The graph is only shown and attached when a screen was chosen, and editor_changed is called
    // after that screen attaches.
    if (tcGuiApGraph* g = graph(); g && chosen) {
        g->set_visible(true);
        chosen->attach_graph(g);
        g->editor_changed();
    }
    // The index kept is the one after fallback, so the destructor saves a screen that can be
    // shown.
    m_current_control = index;
    if (m_main) {
        m_main->refresh_nav_buttons();
        m_main->refresh_graph_buttons();
    }
    if (w) {
        w->setUpdatesEnabled(true);
        w->update();
    }
}

void tcRK5Bench::set_graph_view(int flags) {
    if (m_config) m_config->set_graph_view(flags);
    if (tcGuiApGraph* g = graph()) {
        // The graph's mode bits are the view flags.
        g->set_mode(flags);
        g->set_visible(true);
        // The current screen is attached again after the mode change, using the same index mapping
        // as select_control.
        if (tcControlGroup* screen = screen_of(m_current_control)) screen->attach_graph(g);
    }
}

void tcRK5Bench::set_map_source(int source, bool left_right) {
    m_map_source = source;
    // Source 1 gives 2 or 3, any other source gives 0 or 1, and left/right adds 1; source 1 with
    // left/right gives 3.
    const int value = source == 1 ? (left_right ? 3 : 2) : (left_right ? 1 : 0);
    if (m_model) m_model->globals().set_raw(GLOBAL_ID_MAP_STREAM, static_cast<uint32_t>(value), teChangeSource::GUI);
    if (tcGuiApGraph* g = graph()) g->set_channel(0, left_right);
}

int tcRK5Bench::permission_class(int id) {
    using tcMain = tcControlGroupMain;
    using tcSys = tcControlGroupSystem;
    // Runs of local ids and the permission class of the GUI lock they
    // belong to; any other id changes a setting (class 1).
    static const struct {
        // Each run covers ids first..last inclusive, and the first run that contains the id
        // decides its class.
        int first, last, permission;
    } runs[] = {
        {tcMain::ID_ABOUT, tcMain::ID_STAT_DEVICE, 0},
        {tcMain::ID_DEVICES, tcMain::ID_ONLINE, 0},
        {tcSys::ID_GUILOCK, tcSys::ID_SKIN, 0},
        {tcMain::ID_STAT_PRESET, tcMain::ID_STAT_PRESET, 6},
        {tcMain::ID_PRESETS, tcMain::ID_PRESETS, 6},
        {tcMain::ID_GRAPH, tcMain::ID_METER_IN_RANGE, 32},
        {tcMain::ID_VIEW_LR, tcMain::ID_GRAPH_PDOUT, 32},
        {tcMain::ID_VIEW_AUDIO, tcMain::ID_VIEW_OSCOPE, 32},
        {tcMain::ID_FLOW_INPUT, tcMain::ID_FLOW_SYSTEM, 16},
        {tcMain::ID_FLOW_TEST, tcMain::ID_FLOW_TEST_C, 16},
        {tcMain::ID_SAVE, tcMain::ID_SAVE, 4},
        {tcMain::ID_TAKE, tcMain::ID_TAKE, 2},
        {tcSys::ID_PASSWORDS, tcSys::ID_PASSWORDS, 255},
        {tcSys::ID_GUIACCESS, tcSys::ID_GUIACCESS, 255},
    };
    for (const auto& r : runs)
        if (id >= r.first && id <= r.last) return r.permission;
    // Ids in no run are class 1.
    return 1;
}

int tcRK5Bench::access_state(int local_id) {
    // With the lock off every object is usable (0).
    if (!m_access.locked()) return 0;
    uint32_t classes = static_cast<uint32_t>(permission_class(local_id));
    // The analyser with a band or EQ editor on it edits settings too.
    if (local_id == tcControlGroupMain::ID_GRAPH)
        if (const tcGuiApGraph* g = graph(); g && g->editor()) classes |= 1u;
    // The class bits are tested against the lock's mask, and only a match leads to the unlock
    // prompt, whose result is returned; the graph with an editor tests 32 | 1 = 33.
    if ((classes & m_access.mask()) == 0) return 0;
    return unlock_prompt(local_id);
}

void tcRK5Bench::fit_window() {
    QWidget* w = m_main_widget ? m_main_widget : widget();
    if (!w) return;
    // An unscaled bench uses factor 1, and sizes round to the nearest pixel: 900 × 1.25 + 0.5
    // truncates to 1125.
    const double sx = scaled() ? scale_x() : 1.0, sy = scaled() ? scale_y() : 1.0;
    w->resize(static_cast<int>(m_base_width * sx + 0.5), static_cast<int>(m_base_height * sy + 0.5));
}

int tcRK5Bench::on_global_changed(uint16_t id) {
    switch (id) {
    // A map stream changed elsewhere is read and normalised but, unlike in create_controls, not
    // written back.
    case GLOBAL_ID_MAP_STREAM:
        if (m_model) {
            int source = 0;
            const int value = normalise_map_stream(static_cast<int>(m_model->globals().get_raw(id)), source);
            m_map_source = source;
            if (tcGuiApGraph* g = graph()) g->set_channel(0, (value & 1) != 0);
        }
        if (m_main) m_main->refresh_graph_buttons();
        return 0;
    default: return tcAPBench::on_global_changed(id);
    }
}
