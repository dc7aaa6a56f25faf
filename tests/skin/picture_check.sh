#!/usr/bin/env bash
# The picture check holds on any machine and still catches a stale picture.
# Usage: picture_check.sh SKINGEN SKIN_FOLDER
#  - another processor's drawing routines (Qt's SIMD paths turned off) and
#    other font settings (a fontconfig file asking for full hinting and
#    sub-pixel order) still pass;
#  - one palette colour moved by a tenth of its range, or one picture's
#    declared size changed, fails;
#  - a new picture of a known painter kind is drawn from its declaration
#    alone; a kind no painter draws, or a colour the skin lacks, fails the
#    run with a message instead of ending it half-way.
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

fresh_copy
sed -i 's|</image>||; $a <image id="EXTRA_IMG" file="extra.png" sections="3" painter="lamp" width="LAMP" height="LAMP + 2"/>' \
    "$tmp/skin/images.xml"
expect pass "a new picture of a known kind is drawn" "$skingen" "$tmp/skin"
# the PNG header holds width and height as big-endian words at bytes 16 and 20
size=$(od -An -tu1 -j16 -N8 "$tmp/skin/extra.png" 2>/dev/null | awk '{print $3*256+$4 "x" $7*256+$8}')
if [ "$size" = "36x14" ]; then echo "ok: the new picture has its declared size ($size)"; else
    echo "WRONG: the new picture is ${size:-missing}, expected 36x14"
    failures=$((failures + 1))
fi
expect pass "the regenerated folder checks clean" "$skingen" --check "$tmp/skin"

fresh_copy
sed -i 's/painter="ring"/painter="no_such_kind"/' "$tmp/skin/images.xml"
expect fail "a painter kind no painter draws" "$skingen" --check "$tmp/skin"
grep -q "no painter draws the kind no_such_kind" "$tmp/out" || { echo "WRONG: no message names the kind"; failures=$((failures + 1)); }

fresh_copy
sed -i 's/<color id="AMBER"/<color id="NOT_AMBER"/' "$tmp/skin/palette.xml"
expect fail "a colour the skin lacks" "$skingen" --check "$tmp/skin"
grep -q "bar.png: the skin has no colour AMBER" "$tmp/out" || { echo "WRONG: no message names the colour"; failures=$((failures + 1)); }

[ "$failures" -eq 0 ] && echo "picture check: all cases as expected"
exit "$failures"
