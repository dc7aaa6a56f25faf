#!/usr/bin/env bash
# Measures, on loopback only, (1) the application's CPU use while its
# processor cannot be reached and (2) how long a hung processor (a stopped
# simulator process) takes to be shown stalled and to be dropped.
# Usage: tools/measure/link_health.sh [seconds-offline]
set -euo pipefail
cd "$(dirname "$0")/../.."
bin="${ZP90_BIN:-build/default}"
[ -x "$bin/gui/shell/zp90pro" ] || bin=build/ci
secs="${1:-30}"
log=$(mktemp)
dfile=$(mktemp)
# Xvfb picks a free display and writes its number to fd 3 once it is ready.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$dfile" >/dev/null 2>&1 &
xvfb=$!
sim=""; app=""
cleanup() { kill -CONT "$sim" 2>/dev/null || true; kill "$sim" "$app" "$xvfb" 2>/dev/null || true; rm -f "$log" "$dfile"; }
trap cleanup EXIT
for _ in $(seq 200); do [ -s "$dfile" ] && break; sleep 0.05; done
display=":$(head -1 "$dfile")"
ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
hz=$(getconf CLK_TCK)

# 1. Offline: nothing listens on the processor port.
(cd "$bin/gui/shell" && DISPLAY=$display exec ./zp90pro -v -data measure -devname Nowhere -devip 127.0.0.1) >"$log" 2>&1 &
app=$!
sleep 5
t0=$(ticks $app); sleep "$secs"; t1=$(ticks $app)
echo "offline CPU: $(echo "scale=2; 100 * ($t1 - $t0) / $hz / $secs" | bc) % of one core over ${secs} s"
kill $app; wait $app 2>/dev/null || true

# 2. A hung processor.
"$bin/sim/zp90sim" --bind 127.0.0.1 --locator-port -1 >/dev/null 2>&1 &
sim=$!
sleep 1
(cd "$bin/gui/shell" && DISPLAY=$display exec ./zp90pro -v -data measure -devname Simulator -devip 127.0.0.1) >"$log" 2>&1 &
app=$!
for _ in $(seq 100); do grep -q "link online" "$log" && break; sleep 0.1; done
sleep 3
kill -STOP $sim
start=$(date +%s.%N)
stalled=""; dropped=""
while [ -z "$dropped" ]; do
  now=$(date +%s.%N)
  if [ -z "$stalled" ] && grep -q "link stalled" "$log"; then stalled=$(echo "$now - $start" | bc); fi
  if grep -q "link offline" "$log"; then dropped=$(echo "$now - $start" | bc); fi
  if (( $(echo "$now - $start > 90" | bc) )); then break; fi
  sleep 0.2
done
echo "hung processor: shown stalled after ${stalled:-never} s, dropped after ${dropped:-never} s"
