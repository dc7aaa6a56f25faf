#!/usr/bin/env bash
# Builds everything and runs every test (headless). Usage: scripts/test.sh [preset]
# CI uses the "ci" preset (warnings as errors); the default is "default".
set -euo pipefail
cd "$(dirname "$0")/.."
preset="${1:-default}"
bash scripts/setup-deps.sh
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
export QT_QPA_PLATFORM=offscreen
ctest --preset "$preset" -j2
