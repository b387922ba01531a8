#!/usr/bin/env bash
# Makes posneg.ico, the icon of posneg.exe and of its entry in Apps &
# features, of the picture cmake/icon/posneg.xpm: at 48, 32 and 16 pixels,
# with its transparency, by netpbm's tools, which write no time or name into
# what they make. The .ico is committed beside the picture, so that a build
# of posneg.exe needs none of them; the test windows.icon makes it again and
# wants the same bytes. Run after a change to the picture:
#
#   bash cmake/scripts/make_icon.sh cmake/icon/posneg.xpm cmake/icon/posneg.ico
set -euo pipefail
picture=$1 out=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/posneg-icon-XXXXXX")
trap 'rm -rf "$work"' EXIT
xpmtoppm --alphaout="$work/alpha.pbm" "$picture" >"$work/colours.ppm"
pnmdepth 255 "$work/alpha.pbm" >"$work/alpha.pgm" 2>/dev/null
pamstack -tupletype=RGB_ALPHA "$work/colours.ppm" "$work/alpha.pgm" >"$work/48.pam" 2>/dev/null
for size in 32 16; do
    pamscale -width=$size -height=$size "$work/48.pam" >"$work/$size.pam"
done
cat "$work/16.pam" "$work/32.pam" "$work/48.pam" | pamtowinicon >"$work/posneg.ico" 2>/dev/null
mv "$work/posneg.ico" "$out"
