#!/usr/bin/env bash
# Starts the simulator and the application under a virtual X display, waits,
# saves a screenshot of the whole screen and stops both. For looking at what
# the program shows on a machine without a display.
# Usage: scripts/screenshot.sh OUT.png [seconds] [extra application args]
# ZP90_BIN (build folder, default build/default) and ZP90_DISPLAY (default
# :97) choose another build or virtual display.
set -euo pipefail
out="$(realpath -m "${1:-shot.png}")"; shift || true
wait_s="${1:-4}"; shift || true
cd "$(dirname "$0")/.."
bin="${ZP90_BIN:-build/default}"
display="${ZP90_DISPLAY:-:97}"
Xvfb $display -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
sim=""
cleanup() { [ -n "$sim" ] && kill "$sim" 2>/dev/null; kill "$app" "$xvfb" 2>/dev/null || true; }
trap cleanup EXIT
sleep 1
if [ -x "$bin/sim/zp90sim" ]; then "$bin/sim/zp90sim" --bind 127.0.0.1 >/dev/null 2>&1 & sim=$!; fi
(cd "$bin/gui/shell" && DISPLAY=$display ./zp90pro -devname Simulator -devip 127.0.0.1 "$@") &
app=$!
sleep "$wait_s"
DISPLAY=$display import -window root "$out"
echo "saved $out"
