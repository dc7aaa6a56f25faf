#!/usr/bin/env python3
"""End to end with a real Prometheus server, all on loopback.

Starts three simulated processors (127.0.0.121 .. 123), the exporter for
them and a Prometheus server with a temporary configuration and storage
folder; waits until Prometheus reads zp90_up = 1 for all three, stops one
simulator and waits until it reads 0 for that one. Also lints one scrape
with promtool. Waits on conditions under one generous deadline.
"""
import argparse
import json
import os
import shutil
import signal
import socket
import subprocess
import sys
import tempfile
import time
import urllib.parse
import urllib.request

DEADLINE_S = 120


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def get(url, timeout=3):
    with urllib.request.urlopen(url, timeout=timeout) as r:
        return r.read().decode("utf-8")


def wait_for(what, pred, end):
    last = None
    while time.monotonic() < end:
        try:
            if pred():
                return
        except Exception as e:  # not up yet
            last = e
        time.sleep(0.2)
    raise SystemExit("timed out waiting for %s (last error: %s)" % (what, last))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--sim", required=True)
    ap.add_argument("--ctl", required=True)
    args = ap.parse_args()

    prometheus = shutil.which("prometheus")
    promtool = shutil.which("promtool")
    if not prometheus or not promtool:
        print("FAIL: the prometheus package is not installed (prometheus, promtool); "
              "run scripts/setup-deps.sh", file=sys.stderr)
        return 1

    end = time.monotonic() + DEADLINE_S
    work = tempfile.mkdtemp(prefix="zp90-prom-")
    procs = []
    addresses = ["127.0.0.121", "127.0.0.122", "127.0.0.123"]
    sim_port = free_port()
    try:
        sims = []
        for a in addresses:
            p = subprocess.Popen([args.sim, "--bind", a, "--port", str(sim_port), "--locator-port", "-1"],
                                 stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            procs.append(p)
            sims.append(p)
        exp_port = free_port()
        cmd = [args.ctl, "exporter", "--listen", "127.0.0.1:%d" % exp_port]
        for a in addresses:
            cmd += ["--target", "%s:%d" % (a, sim_port)]
        # The exporter keeps its event log in the data folder: a scratch home.
        env = dict(os.environ, HOME=work)
        for k in [k for k in env if k.startswith("XDG_")]:
            del env[k]
        procs.append(subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env))
        metrics_url = "http://127.0.0.1:%d/metrics" % exp_port
        wait_for("the exporter", lambda: "zp90_up" in get(metrics_url), end)

        # The exporter's text passes Prometheus's own linter.
        wait_for("readings of all three",
                 lambda: get(metrics_url).count("zp90_temperature_celsius{") == 3, end)
        lint = subprocess.run([promtool, "check", "metrics"], input=get(metrics_url).encode(),
                              capture_output=True)
        if lint.returncode != 0:
            print("FAIL: promtool check metrics:\n" + lint.stdout.decode() + lint.stderr.decode(),
                  file=sys.stderr)
            return 1

        prom_port = free_port()
        config = os.path.join(work, "prometheus.yml")
        with open(config, "w") as f:
            f.write("global:\n  scrape_interval: 1s\n  evaluation_interval: 1s\n"
                    "scrape_configs:\n  - job_name: zp90\n    static_configs:\n"
                    "      - targets: ['127.0.0.1:%d']\n" % exp_port)
        procs.append(subprocess.Popen(
            [prometheus, "--config.file=" + config, "--storage.tsdb.path=" + os.path.join(work, "data"),
             "--web.listen-address=127.0.0.1:%d" % prom_port],
            stdout=subprocess.DEVNULL, stderr=open(os.path.join(work, "prometheus.log"), "w")))
        api = "http://127.0.0.1:%d/api/v1/query?query=" % prom_port

        def up_values():
            body = json.loads(get(api + urllib.parse.quote("zp90_up")))
            return {r["metric"]["device"]: r["value"][1] for r in body["data"]["result"]}

        targets = ["%s:%d" % (a, sim_port) for a in addresses]
        wait_for("zp90_up = 1 for all three in Prometheus",
                 lambda: all(up_values().get(t) == "1" for t in targets), end)
        print("Prometheus reads zp90_up = 1 for", ", ".join(targets))

        sims[1].send_signal(signal.SIGTERM)
        sims[1].wait(timeout=30)
        wait_for("zp90_up = 0 for the stopped one",
                 lambda: up_values().get(targets[1]) == "0" and up_values().get(targets[0]) == "1", end)
        print("Prometheus reads zp90_up = 0 for", targets[1], "after it stopped")
        return 0
    except SystemExit as e:
        print("FAIL:", e, file=sys.stderr)
        log = os.path.join(work, "prometheus.log")
        if os.path.exists(log):
            print(open(log).read()[-3000:], file=sys.stderr)
        return 1
    finally:
        for p in procs:
            if p.poll() is None:
                p.terminate()
        for p in procs:
            try:
                p.wait(timeout=15)
            except subprocess.TimeoutExpired:
                p.kill()
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
