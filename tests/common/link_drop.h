// Drops a window's link and waits until the window has seen it leave the
// online state. The window may be back online before a poll would see it
// leave, so the change is counted from the connection's own signal.
#pragma once

#include "common/app_sandbox.h"
#include "appcore/tcApConnection.h"

#include <QObject>

template <class tfDrop>
bool zp90_drop_and_see_offline(tcApConnection& conn, tfDrop drop) {
    int left_online = 0;
    const auto counting = QObject::connect(&conn, &tcApConnection::sig_state_changed, [&left_online](teConnState s) {
        if (s != teConnState::ONLINE) ++left_online;
    });
    drop();
    const bool left = zp90_wait_for([&] { return left_online > 0; });
    QObject::disconnect(counting);
    return left;
}
