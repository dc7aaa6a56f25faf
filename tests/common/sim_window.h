// The simulator and the main window the window tests run against: a quiet
// simulator on ports from the kernel (loopback only) and a window set up
// for it with its meter port from the kernel too.
#pragma once

#include "shell/tcApWidget.h"
#include "sim/tcSimServer.h"

#include <QStringList>

#include <memory>
#include <string>

// A started simulator without a locator or log lines, or null when it
// could not start.
inline std::unique_ptr<zp90sim::tcSimServer> zp90_start_sim(const std::string& password = std::string()) {
    zp90sim::tsSimOptions o;
    o.locator_port = -1;
    o.password = password;
    o.log = [](const std::string&) {};
    auto sim = std::make_unique<zp90sim::tcSimServer>(o);
    if (sim->start() != 0) return nullptr;
    return sim;
}

// A window set up with `args` (after the program name) for the simulator,
// or null when its set-up failed.
inline std::unique_ptr<RK5Widget>
zp90_sim_window(const zp90sim::tcSimServer& sim, const QStringList& args = {"-devname", "Sim", "-devip", "127.0.0.1"}) {
    auto window = std::make_unique<RK5Widget>();
    window->set_device_port(sim.tcp_port());
    window->set_meter_base_port(0);
    QStringList all{QStringLiteral("zp90pro")};
    all << args;
    if (window->setup_with(all) != 0) return nullptr;
    return window;
}
