#!/usr/bin/env bash
# Builds the release twice from copies of the source tree, at two paths, at
# two times, with two umasks and time zones and, as root, as two users, and
# wants the same bytes from both.
# usage: reproducible.sh CMAKE SOURCE WORKDIR
set -euo pipefail
cmake=$1 source=$(realpath "$2") work=$(realpath -m "$3")

source "$(dirname "$0")/work_folder.sh"
fresh_work_folder "$work"

# The files git tracks, as they stand, changes and all; outside a checkout
# every file but build output.
copy_source() {
    mkdir -p "$1"
    (cd "$source" &&
        if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
            git ls-files -z --cached
        else
            find . -path ./build -prune -o -type f -print0
        fi | tar --null --files-from=- --ignore-failed-read -cf - 2>/dev/null) | tar -C "$1" -xf -
}

# The copies are no git checkouts: both get the time of the source's commit.
SOURCE_DATE_EPOCH=$(git -C "$source" log -1 --format=%ct 2>/dev/null || date +%s)
export SOURCE_DATE_EPOCH

first=$work/a
second=$work/a-second-build-at-a-longer-path/b
copy_source "$first"
copy_source "$second"

build() { # FOLDER UMASK TZ [USER COMMAND PREFIX...]
    local folder=$1 mask=$2 zone=$3
    shift 3
    if ! (cd "$folder" && umask "$mask" && TZ=$zone "$@" "$cmake" --workflow --preset release) \
        >"$folder.log" 2>&1; then
        tail -n 40 "$folder.log"
        exit 1
    fi
}
build "$first" 022 UTC

# The second build as another user, where one can be had.
as_other_user=()
if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null; then
    chown -R 65534:65534 "$work"
    if setpriv --reuid=65534 --regid=65534 --clear-groups test -w "$second"; then
        as_other_user=(setpriv --reuid=65534 --regid=65534 --clear-groups env HOME="$work")
    fi
fi
sleep 1
build "$second" 077 Pacific/Chatham "${as_other_user[@]}"

same=true
for f in $(cd "$first/build/release" && ls -d posneg-*.* posneg_*.deb SHA256SUMS); do
    if cmp "$first/build/release/$f" "$second/build/release/$f"; then
        echo "same bytes: $f ($(stat -c %s "$first/build/release/$f") bytes)"
    else
        same=false
    fi
done
[ "$(cd "$first/build/release" && ls -d posneg-*.* posneg_*.deb SHA256SUMS)" = "$(cd "$second/build/release" && ls -d posneg-*.* posneg_*.deb SHA256SUMS)" ] || same=false
echo "second build ${as_other_user:+as user 65534, }umask 077, another path, time zone and time"
cat "$first/build/release/SHA256SUMS"
$same || { echo "the two releases differ; both kept in $work"; exit 1; }
rm -rf "$work"
