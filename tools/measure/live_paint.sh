#!/usr/bin/env bash
# Measures the running application as a station engineer runs it, on
# loopback only, under a virtual X display (Xvfb):
#  - start-up: from launch to the main window being mapped (xdotool polls
#    for the visible window every 5 ms), five runs, with no processor
#    answering and with the simulator answering;
#  - live painting: the application connected to the simulator with meters
#    streaming; for each screen (chosen by clicking its button with xdotool)
#    the CPU time of the zp90pro process over SECONDS, as a share of one
#    core: the time its threads ran, summed from /proc/PID/task/*/schedstat
#    (nanoseconds; the user + system ticks of /proc/PID/stat count in
#    10 ms steps, too coarse at 1 %, and are the fallback), once at the
#    simulator's default meter rate (20 records/s) and once at 100 records/s;
#    the share differs by up to a fifth from one start of the application
#    to the next (where its threads and memory land), so STARTS starts of it
#    are measured and each screen's mean, lowest and highest are shown;
#  - resident memory (VmRSS) a few seconds after connecting (first run).
# Usage: tools/measure/live_paint.sh [SECONDS] [STARTS]   (default 20 s, 1 start)
# ZP90_BIN chooses the build folder (default build/default, else build/ci).
set -euo pipefail
cd "$(dirname "$0")/../.."
bin="${ZP90_BIN:-build/default}"
[ -x "$bin/gui/shell/zp90pro" ] || bin=build/ci
secs="${1:-20}"
starts="${2:-1}"
work=$(mktemp -d)
export HOME="$work/home"
mkdir -p "$HOME"
# Xvfb picks a free display and writes its number to fd 3 once it is ready.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
xvfb=$!
sim=""
app=""
cleanup() {
    kill "$app" "$sim" 2>/dev/null || true
    kill "$xvfb" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
for _ in $(seq 200); do [ -s "$work/display" ] && break; sleep 0.05; done
export DISPLAY=":$(head -1 "$work/display")"
xdpyinfo >/dev/null 2>&1 || { echo "Xvfb did not start" >&2; exit 1; }
hz=$(getconf CLK_TCK)
# CPU time of a process in nanoseconds (threads that ended are not counted).
cpu_ns() {
    local total=0 ran t
    if [ -r "/proc/$1/schedstat" ]; then
        for t in /proc/"$1"/task/*/schedstat; do
            read -r ran _ <"$t" 2>/dev/null || continue
            total=$((total + ran))
        done
        echo "$total"
    else
        awk -v hz="$hz" '{printf "%d\n", ($14 + $15) * 1000000000 / hz}' "/proc/$1/stat"
    fi
}
now_ms() { echo $(($(date +%s%N) / 1000000)); }

start_sim() { # start_sim RATE
    "$bin/sim/zp90sim" --bind 127.0.0.1 --locator-port -1 --meter-rate "$1" >/dev/null 2>&1 &
    sim=$!
    for _ in $(seq 100); do (exec 3<>/dev/tcp/127.0.0.1/55986) 2>/dev/null && break; sleep 0.05; done
}
stop_sim() { kill "$sim" 2>/dev/null || true; wait "$sim" 2>/dev/null || true; sim=""; }
# Starts the application; startup_ms is the time until its window is mapped.
# Xvfb now and then refuses a connection outright (any Qt program then
# aborts with "could not connect to display"); such a start is made again.
start_app() {
    local t0 wid="" try
    for try in 1 2 3; do
        t0=$(now_ms)
        (cd "$bin/gui/shell" && exec ./zp90pro -v -data measure -devname Simulator -devip 127.0.0.1) >"$work/app.log" 2>&1 &
        app=$!
        for _ in $(seq 2000); do
            wid=$(xdotool search --onlyvisible --name '^ZP90 Pro$' 2>/dev/null | head -1 || true)
            [ -n "$wid" ] && break
            kill -0 "$app" 2>/dev/null || break
            sleep 0.005
        done
        startup_ms=$(($(now_ms) - t0))
        [ -n "$wid" ] && return 0
        wait "$app" 2>/dev/null || true
        grep -q "could not connect to display" "$work/app.log" || break
    done
    echo "the application's window did not appear:" >&2
    cat "$work/app.log" >&2
    return 1
}
stop_app() { kill "$app" 2>/dev/null || true; wait "$app" 2>/dev/null || true; app=""; }
wait_online() {
    for _ in $(seq 200); do grep -q "link online" "$work/app.log" && return 0; sleep 0.05; done
    echo "the application did not come online" >&2
    return 1
}
cpu_share() { # cpu_share PID SECONDS: percent of one core
    local t0 t1
    t0=$(cpu_ns "$1")
    sleep "$2"
    t1=$(cpu_ns "$1")
    echo "scale=2; 100 * ($t1 - $t0) / 1000000000 / $2" | bc
}

echo "== start-up (launch to the main window mapped), 5 runs each"
for mode in "no processor" "simulator"; do
    [ "$mode" = "simulator" ] && start_sim 20
    runs=""
    for _ in 1 2 3 4 5; do
        start_app
        runs="$runs $startup_ms"
        stop_app
    done
    [ "$mode" = "simulator" ] && stop_sim
    echo "$mode:$runs ms"
done

# The default skin's screen buttons, in window pixels.
declare -A buttons=([INPUT]="69 409" [EQ]="161 409" [DYNAMICS]="69 441" [LIMITER]="161 441" [FM/MPX]="69 473"
    [SYSTEM]="161 473")
order=(SYSTEM INPUT EQ DYNAMICS LIMITER FM/MPX)

for rate in 20 100; do
    declare -A shares=()
    for run in $(seq "$starts"); do
        start_sim "$rate"
        start_app
        wait_online
        wid=""
        while [ -z "$wid" ]; do wid=$(xdotool search --onlyvisible --name '^ZP90 Pro$' 2>/dev/null | head -1 || true); done
        sleep 3
        if [ "$rate" = 20 ] && [ "$run" = 1 ]; then
            echo "== resident memory 3 s after connecting: $(awk '/VmRSS/ {print $2 / 1024 " MB"}' "/proc/$app/status")"
        fi
        for screen in "${order[@]}"; do
            read -r x y <<<"${buttons[$screen]}"
            xdotool mousemove --window "$wid" "$x" "$y" click 1 mousemove --window "$wid" 600 712
            sleep 2
            shares[$screen]="${shares[$screen]:-} $(cpu_share "$app" "$secs")"
            [ -n "${ZP90_SHOTS:-}" ] && import -window root "$ZP90_SHOTS/${screen//\//-}-$rate.png"
        done
        stop_app
        stop_sim
    done
    echo "== live painting at $rate meter records/s, CPU of zp90pro over $secs s per screen, mean of $starts start(s)"
    for screen in "${order[@]}"; do
        echo "$screen ${shares[$screen]}" | awk '{ n = NF - 1; lo = $2; hi = $2; sum = 0
            for (i = 2; i <= NF; i++) { sum += $i; if ($i < lo) lo = $i; if ($i > hi) hi = $i }
            printf "%-10s %.2f %% of one core (lowest %.2f, highest %.2f)\n", $1, sum / n, lo, hi }'
    done
    unset shares
done
