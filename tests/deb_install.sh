#!/usr/bin/env bash
# Installs the Debian package as a user would, checks that posneg is on PATH
# and its man page found, then removes it and wants none of its files left.
# Needs root; skipped (77) otherwise, or when posneg is installed already.
# usage: deb_install.sh PACKAGE.deb
set -euo pipefail
deb=$(realpath "$1")
[ "$(id -u)" = 0 ] || { echo "installing a package needs root"; exit 77; }
if dpkg-query -W -f '${Status}' posneg 2>/dev/null | grep -q installed; then
    echo "posneg is installed on this machine already; leaving it alone"
    exit 77
fi
files=$(dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|' | grep -v '/$')

dpkg -i "$deb"
trap 'dpkg -r posneg >/dev/null 2>&1 || true' EXIT
[ "$(command -v posneg)" = /usr/bin/posneg ] || { echo "posneg is not on PATH"; exit 1; }
man -w posneg
[ "$(man -w posneg)" = /usr/share/man/man1/posneg.1.gz ] || { echo "man doesn't find posneg(1)"; exit 1; }
work=$(mktemp -d)
mkdir -p "$work/M:/Quorvel/Trimbo/Kodukad"
printf 'mix 3 5 -2\n' > "$work/M:/Quorvel/Trimbo/Kodukad/Selvadra.txt"
report=$(cd "$work" && posneg)
rm -rf "$work"
[ "$report" = "$(printf 'mix 3 5 -2\nmix\n3\n5\n-2\nPOSNEG=0\nRikke koht = 2')" ] ||
    { echo "the installed posneg printed: $report"; exit 1; }

dpkg -r posneg
trap - EXIT
left=""
for file in $files; do
    [ -e "$file" ] && left="$left $file"
done
[ -d /usr/share/doc/posneg ] && left="$left /usr/share/doc/posneg"
[ -z "$left" ] || { echo "left behind:$left"; exit 1; }
echo "installed, ran, removed: nothing of it is left"
