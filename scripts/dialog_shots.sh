#!/usr/bin/env bash
# Pictures of every dialog, message box and menu of the application, in the
# default (dark) skin and in the light skin, taken from the running program
# against an in-process simulator on loopback: docs/dialogs/NAME-dark.png
# and docs/dialogs/NAME-light.png. Builds what it needs first.
# Usage: scripts/dialog_shots.sh [OUT_FOLDER]   (default docs/dialogs)
# ZP90_BIN (build folder, default build/ci), ZP90_SHOTS_ADDR (the
# simulator's loopback address, default 127.0.0.93).
set -euo pipefail
cd "$(dirname "$0")/.."
out="$(realpath -m "${1:-docs/dialogs}")"
bin="${ZP90_BIN:-build/ci}"
addr="${ZP90_SHOTS_ADDR:-127.0.0.93}"
case "$addr" in 127.*) ;; *) echo "ZP90_SHOTS_ADDR must be a loopback address" >&2; exit 1 ;; esac
if [ ! -f "$bin/build.ninja" ]; then
    cmake --preset ci
fi
cmake --build "$bin" --target dialogshots zp90_skins zp90_light_skin
bin="$(realpath "$bin")"
mkdir -p "$out"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

status=0
for skin in default light; do
    home="$work/home-$skin"
    data="$home/Documents/Kestravine/zp90"
    mkdir -p "$data"
    packed=0
    suffix=dark
    if [ "$skin" = light ]; then
        packed=1
        suffix=light
    fi
    cat >"$data/zp90pro.ini" <<INI
<?xml version="1.0" encoding="UTF-8"?>
<INI>
<SKIN name="$skin" file="$packed"/>
<NETWORK locator_dest="$addr"/>
</INI>
INI
    # A plain English desktop with the bundled faces, at one device pixel
    # per pixel, whatever the machine's settings.
    (cd "$bin/gui/shell" &&
        env -u XDG_DOCUMENTS_DIR -u XDG_CONFIG_HOME -u XDG_DATA_HOME HOME="$home" \
            QT_QPA_PLATFORM=offscreen QT_SCALE_FACTOR=1 LANG=C.UTF-8 LC_ALL=C.UTF-8 \
            "$bin/tools/dialogshots/dialogshots" --out "$out" --suffix "$suffix" --bind "$addr" \
                2> >(grep -v "This plugin does not support" >&2)) || status=$?
done
du -ch "$out"/*.png | tail -1
exit "$status"
