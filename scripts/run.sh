#!/usr/bin/env bash
# Builds the application and the processor simulator, starts the simulator on
# loopback and opens the application connected to it. Closing the window
# stops the simulator too.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default
bin=build/default
sim_pid=""
if [ -x "$bin/sim/zp90sim" ]; then
  "$bin/sim/zp90sim" --bind 127.0.0.1 &
  sim_pid=$!
  trap '[ -n "$sim_pid" ] && kill "$sim_pid" 2>/dev/null || true' EXIT
fi
cd "$bin/gui/shell"
./zp90pro -devname "Simulator" -devip 127.0.0.1 "$@"
