#!/usr/bin/env bash
# Installs the Linux tarball into ~/.local with the guide's own commands,
# in a HOME whose path holds a blank: where the prefix's folders are there
# already, private and old, their modes and times stay (a folder's time may
# only move on to now, when a file is put into it); into a fresh prefix, the
# guide's try of the example gives the example's report and man finds the
# manual. Then the guide's commands to uninstall it leave the prefix as it
# was, and remove the folders the install made.
# usage: unpack_into_prefix.sh TARBALL GUIDE WORKDIR
set -euo pipefail
tarball=$(realpath "$1") guide=$(realpath "$2") work=$(realpath -m "$3")

source "$(dirname "$0")/../lib/work_folder.sh"
source "$(dirname "$0")/../lib/doc_blocks.sh"
fresh_work_folder "$work"
export HOME="$work/a home"
prefix=$HOME/.local
# The guide's commands, for the tarball that was downloaded.
name=$(basename "$tarball")
version=${name#posneg-}
version=${version%%-linux-*}
block() { doc_block "$guide" "$1" | sed "s/VERSION/$version/g"; }
install=$(block tarball-install) path=$(block tarball-path) try=$(block try-example)
uninstall=$(block tarball-uninstall)
# The block that puts ~/.local/bin on PATH, as a login shell would have it.
export PATH
PATH=$(bash -c "$path"'; echo "$PATH"')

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
    cp "$tarball" "$HOME/"
    (cd "$HOME" && bash -e -c "$install") >/dev/null || { echo "the guide's commands to install failed"; failed=true; }
    rm "$HOME/$name"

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

    if [ $kind = fresh ]; then
        report=$(cd "$HOME" && bash -e -c "$try") || { echo "the guide's try of the example failed"; failed=true; }
        expected=$(cd "$HOME" && "$prefix/bin/posneg")
        [[ $report == *"Rikke koht = "* && $report == "$expected" ]] ||
            { echo "the guide's try of the example printed: $report"; failed=true; }
        rm -r "$HOME/M:"
        found=$(man -w posneg 2>&1 || true)
        [ "$found" = "$prefix/share/man/man1/posneg.1" ] || { echo "man -w posneg: $found"; failed=true; }
    fi
    (cd "$HOME" && bash -e -c "$uninstall") || { echo "the guide's commands to uninstall failed"; failed=true; }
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
