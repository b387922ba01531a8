#!/usr/bin/env bash
# The committed posneg.ico is what make_icon.sh makes of the picture: a
# change to either without the other fails, and so would a maker that
# wrote a time or a path into the icon.
# usage: icon_check.sh MAKE_ICON PICTURE ICON WORK
set -euo pipefail
make_icon=$1 picture=$2 icon=$3 work=$(realpath -m "$4")
here=$(dirname "$0")
source "$here/../lib/work_folder.sh"
fresh_work_folder "$work"
bash "$make_icon" "$picture" "$work/posneg.ico"
if ! cmp "$icon" "$work/posneg.ico"; then
    echo "FAILED: $icon is not what $(basename "$make_icon") makes of $(basename "$picture"): make it again with"
    echo "  bash cmake/scripts/make_icon.sh cmake/icon/posneg.xpm cmake/icon/posneg.ico"
    exit 1
fi
# The sizes that Windows takes for the Explorer, the taskbar and Apps & features.
sizes=$(winicontopam -allimages "$icon" 2>/dev/null | pamfile -allimages | grep -oE '[0-9]+ by [0-9]+' | tr '\n' ' ')
[ "$sizes" = "16 by 16 32 by 32 48 by 48 " ] || { echo "FAILED: the icon's sizes are $sizes"; exit 1; }
echo "ok: posneg.ico is its picture's, at 16, 32 and 48 pixels"
rm -rf "$work"
