#!/usr/bin/env bash
# Screenshots of the window in five link states, in both bundled skins:
# online, offline (the processor gone), stalled (the simulator stopped with
# SIGSTOP), locked (the processor's access globals say so) and the moment
# another processor's state is still arriving (a slow simulator taking over
# the address). Runs the simulator and the application under a virtual X
# display; everything stays on loopback (127.0.0.28).
# Usage: scripts/state_shots.sh [OUT_FOLDER]   (default docs)
# ZP90_BIN (build folder, default build/ci) and ZP90_DISPLAY (default :28).
set -euo pipefail
out="$(realpath -m "${1:-docs}")"
cd "$(dirname "$0")/.."
bin="$(realpath "${ZP90_BIN:-build/ci}")"
display="${ZP90_DISPLAY:-:28}"
addr=127.0.0.28
work="$(mktemp -d)"
mkdir -p "$out"
Xvfb "$display" -screen 0 1280x800x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
sim=""
app=""
stop_sim() {
    if [ -n "$sim" ]; then
        kill -CONT "$sim" 2>/dev/null || true
        kill "$sim" 2>/dev/null || true
        wait "$sim" 2>/dev/null || true
    fi
    sim=""
}
cleanup() {
    stop_sim
    [ -n "$app" ] && kill "$app" 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
sleep 1

start_sim() { # STATE_FILE [extra options]
    local state="$1"
    shift
    "$bin/sim/zp90sim" --bind "$addr" --locator-port -1 --state "$state" "$@" >/dev/null 2>&1 &
    sim=$!
    sleep 0.5
}
shot() { # the window alone: 1200 x 720, centred on the 1280 x 800 screen
    DISPLAY="$display" import -window root -crop 1200x720+40+40 +repage "$out/$1"
    echo "saved $out/$1"
}

# The processor's state files: A as it comes from the factory with one
# change (so that it is saved), B with other input gains, L with the GUI
# locked (access code "1234", setting changes guarded).
start_sim "$work/a.state"
"$bin/tools/zp90ctl/zp90ctl" --host "$addr" set input_ana_gain=4.5 >/dev/null
stop_sim
sed -e 's/^L 656 .*/L 656 0/' -e 's/^L 659 .*/L 659 0/' "$work/a.state" >"$work/b.state"
crc=$(python3 -c 'import zlib; print(zlib.crc32(b"1234"))')
sed -e "s/^G 8 .*/G 8 $crc/" -e "s/^G 9 .*/G 9 $((0x40000001))/" "$work/a.state" >"$work/l.state"
grep -q "^G 8 $crc" "$work/l.state" || { echo "no access globals in the state file" >&2; exit 1; }

for skin in default light; do
    home="$work/home-$skin"
    data="$home/Documents/Kestravine/zp90"
    mkdir -p "$data"
    packed=0
    [ "$skin" = light ] && packed=1
    cat >"$data/zp90pro.ini" <<EOF
<?xml version="1.0" encoding="UTF-8"?>
<INI>
<SKIN name="$skin" file="$packed"/>
<OPTIONS CONTROL="4"/>
<NETWORK locator_dest="$addr"/>
</INI>
EOF
    cp "$work/a.state" "$work/run.state"
    start_sim "$work/run.state"
    (cd "$bin/gui/shell" && HOME="$home" DISPLAY="$display" ./zp90pro -devname Studio -devip "$addr" >/dev/null 2>&1) &
    app=$!
    sleep 6
    shot "state-online-$skin.png"

    kill -STOP "$sim"
    sleep 8 # meter silence (1 s), then the stall (5 s)
    shot "state-stalled-$skin.png"
    kill -CONT "$sim"
    sleep 4

    stop_sim
    sleep 3
    shot "state-offline-$skin.png"

    # Another processor takes the address and sends its state slowly: the
    # window logs in and reads it while the old values stay, stale.
    cp "$work/b.state" "$work/run.state"
    start_sim "$work/run.state" --slow-send 600
    sleep 6
    shot "state-switching-$skin.png"
    stop_sim

    cp "$work/l.state" "$work/run.state"
    start_sim "$work/run.state"
    sleep 8
    shot "state-locked-$skin.png"
    stop_sim
    kill "$app" 2>/dev/null || true
    wait "$app" 2>/dev/null || true
    app=""
done
