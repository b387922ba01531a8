#!/usr/bin/env bash
# The release made from its source archive, then built again: the second
# build rewrites no file. After a change to the program's source, every
# file that holds a program is made anew.
# usage: rebuild.sh CMAKE SOURCE_ARCHIVE DEBIAN11_CACHE WORKDIR
set -euo pipefail
cmake=$1 archive=$(realpath "$2") cache=$3 work=$(realpath -m "$4")

source "$(dirname "$0")/work_folder.sh"
fresh_work_folder "$work"
tar -xzf "$archive" -C "$work"
cd "$work/$(basename "$archive" .tar.gz)"
dist=build/release/dist
build() {
    if ! { "$cmake" --preset release -DPOSNEG_DEBIAN11_CACHE="$cache" && "$cmake" --build --preset release; } \
        >"$work/log" 2>&1; then
        tail -n 40 "$work/log"
        exit 1
    fi
}
build

stamps() { (cd "$dist" && stat -c '%n %i %Y.%y' -- *); }
before=$(stamps)
sums=$(cat "$dist/SHA256SUMS")
sleep 1
build
[ "$(stamps)" = "$before" ] || { echo "a second build rewrote release files:"; diff <(echo "$before") <(stamps); exit 1; }
echo "ok: a second build rewrote no file"

sed -i 's/Faili ei saa avada\./Faili ei saa avada!/' main.cpp
build
stale=""
for f in "$dist"/*; do
    case $f in
    *.zip | *-linux-*.tar.gz | *.deb | *.rpm)
        if grep -q "$(sha256sum <"$f" | cut -d' ' -f1)" <<<"$sums"; then
            stale="$stale ${f##*/}"
        fi ;;
    esac
done
[ -z "$stale" ] || { echo "after a change to main.cpp, still the old program in:$stale"; exit 1; }
echo "ok: after a change to main.cpp, every program was made anew"
rm -rf "$work"
