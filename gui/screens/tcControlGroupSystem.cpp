/*
 * Builds the system screen's rows, turns its buttons into signals and keeps its status lamps
 * current from meter records. The TCP meters checkbox shows the program's configuration rather
 * than a processor value, so refresh_screen, on_toggle and mirrors each treat it apart from the
 * bound rows. Only every sixth meter frame is used, and on_meters_cleared returns each lamp to its
 * unknown text with state 2.
 */
#include "screens/tcControlGroupSystem.h"

#include "link/tcMeterRecord.h"
#include "model/tcParamIds.h"
#include "model/tcParamModel.h"
#include "screens/tcAPBench.h"
#include "screens/tcControlGroupInput.h"
#include "appcore/tcApConfig.h"
#include "skin/tcGuiButtons.h"

#include <cstring>

namespace {

// Only 44 yields "44.1 kHz"; every other value, 0 included, yields "48 kHz".
QString rate_text(uint8_t net_rate) { return net_rate == 44 ? QStringLiteral("44.1 kHz") : QStringLiteral("48 kHz"); }

} // namespace

const tcControlTable& tcControlGroupSystem::controls() {
    static const tsControlRow rows[] = {
        ctl_name(ID_FREE_DRAW, "CNTRL_SYS_FREE_DRAW"),
        ctl_global_switch(ID_FOLLOW, "CNTRL_SYSTEM_FOLLOW", GLOBAL_ID_SYS_FOLLOW),
        ctl_name(ID_TCP_METERS, "CNTRL_TCP_METERS"),
        ctl_name(ID_SKIN, "CNTRL_SKIN"),
        ctl_name(ID_PASSWORDS, "CNTRL_PASSWORDS"),
        ctl_name(ID_FPPASSWD, "CNTRL_FPPASSWD"),
        ctl_name(ID_GUIACCESS, "CNTRL_GUIACCESS"),
        ctl_name(ID_GUILOCK, "CNTRL_GUILOCK"),
        ctl_name(ID_TEMP, "CNTRL_STATUS_TEMP"),
        ctl_name(ID_ANA_FAIL, "CNTRL_SYS_ANA_FAIL"),
        ctl_name(ID_DIG_FAIL, "CNTRL_SYS_DIG_FAIL"),
        ctl_name(ID_AES_RATE_44, "CNTRL_SYS_AES_RATE_44"),
        ctl_name(ID_AES_RATE_48, "CNTRL_SYS_AES_RATE_48"),
        ctl_name(ID_TLNK_HOST, "CNTRL_SYS_TLNK_HOST"),
        ctl_name(ID_DIGOUT_RATE, "CNTRL_SYS_DIGOUT_RATE"),
    };
    static const tcControlTable table(rows);
    return table;
}

tcControlGroupSystem::tcControlGroupSystem(tcAPBench* bench) : tcControlGroup(bench, controls().names(), "FLOW_SYS") {
    register_rows(controls());
    refresh_screen();
}

// With no configuration object the transport reads as UDP (false).
bool tcControlGroupSystem::tcp_meters() const { return m_bench->config() && m_bench->config()->tcp_meters(); }

void tcControlGroupSystem::refresh_screen() {
    tcControlGroup::refresh_screen();
    // The checkbox is set from the configuration on every refresh, after the base class has
    // refreshed the bound rows.
    if (auto* box = dynamic_cast<tcGuiCheckBox*>(find_typed(ID_TCP_METERS, GUI_KIND_CHECKBOX)))
        box->set_checked(tcp_meters());
}

void tcControlGroupSystem::on_click(int id) {
    switch (id) {
    case ID_PASSWORDS: emit sig_password(); break;
    case ID_FPPASSWD: emit sig_fppasswd(); break;
    case ID_GUIACCESS: emit sig_gui_access(); break;
    case ID_GUILOCK: emit sig_gui_lock(); break;
    case ID_SKIN: emit sig_choose_skin(); break;
    default: break;
    }
}

void tcControlGroupSystem::on_toggle(int id, int state) {
    if (id == ID_TCP_METERS) {
        // The signal goes out only when the box disagrees with the configuration. The base handler
        // is skipped, so no processor value is written for this box.
        if ((state != 0) != tcp_meters()) emit sig_tcp_meters(state != 0);
        return;
    }
    tcControlGroup::on_toggle(id, state);
}

bool tcControlGroupSystem::mirrors(int local_id, const tcGuiObject& object) const {
    return local_id != ID_TCP_METERS && tcControlGroup::mirrors(local_id, object);
}

void tcControlGroupSystem::on_lock_changed(bool locked) {
    if (tcGuiObject* b = find(ID_GUILOCK)) {
        b->set_text(locked ? QStringLiteral("UNLOCK") : QStringLiteral("LOCK"));
        b->request_repaint();
    }
}

void tcControlGroupSystem::set_lamp(int id, const QString& text, int state) {
    tcGuiObject* o = find(id);
    // The text is set on any object with this id; the state is set only when the object is a
    // tcGuiLamp.
    if (!o) return;
    // Both repaint the lamp only when they change it: status comes with
    // every few meter records and mostly says what it said before.
    o->set_text(text);
    if (auto* lamp = dynamic_cast<tcGuiLamp*>(o)) lamp->set_lamp_state(state);
}

void tcControlGroupSystem::set_lamp_state(int id, int state) {
    if (auto* lamp = dynamic_cast<tcGuiLamp*>(find_typed(id, GUI_KIND_LAMP))) lamp->set_lamp_state(state);
}

void tcControlGroupSystem::on_meters_cleared() {
    set_lamp(ID_TEMP, QStringLiteral("Temp. ????"), 2);
    set_lamp(ID_ANA_FAIL, QStringLiteral("Analog"), 2);
    set_lamp(ID_DIG_FAIL, QStringLiteral("Digital"), 2);
    set_lamp_state(ID_AES_RATE_44, 2);
    set_lamp_state(ID_AES_RATE_48, 2);
    set_lamp(ID_TLNK_HOST, QStringLiteral("TLNK (not connected)"), 2);
    set_lamp(ID_DIGOUT_RATE, QStringLiteral("Digital Output Rate (?\?\?)"), 2);
}

void tcControlGroupSystem::on_meter_frame(const uint8_t* record) {
    if (!record) return;
    // Status changes slowly: act on every sixth frame.
    if (m_frame_count++ < 5) return;
    m_frame_count = 0;

    float temperature = 0.0f;
    // memcpy reads the float from a byte offset without alignment or aliasing problems.
    std::memcpy(&temperature, record + MOFS_TEMPERATURE, sizeof temperature);
    // The test is strict, so 50.0 stays state 0 and 50.1 gives state 1. The "%0.1f" format shows
    // 42.37 as "Temp. 42.4 C".
    set_lamp(ID_TEMP, QString::asprintf("Temp. %0.1f C", static_cast<double>(temperature)),
             temperature > TEMP_WARN ? 1 : 0);

    const uint8_t ana = record[MOFS_ANA_STATUS], dig = record[MOFS_DIG_STATUS];
    set_lamp(ID_ANA_FAIL, tcControlGroupInput::status_text("Analog", ana), tcControlGroupInput::status_state(ana));
    set_lamp(ID_DIG_FAIL, tcControlGroupInput::status_text("Digital", dig), tcControlGroupInput::status_state(dig));

    const uint8_t aes = record[MOFS_AES_RATE];
    // A rate code above 3 sets both lamps to state 2, and 3 sets both to state 0. With 1 the 44.1
    // lamp gets 0 and the 48 lamp gets 1, 2 is the reverse, and 0 gives both state 1.
    set_lamp_state(ID_AES_RATE_44, aes > 3 ? 2 : (aes == 1 || aes == 3 ? 0 : 1));
    set_lamp_state(ID_AES_RATE_48, aes > 3 ? 2 : (aes == 2 || aes == 3 ? 0 : 1));

    const uint8_t* host = record + MOFS_NET_HOST;
    // Any non-zero byte among the four counts as a host; four zero bytes mean not connected.
    const bool has_host = host[0] || host[1] || host[2] || host[3];
    const QString net_rate = rate_text(record[MOFS_NET_RATE]);
    if (has_host) {
        const QString dotted = QStringLiteral("%1.%2.%3.%4").arg(host[0]).arg(host[1]).arg(host[2]).arg(host[3]);
        set_lamp(ID_TLNK_HOST, QStringLiteral("TLNK (host: %1, rate: %2)").arg(dotted, net_rate), 0);
    } else {
        set_lamp(ID_TLNK_HOST, QStringLiteral("TLNK (not connected)"), 1);
    }

    const tcParamSet* live = live_set();
    QString out;
    // FM digital set to 1 is chosen first, then a connected host with its network rate, then the
    // AES rate from DIGITAL_OUTPUT_RATE, where non-zero means 48 kHz. With no live set the first
    // test fails and, without a host, the AES branch shows 44.1 kHz.
    if (live && live->get_raw(VALUE_ID_FM_DIGITAL) == 1)
        out = QStringLiteral("baseband 192");
    else if (has_host)
        out = QStringLiteral("TLNK: ") + net_rate;
    else
        out = QStringLiteral("AES: ") + (live && live->get_raw(VALUE_ID_DIGITAL_OUTPUT_RATE) != 0
                                             ? QStringLiteral("48 kHz")
                                             : QStringLiteral("44.1 kHz"));
    set_lamp(ID_DIGOUT_RATE, QStringLiteral("Digital Output Rate (%1)").arg(out), 0);
}
