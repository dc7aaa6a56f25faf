#!/usr/bin/env bash
# Screenshot of the fleet window with ten simulated processors, the tenth
# with a failed analog input: docs/fleet-window.png.
# Usage: tools/measure/fleet_shot.sh [BUILD_DIR] [OUT_PNG]
# Everything stays on loopback (127.0.0.101 .. 127.0.0.110); Xvfb on :92.
set -euo pipefail
build=$(realpath "${1:-build/ci}")
out=$(realpath -m "${2:-docs/fleet-window.png}")
work=$(mktemp -d /tmp/zp90-shot.XXXXXX)
pids=()
cleanup() {
    for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

maps="$work/home/Documents/Kestravine/zp90/maps"
mkdir -p -m 700 "$maps"
for i in $(seq 1 10); do
    printf '<?xml version="1.0" encoding="UTF-8" standalone="yes"?>\n<INI>\n<Device\n    IPAddr="127.0.0.%d"\n/>\n</INI>\n' \
        $((100 + i)) >"$maps/FM $i.cfg"
    chmod 600 "$maps/FM $i.cfg"
done

"$build/sim/zp90sim" --bind 127.0.0.101 --count 9 --locator-port -1 >/dev/null 2>&1 &
pids+=($!)
"$build/sim/zp90sim" --bind 127.0.0.110 --locator-port -1 --fail-input analog >/dev/null 2>&1 &
pids+=($!)
Xvfb :92 -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
sleep 1.5
(cd "$build/gui/shell" && HOME="$work/home" DISPLAY=:92 ./zp90pro -fleet >/dev/null 2>&1) &
pids+=($!)
sleep 8
wid=$(DISPLAY=:92 xdotool search --name '^Fleet$' | head -1)
DISPLAY=:92 import -window "$wid" "$out"
echo "wrote $out"
