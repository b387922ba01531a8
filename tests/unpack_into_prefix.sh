#!/usr/bin/env bash
# Unpacks the Linux tarball into a prefix whose folders are there already,
# private and old, as the README says to, and wants their modes and times
# kept: a folder's time may only move on to now, when a file is put into it.
# usage: unpack_into_prefix.sh TARBALL WORKDIR
set -euo pipefail
tarball=$(realpath "$1") work=$(realpath -m "$2")

source "$(dirname "$0")/work_folder.sh"
fresh_work_folder "$work"
prefix=$work/prefix
folders=(bin share share/man share/man/man1)
for folder in "${folders[@]}"; do
    mkdir -p "$prefix/$folder"
done
for folder in "${folders[@]}"; do
    chmod 700 "$prefix/$folder"
    touch -d 2001-02-03T04:05:06Z "$prefix/$folder"
done
old=$(date -d 2001-02-03T04:05:06Z +%s)
started=$(date +%s)

tar -xzf "$tarball" --strip-components=1 -C "$prefix"

failed=false
for folder in "${folders[@]}"; do
    mode=$(stat -c %a "$prefix/$folder")
    time=$(stat -c %Y "$prefix/$folder")
    if [ "$mode" != 700 ] || { [ "$time" != "$old" ] && [ "$time" -lt "$started" ]; }; then
        echo "$folder: mode $mode, time $(date -u -d @"$time" +%FT%TZ); it was 700, 2001-02-03T04:05:06Z"
        failed=true
    fi
done
for file in bin/posneg share/man/man1/posneg.1 share/doc/posneg/README.md share/doc/posneg/LICENSE \
    share/doc/posneg/NOTICES share/doc/posneg/selvadra.txt; do
    [ -f "$prefix/$file" ] || { echo "not unpacked: $file"; failed=true; }
done
tar -tzf "$tarball" | sed 's/^/  /'
$failed && exit 1
echo "unpacked into $prefix: its folders kept their modes and times"
rm -rf "$work"
