#!/usr/bin/env python3
"""Scale of the fleet window and the exporter with 50 simulated processors.

Starts one simulator process serving 50 processors on 127.0.0.101 ..
127.0.0.150 and, in turn, the exporter and the application with its fleet
window (under Xvfb), each watching all 50. Reports for each: the time from
start until all 50 are online (the exporter: zp90_up = 1 for all 50 on
/metrics; the window: 50 logins accepted by the simulator), its CPU share of
one core over a 20 s window while all 50 stream meters, and its resident
memory at the end.

Usage: tools/measure/fleet_scale.py [BUILD_DIR] (default build/ci)
Everything stays on loopback; DISPLAY :94 is used for the window.
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.request

COUNT = 50
FIRST = 101
SAMPLE_S = 20
DISPLAY = ":94"
TICK = os.sysconf("SC_CLK_TCK")


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICK


def rss_mb(pid):
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024.0
    return 0.0


def sample(pid):
    time.sleep(2)  # past the start-up burst
    c0, t0 = cpu_seconds(pid), time.monotonic()
    time.sleep(SAMPLE_S)
    c1, t1 = cpu_seconds(pid), time.monotonic()
    return 100.0 * (c1 - c0) / (t1 - t0), rss_mb(pid)


def accepted(log):
    with open(log, errors="replace") as f:
        return sum(1 for line in f if "accepted" in line)


def start_sim(build, log):
    return subprocess.Popen([os.path.join(build, "sim/zp90sim"), "--bind", "127.0.0.%d" % FIRST,
                             "--count", str(COUNT), "--locator-port", "-1"],
                            stdout=subprocess.DEVNULL, stderr=open(log, "w"))


def measure_exporter(build, work):
    log = os.path.join(work, "sim-exporter.log")
    sim = start_sim(build, log)
    time.sleep(1)
    cmd = [os.path.join(build, "tools/zp90ctl/zp90ctl"), "exporter", "--listen", "127.0.0.1:19190"]
    for i in range(COUNT):
        cmd += ["--target", "127.0.0.%d" % (FIRST + i)]
    t0 = time.monotonic()
    exp = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    online_s = None
    while time.monotonic() - t0 < 60:
        try:
            body = urllib.request.urlopen("http://127.0.0.1:19190/metrics", timeout=2).read().decode()
            if sum(1 for l in body.splitlines() if l.startswith("zp90_up{") and l.endswith(" 1")) == COUNT:
                online_s = time.monotonic() - t0
                break
        except OSError:
            pass
        time.sleep(0.05)
    cpu, rss = sample(exp.pid)
    exp.terminate()
    exp.wait()
    sim.terminate()
    sim.wait()
    return online_s, cpu, rss


def measure_window(build, work):
    home = os.path.join(work, "home")
    maps = os.path.join(home, "Documents/Kestravine/zp90/maps")
    os.makedirs(maps, mode=0o700)
    for i in range(COUNT):
        path = os.path.join(maps, "FM %02d.cfg" % (i + 1))
        with open(path, "w") as f:
            f.write('<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<INI>\n<Device\n'
                    '    IPAddr="127.0.0.%d"\n/>\n</INI>\n' % (FIRST + i))
        os.chmod(path, 0o600)
    log = os.path.join(work, "sim-window.log")
    sim = start_sim(build, log)
    xvfb = subprocess.Popen(["Xvfb", DISPLAY, "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1.5)
    env = dict(os.environ, HOME=home, DISPLAY=DISPLAY)
    t0 = time.monotonic()
    app = subprocess.Popen(["./zp90pro", "-fleet"], cwd=os.path.join(build, "gui/shell"), env=env,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    online_s = None
    while time.monotonic() - t0 < 60:
        if accepted(log) >= COUNT:
            online_s = time.monotonic() - t0
            break
        time.sleep(0.05)
    cpu, rss = sample(app.pid)
    app.terminate()
    app.wait()
    xvfb.terminate()
    sim.terminate()
    sim.wait()
    return online_s, cpu, rss


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/ci")
    work = tempfile.mkdtemp(prefix="zp90-scale-")
    try:
        rows = [("exporter", measure_exporter(build, work)), ("fleet window", measure_window(build, work))]
    finally:
        shutil.rmtree(work, ignore_errors=True)
    print("%d processors, meters at the simulator's 20 records/s each, CPU over %d s" % (COUNT, SAMPLE_S))
    print("%-14s %16s %14s %10s" % ("program", "all online (s)", "CPU (% core)", "RSS (MB)"))
    ok = True
    for name, (online, cpu, rss) in rows:
        print("%-14s %16s %14.1f %10.1f" % (name, "%.2f" % online if online else "not in 60 s", cpu, rss))
        ok = ok and online is not None and online < 5 and cpu < 10 and rss < 150
    print("goals (all online < 5 s, CPU < 10 %, RSS < 150 MB):", "met" if ok else "NOT met")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
