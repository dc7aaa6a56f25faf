// The monitoring commands: the Prometheus exporter and the plugin-style
// check. What they watch and judge is zp90_monitor; the HTTP side is
// cpp-httplib.
#include "ctl.h"

#include "locator/tcDevice.h"
#include "monitor/tcEventLog.h"
#include "monitor/tcMonitorCheck.h"
#include "monitor/tcMonitorMetrics.h"
#include "monitor/tcMonitorPool.h"
#include "util/tcDataFolders.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ostream>
#include <thread>

namespace {

// Set by the signal handler, by exporter_request_stop and by run_exporter itself; the watcher
// thread polls it, so it is atomic for the cross-thread store and load.
std::atomic<bool> g_stop{false};
// The handler only stores the flag; the watcher thread in run_exporter turns it into
// server.stop().
void on_stop_signal(int) { g_stop = true; }

constexpr const char* k_default_listen = "127.0.0.1:9190";
constexpr size_t k_max_payload = 4096; // a scrape carries no body

bool parse_listen(const std::string& text, std::string& address, int& port) {
    const size_t colon = text.rfind(':');
    if (colon == std::string::npos) return false;
    address = text.substr(0, colon);
    in_addr a{};
    if (inet_pton(AF_INET, address.c_str(), &a) != 1) return false;
    const std::string p = text.substr(colon + 1);
    // The five-digit cap rejects long strings before conversion; "99999" passes it and is refused
    // by the range test below.
    if (p.empty() || p.size() > 5) return false;
    char* end = nullptr;
    const long v = std::strtol(p.c_str(), &end, 10);
    // A non-zero *end means trailing text, as in "80x"; "-1" fits the length cap and is refused by
    // v < 0.
    if (*end || v < 0 || v > 65535) return false;
    port = static_cast<int>(v);
    return true;
}

// The processors named on the command line: devices of the device list by
// name (or all of them), else the global --host/--port, else --device.
bool monitor_devices(const tsCtl& c, const std::vector<std::string>& names, bool all, std::vector<tsMonitorDevice>& out,
                     std::string& why) {
    // Targets given by address come first (see run_exporter).
    const tsDataFolders f = data_folders(c.data_name, documents_folder(), ".");
    // Starts from the names given; with all set, every device-list name is appended (run_exporter
    // forbids giving both).
    std::vector<std::string> wanted = names;
    if (all) {
        tcDeviceList list(f.maps);
        for (int i = 0; i < list.count(); ++i) wanted.push_back(list.name(i));
        if (wanted.empty()) {
            why = "the device list is empty (" + f.maps + ")";
            return false;
        }
    }
    // --device is used only when no name was given and all was not asked for.
    if (wanted.empty() && !c.device.empty()) wanted.push_back(c.device);
    for (const std::string& name : wanted) {
        const std::string path = f.maps + "/" + name + tcDevice::FILE_SUFFIX;
        // The name is checked before the file, so an illegal name fails without touching the file
        // system.
        if (!tcDevice::file_name_ok(name) || access(path.c_str(), R_OK) != 0) {
            why = "no device named \"" + name + "\" (" + path + ")";
            return false;
        }
        tcDevice d(f.maps, name);
        tsMonitorDevice m;
        m.name = name;
        m.address = d.address();
        // The port always comes from the global --port; only the address and the login value come
        // from the device file.
        m.port = static_cast<uint16_t>(c.port);
        m.login_value = d.rcrc();
        out.push_back(m);
    }
    // No device named at all: one processor from the global --host, labelled by the host text
    // itself.
    if (out.empty()) {
        tsMonitorDevice m;
        m.name = c.host;
        m.address = c.host;
        m.port = static_cast<uint16_t>(c.port);
        m.login_value = c.login_value;
        out.push_back(m);
    }
    // Every entry, by name or by host, must carry a literal IPv4 address; the first one that does
    // not ends the call with false, and out may already hold entries.
    for (const auto& d : out) {
        in_addr a{};
        if (inet_pton(AF_INET, d.address.c_str(), &a) != 1) {
            why = "device \"" + d.name + "\" has no IPv4 address (" + d.address + ")";
            return false;
        }
    }
    return true;
}

} // namespace

// Lets other code end a running exporter the same way SIGINT or SIGTERM does.
void exporter_request_stop() { g_stop = true; }

int run_exporter(tsCtl& c, const tcArgs& args) {
    std::string listen = k_default_listen;
    std::vector<std::string> names;
    std::vector<tsMonitorDevice> devices;
    bool all = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--listen" && i + 1 < args.size()) {
            listen = args[++i];
        } else if (a == "--device" && i + 1 < args.size()) {
            names.push_back(args[++i]);
            // Further names may follow without repeating --device.
            while (i + 1 < args.size() && args[i + 1].rfind("--", 0) != 0) names.push_back(args[++i]);
        } else if (a == "--all") {
            all = true;
        } else if (a == "--target" && i + 1 < args.size()) {
            // A processor by address, for hosts without device files; it
            // logs in with the global --password and is labelled ADDR:PORT.
            tsMonitorDevice d;
            std::string addr;
            // Without ":PORT" the target uses the global --port.
            int p = c.port;
            const std::string t = args[++i];
            bool ok = true;
            if (t.find(':') == std::string::npos) {
                in_addr ip{};
                addr = t;
                ok = inet_pton(AF_INET, addr.c_str(), &ip) == 1;
            } else {
                // parse_listen allows port 0, but a target must name a real port.
                ok = parse_listen(t, addr, p) && p != 0;
            }
            if (!ok) return c.usage("exporter", "--target needs ADDR or ADDR:PORT, not " + t);
            d.name = addr + ":" + std::to_string(p);
            d.address = addr;
            d.port = static_cast<uint16_t>(p);
            d.login_value = c.login_value;
            devices.push_back(d);
        } else {
            return c.usage("exporter", "unknown argument " + a);
        }
    }
    if (all && !names.empty()) return c.usage("exporter", "give --device NAME ... or --all, not both");
    std::string address;
    int port = 0;
    // Port 0 is allowed here and means "let the system choose" (see the bind below).
    if (!parse_listen(listen, address, port))
        return c.usage("exporter", "--listen needs an IPv4 address and a port, as in " + std::string(k_default_listen));
    std::string why;
    // Targets may not be mixed with --device, --all or a global --device; with no targets, devices
    // are resolved through monitor_devices, whose failure text lands in why.
    if ((!devices.empty() && (all || !names.empty() || !c.device.empty())) ||
        (devices.empty() && !monitor_devices(c, names, all, devices, why))) {
        // why is still empty only in the mixing case, since monitor_devices was never called.
        if (why.empty()) why = "give --target or devices, not both";
        return c.fail(why);
    }

    // Alarms, link changes, logins and takes go to events/<device>.csv in
    // the data folder, as the fleet window writes them.
    tcEventLog events(events_folder(data_folders(c.data_name, documents_folder(), ".").data));
    tcMonitorPool pool;
    for (const auto& d : devices) pool.add(d);
    pool.set_host(&events);
    httplib::Server server;
    // Bounds request bodies, as /metrics and / read none.
    server.set_payload_max_length(k_max_payload);
    server.set_read_timeout(5, 0);
    server.set_write_timeout(5, 0);
    server.set_keep_alive_max_count(100);
    // The metrics text is built from the pool's statuses at each scrape; pool is captured by
    // reference, which holds because the server stops before run_exporter returns.
    server.Get("/metrics", [&pool](const httplib::Request&, httplib::Response& res) {
        res.set_content(metrics_text(pool.statuses()), METRICS_CONTENT_TYPE);
    });
    server.Get("/", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("<html><head><title>ZP90 exporter</title></head><body><h1>ZP90 exporter</h1>"
                        "<p><a href=\"/metrics\">Metrics</a></p></body></html>\n",
                        "text/html; charset=utf-8");
    });
    // Anything but a GET of a known path gets a 4xx answer from the library
    // (400 malformed, 404 unknown, 413/414 too large, 405 other methods).
    server.set_error_handler([](const httplib::Request&, httplib::Response& res) {
        // Library error answers keep any body they already have; otherwise the status number
        // becomes the body, for example "404\n".
        if (res.body.empty()) res.set_content(std::to_string(res.status) + "\n", "text/plain; charset=utf-8");
    });
    // An exception thrown by a handler answers 500 with a fixed text, never the exception's
    // message.
    server.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        res.status = 500;
        res.set_content("internal error\n", "text/plain; charset=utf-8");
    });
    // For port 0, bind_to_any_port returns the port the system chose; otherwise bound is the
    // requested port or -1, and bound <= 0 covers every failure.
    const int bound =
        port == 0 ? server.bind_to_any_port(address.c_str()) : (server.bind_to_port(address.c_str(), port) ? port : -1);
    if (bound <= 0) return c.fail("cannot listen on " + listen + " (in use, or not an address of this machine)");

    // Reset before installing handlers, so a stop left over from an earlier run does not end this
    // one at once.
    g_stop = false;
    // The previous handlers are kept and put back after serving.
    auto old_int = std::signal(SIGINT, on_stop_signal);
    auto old_term = std::signal(SIGTERM, on_stop_signal);
    // Polling starts only after the bind succeeded, so a failed bind leaves no pool threads
    // behind.
    pool.start();
    *c.err << "zp90ctl exporter: serving http://" << address << ":" << bound << "/metrics for " << devices.size()
           << (devices.size() == 1 ? " processor" : " processors") << std::endl;
    // Polls every 50 ms and stops the server once the flag is set; a stop therefore takes up to
    // about 50 ms.
    std::thread watcher([&server] {
        while (!g_stop.load()) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        server.stop();
    });
    // Blocks until server.stop() or a listen failure.
    server.listen_after_bind();
    // Needed when listen returns by itself: without it the watcher never leaves its loop and join
    // would hang.
    g_stop = true;
    watcher.join();
    pool.stop();
    std::signal(SIGINT, old_int);
    std::signal(SIGTERM, old_term);
    // The exit code is EXIT_OK however serving ended.
    return EXIT_OK;
}

int run_check(tsCtl& c, const tcArgs& args) {
    tsCheckLimits limits;
    // Prints the plugin line and returns the check state as the exit code.
    auto out_line = [&](const tsCheckResult& r) {
        *c.out << r.line << "\n";
        return static_cast<int>(r.state);
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Only --warn-temp and --crit-temp are known; target stays null for anything else.
        float* target = a == "--warn-temp" ? &limits.warn_temp_c : a == "--crit-temp" ? &limits.crit_temp_c : nullptr;
        if (!target || i + 1 >= args.size())
            return out_line(check_unknown(target ? a + " needs a temperature" : "unknown argument " + a));
        const std::string v = args[++i];
        char* end = nullptr;
        const double t = std::strtod(v.c_str(), &end);
        // Empty text is tested first because strtod of "" leaves *end at the terminator; "70x"
        // fails on *end and "200" on the range.
        if (v.empty() || *end || t < -40 || t > 150)
            return out_line(check_unknown(a + " needs degrees Celsius from -40 to 150, not " + v));
        *target = static_cast<float>(t);
    }
    // Equal limits are allowed.
    if (limits.warn_temp_c > limits.crit_temp_c)
        return out_line(check_unknown("--warn-temp must not be above --crit-temp"));
    std::vector<tsMonitorDevice> devices;
    std::string why;
    // No names and no --all, so monitor_devices yields exactly one processor: the global --device
    // or the global host.
    if (!monitor_devices(c, {}, false, devices, why)) return out_line(check_unknown(why));
    tsMonitorIntervals iv;
    // A short look: a link that sends nothing for 2 s is stalled.
    iv.rerequest_ms = 1000;
    iv.stall_ms = 2000;
    tcMonitorPool pool(20);
    pool.add(devices[0], iv);
    pool.start();
    pool.wait_until(
        [](const std::vector<tsMonitorStatus>& all) {
            const tsMonitorStatus& s = all.at(0);
            // Waiting ends once the processor is fully up with a record and a known preset, or the
            // link is rejected, offline or stalled, or after timeout_ms, whichever comes first.
            return (s.up && s.have_record && s.preset_known) || s.link == teMonitorLink::REJECTED ||
                   s.link == teMonitorLink::OFFLINE || s.link == teMonitorLink::STALLED;
        },
        c.timeout_ms);
    // Read after the wait whatever its outcome, so a timeout is judged on the state reached so
    // far.
    const tsMonitorStatus s = pool.statuses().at(0);
    pool.stop();
    return out_line(check_verdict(s, limits));
}
