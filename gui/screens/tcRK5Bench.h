// tcRK5Bench: the bench of this processor family. Creates the main screen
// and the screens of the control area, switches between them, keeps the
// spectrum graph's source and answers the GUI lock's permission classes.
#pragma once

#include "screens/tcAPBench.h"

class tcControlGroupMain;
class tcControlGroupSystem;
class tcGuiApGraph;

class tcRK5Bench : public tcAPBench {
public:
    // Screen indexes of select_control.
    enum {
        SCREEN_SYSTEM = 0,
        SCREEN_COMP = 1,
        SCREEN_PEQ = 2,
        SCREEN_INPUT = 4,
        SCREEN_FM_OUT = 5,
        SCREEN_FM_PLEX = 6,
        SCREEN_TEST = 7,
        SCREEN_TEST_B = 8,
        SCREEN_TEST_C = 9,
    };

    explicit tcRK5Bench(const std::string& skin_folder);
    ~tcRK5Bench() override;

    int create_controls() override;
    void select_control(int index) override;
    int access_state(int local_id) override;
    void fit_window() override;
    int on_global_changed(uint16_t id) override;

    void set_graph_view(int flags);
    void set_map_source(int source, bool left_right);
    int map_source() const { return m_map_source; }

    tcControlGroupMain* main_screen() const { return m_main; }
    tcControlGroupSystem* system_screen() const { return m_system; }
    // True while the factory test screens are switched on.
    bool factory_test_enabled() const;
    // The screen of a select_control index (index 3 and unknown: null).
    tcControlGroup* screen_of(int index) const;
    tcGuiApGraph* graph() const;
    // Permission class of an object of the main or system screen.
    static int permission_class(int local_id);

private:
    static int normalise_map_stream(int value, int& source);

    tcControlGroupMain* m_main = nullptr;
    tcControlGroup* m_input = nullptr;
    tcControlGroup* m_parametric = nullptr;
    tcControlGroup* m_compressor = nullptr;
    tcControlGroup* m_fm_out = nullptr;
    tcControlGroup* m_fm_plex = nullptr;
    tcControlGroupSystem* m_system = nullptr;
    tcControlGroup* m_test = nullptr;
    tcControlGroup* m_test_b = nullptr;
    tcControlGroup* m_test_c = nullptr;
    int m_map_source = 0;
};
