#!/usr/bin/env bash
# The picture check holds on any machine and still catches a stale picture.
# Usage: picture_check.sh SKINGEN SKIN_FOLDER
#  - another processor's drawing routines (Qt's SIMD paths turned off) and
#    other font settings (a fontconfig file asking for full hinting and
#    sub-pixel order) still pass;
#  - one palette colour moved by a tenth of its range, or one picture's
#    declared size changed, fails.
set -uo pipefail
skingen=$1
skin=$2
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
failures=0

fresh_copy() {
    rm -rf "$tmp/skin"
    cp -r "$skin" "$tmp/skin"
}
expect() { # expect pass|fail WHAT COMMAND...
    local want=$1 what=$2
    shift 2
    if "$@" >"$tmp/out" 2>&1; then got=pass; else got=fail; fi
    if [ "$got" = "$want" ]; then
        echo "ok: $what ($got)"
    else
        echo "WRONG: $what: expected $want, got $got"
        cat "$tmp/out"
        failures=$((failures + 1))
    fi
}

fresh_copy
expect pass "the committed pictures" "$skingen" --check "$skin"
expect pass "another processor's raster paths" \
    env QT_NO_CPU_FEATURE="sse3 ssse3 sse4.1 sse4.2 avx avx2 f16c" "$skingen" --check "$skin"

cat >"$tmp/fonts.conf" <<'CONF'
<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>
  <match target="font">
    <edit name="hinting" mode="assign"><bool>true</bool></edit>
    <edit name="hintstyle" mode="assign"><const>hintfull</const></edit>
    <edit name="autohint" mode="assign"><bool>true</bool></edit>
    <edit name="rgba" mode="assign"><const>bgr</const></edit>
    <edit name="lcdfilter" mode="assign"><const>lcdlight</const></edit>
  </match>
  <cachedir>TMPCACHE</cachedir>
</fontconfig>
CONF
sed -i "s|TMPCACHE|$tmp/fccache|" "$tmp/fonts.conf"
expect pass "other font settings" env FONTCONFIG_FILE="$tmp/fonts.conf" "$skingen" --check "$skin"

fresh_copy
sed -i 's/<color id="CONTROL_TOP" rgb="3A3F47"\/>/<color id="CONTROL_TOP" rgb="52575F"\/>/' "$tmp/skin/palette.xml"
grep -q '"52575F"' "$tmp/skin/palette.xml" || { echo "WRONG: the palette fixture no longer matches"; exit 1; }
expect fail "one palette colour changed" "$skingen" --check "$tmp/skin"

fresh_copy
sed -i 's/<offset id="CHECK" value="18"\/>/<offset id="CHECK" value="19"\/>/' "$tmp/skin/palette.xml"
grep -q '"CHECK" value="19"' "$tmp/skin/palette.xml" || { echo "WRONG: the size fixture no longer matches"; exit 1; }
expect fail "one declared size changed" "$skingen" --check "$tmp/skin"

[ "$failures" -eq 0 ] && echo "picture check: all cases as expected"
exit "$failures"
