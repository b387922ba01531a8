#!/usr/bin/env bash
# Unpacks the Linux tarball into ~/.local as the README says to: where the
# prefix's folders are there already, private and old, their modes and times
# stay (a folder's time may only move on to now, when a file is put into
# it); then the README's own commands to uninstall it leave the prefix as
# it was, and remove the folders the install made.
# usage: unpack_into_prefix.sh TARBALL README WORKDIR
set -euo pipefail
tarball=$(realpath "$1") readme=$(realpath "$2") work=$(realpath -m "$3")

source "$(dirname "$0")/work_folder.sh"
fresh_work_folder "$work"
export HOME=$work/home
prefix=$HOME/.local
# The README's commands that uninstall the tarball: the sh block of its
# uninstalling section that names the man page.
uninstall=$(awk '/^#+ .*[Uu]ninstall/ { section = 1; next } /^#/ { section = 0 }
                 section && /^ *```sh/ { block = ""; inside = 1; next }
                 inside && /^ *```/ { inside = 0; if (block ~ /posneg\.1/) { print block; exit } next }
                 inside { block = block $0 "\n" }' "$readme")
[ -n "$uninstall" ] || { echo "$readme has no sh block to uninstall the tarball"; exit 1; }

folders=(bin share share/man share/man/man1)
failed=false
for kind in existing fresh; do
    rm -rf "$HOME"
    mkdir -p "$HOME"
    if [ $kind = existing ]; then
        for folder in "${folders[@]}"; do
            mkdir -p "$prefix/$folder"
        done
        for folder in "${folders[@]}"; do
            chmod 700 "$prefix/$folder"
            touch -d 2001-02-03T04:05:06Z "$prefix/$folder"
        done
        # A prefix in use holds other programs and manuals.
        echo "kept" > "$prefix/share/man/man1/other.1"
        echo "kept" > "$prefix/bin/other"
    fi
    before=$(cd "$HOME" && find . -printf '%p %m\n' | sort)
    old=$(date -d 2001-02-03T04:05:06Z +%s)
    started=$(date +%s)
    mkdir -p "$prefix"
    tar -xzf "$tarball" --strip-components=1 -C "$prefix"

    if [ $kind = existing ]; then
        for folder in "${folders[@]}"; do
            mode=$(stat -c %a "$prefix/$folder")
            time=$(stat -c %Y "$prefix/$folder")
            if [ "$mode" != 700 ] || { [ "$time" != "$old" ] && [ "$time" -lt "$started" ]; }; then
                echo "$folder: mode $mode, time $(date -u -d @"$time" +%FT%TZ); it was 700, 2001-02-03T04:05:06Z"
                failed=true
            fi
        done
    fi
    for file in bin/posneg share/man/man1/posneg.1 share/doc/posneg/README.md share/doc/posneg/LICENSE \
        share/doc/posneg/NOTICES share/doc/posneg/selvadra.txt; do
        [ -f "$prefix/$file" ] || { echo "not unpacked: $file"; failed=true; }
    done

    (cd "$work" && bash -e -c "$uninstall") || { echo "the README's commands to uninstall failed"; failed=true; }
    after=$(cd "$HOME" && find . -printf '%p %m\n' | sort)
    if [ "$before" != "$after" ]; then
        echo "uninstalled into $kind folders, the prefix is not as it was:"
        diff <(echo "$before") <(echo "$after") || true
        failed=true
    fi
done
$failed && exit 1
echo "unpacked into a prefix: its folders kept their modes and times; uninstalled, it is as it was"
rm -rf "$work"
