// tcControlGroupSystem: the system screen ("FLOW_SYS"): system follow,
// meter transport, skin choice, passwords and GUI lock buttons, and the
// status lamps of temperature, inputs, AES rates, the audio network and
// the digital output rate.
#pragma once

#include "screens/tcControlGroup.h"

class tcControlGroupSystem : public tcControlGroup {
    Q_OBJECT
public:
    enum {
        ID_FREE_DRAW = 9001,
        ID_FOLLOW = 9002,
        ID_PASSWORDS = 9003,
        ID_FPPASSWD = 9004,
        ID_GUIACCESS = 9005,
        ID_GUILOCK = 9006,
        ID_SKIN = 9007,
        ID_TEMP = 9008,
        ID_TCP_METERS = 9009,
        ID_ANA_FAIL = 9010,
        ID_DIG_FAIL = 9011,
        ID_AES_RATE_44 = 9012,
        ID_AES_RATE_48 = 9013,
        ID_TLNK_HOST = 9014,
        ID_DIGOUT_RATE = 9015,
    };
    // Above this temperature (degrees Celsius) the temperature lamp warns.
    static constexpr float TEMP_WARN = 50.0f;

    explicit tcControlGroupSystem(tcAPBench* bench);

    // The screen's controls, one per row.
    static const tcControlTable& controls();

    void refresh_screen() override;
    void on_click(int id) override;
    void on_toggle(int id, int state) override;
    void on_meters_cleared() override;
    void on_meter_frame(const uint8_t* record) override;
    // The meter transport is this program's own choice, not the processor's.
    bool mirrors(int local_id, const tcGuiObject& object) const override;
    // The lock button offers what can be done next: lock, or unlock.
    void on_lock_changed(bool locked) override;

signals:
    // The user asked for meters over TCP (true) or UDP (false).
    void sig_tcp_meters(bool on);

private:
    void set_lamp(int id, const QString& text, int state);
    void set_lamp_state(int id, int state);
    bool tcp_meters() const;

    int m_frame_count = 0;
};
