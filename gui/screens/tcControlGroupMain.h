// tcControlGroupMain: the main screen ("FLOW_MAIN"), always shown: the
// status lines, the level meters, the spectrum graph and its view options,
// the headphone controls, the preset and device buttons and the navigation
// buttons that switch the control area to another screen.
#pragma once

#include "screens/tcControlGroup.h"

class tcGuiApGraph;

class tcControlGroupMain : public tcControlGroup {
    Q_OBJECT
public:
    enum {
        ID_FREE_DRAW = 1001,
        ID_ABOUT = 1002,
        ID_MINIMIZE = 1003,
        ID_EXIT = 1004,
        ID_STAT_ONLINE = 1005,
        ID_STAT_DEVICE = 1006,
        ID_STAT_PRESET = 1007,
        ID_GRAPH = 1008,
        ID_METER_IN_RANGE = 1009,
        ID_METER_IN = 1010,
        ID_METER_GR = 1011,
        ID_METER_BS412 = 1012,
        ID_METER_TX = 1013,
        ID_METER_AES = 1014,
        ID_FLOW_INPUT = 1015,
        ID_FLOW_PEQ = 1016,
        ID_FLOW_COMP = 1017,
        ID_FLOW_FM_OUT = 1018,
        ID_FLOW_FM_PLEX = 1019,
        ID_FLOW_SYSTEM = 1020,
        ID_VIEW_LR = 1021,
        ID_GRAPH_INPUT = 1022,
        ID_GRAPH_PDOUT = 1023,
        ID_SAVE = 1024,
        ID_TAKE = 1025,
        ID_PRESETS = 1026,
        ID_DEVICES = 1027,
        ID_ONLINE = 1028,
        ID_QSAVEA = 1029,
        ID_QSAVEB = 1030,
        ID_QSAVEAB = 1031,
        ID_VIEW_AUDIO = 1032,
        ID_VIEW_GR = 1033,
        ID_VIEW_CNTRLS = 1034,
        ID_VIEW_OSCOPE = 1035,
        ID_HDPN_KNOB = 1036,
        ID_GR_CHOICE = 1037,
        ID_FLOW_TEST = 1038,
        ID_FLOW_TEST_B = 1039,
        ID_FLOW_TEST_C = 1040,
        ID_HDPN_SRC = 1041,
        ID_METER_GR_LABEL_TITLE = 1042,
        ID_METER_GR_LABEL_LEFT = 1043,
        ID_METER_GR_LABEL_RIGHT = 1044,
        ID_GR_LABEL_TITLE = 1045,
        ID_GR_LABEL_LEFT = 1046,
        ID_GR_LABEL_RIGHT = 1047,
        ID_GR_BS_LABEL_TITLE = 1048,
        ID_GR_BS_LABEL_LEFT = 1049,
        ID_GR_BS_LABEL_RIGHT = 1050,
        ID_STAT_LOCK = 1051,
    };
    // What the link indicator shows; each has its own word and colour.
    enum teLinkLook {
        LOOK_ONLINE = 0,
        LOOK_CONNECTING,
        LOOK_LOGGING_IN,
        LOOK_STALLED,
        LOOK_OFFLINE,
        LOOK_REJECTED,
        LOOK_USER_OFFLINE,
        LOOK_NO_METERS,
        LOOK_COUNT
    };
    // The word of a look, and the skin colour names of its plate and text.
    static const char* look_word(int look);
    static const char* look_colour(int look);
    static const char* look_text_colour(int look);

    explicit tcControlGroupMain(tcAPBench* bench);

    // The screen's controls, one per row.
    static const tcControlTable& controls();

    // The three status lines of the window (text and kind).
    void set_status_online(const QString& text, int kind);
    // The link indicator: one of teLinkLook, shown with its word on a plate
    // of its colour.
    void set_link_look(int look);
    int link_look() const { return m_link_look; }
    // Meters and spectrum without data: they fall to rest and carry the
    // "no data" mark until data comes again.
    void set_meters_no_data(bool no_data);
    void set_status_device(const QString& text);
    void set_status_preset(const QString& text, int kind);
    // Shows the on-line mode on the ONLINE checkbox.
    void set_online_mode(bool on);
    // Re-evaluates the navigation and graph source buttons.
    void refresh_nav_buttons();
    void refresh_graph_buttons();
    // Shows which quick-save side is active (tcQuickSave's SIDE_A or
    // SIDE_B) on the three quick-save buttons.
    void show_quick_save(int active_side);

    void refresh_screen() override;
    void on_setting_changed(uint16_t id, uint16_t slot) override;
    void on_meters_cleared() override;
    void on_meter_frame(const uint8_t* record) override;
    void on_click(int id) override;
    void on_toggle(int id, int state) override;
    void on_step(int id, int value) override;
    void on_reset(int id) override;
    void fill_lists() override;
    // Only the bound rows and the graph (whose editors change the
    // processor) go stale; the window's own buttons stay usable.
    bool mirrors(int local_id, const tcGuiObject& object) const override;
    // Shows or hides the lock mark of the title strip.
    void on_lock_changed(bool locked) override;

signals:
    // A quick-save button was pressed: QUICK_A, QUICK_B or QUICK_BOTH.
    void sig_quick_save(int which);

public:
    enum { QUICK_A = 0, QUICK_B = 1, QUICK_BOTH = 2 };

    // The analyser's view flags (GRAPHVIEW2) as the checkboxes show them.
    int graph_view() const { return m_view; }

private:
    void set_display(int id, const QString& text, int kind);
    // METER_IN's range (wide: 0 to -60 dBFS), stored as IN_METER_RANGE.
    void set_in_meter_range(bool wide);
    void set_graph_view_bit(int bit, bool on);
    void refresh_gr_labels();

    QString m_online_text = QStringLiteral("Offline ");
    int m_online_kind = 0;
    QString m_device_text = QStringLiteral("unknown ");
    QString m_preset_text;
    int m_preset_kind = 0;
    int m_gr_choice = 0;
    int m_quick_side = 0;
    int m_view = 13;
    int m_link_look = LOOK_USER_OFFLINE;
    bool m_locked = false;
};
