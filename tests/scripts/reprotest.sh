#!/usr/bin/env bash
# reprotest makes the release once from its source archive, with every
# variation that it can apply as an ordinary user (build path,
# environment, a developer's compilers and flags, HOME, kernel, CPU count,
# ASLR, domain and host name, file order, locale, time, time zone, umask,
# PATH), and wants the very files of the release that the archive came
# from, made in the checkout: that release is its control build, so the
# one build shows both that the archive makes the release and that nothing
# of the build machine does. diffoscope's report shows what differs. The
# other user's build needs root and sudo: that it gives the same bytes
# shows where CI, which runs as an ordinary user, makes the release that a
# maintainer made as another.
# usage: reprotest.sh SOURCE_ARCHIVE DEBIAN11_CACHE WORKDIR
set -euo pipefail
archive=$(realpath "$1") cache=$2 work=$(realpath -m "$3")
release=$(dirname "$archive")

source "$(dirname "$0")/../lib/work_folder.sh"
fresh_work_folder "$work"
tar -xzf "$archive" -C "$work"
# The control, laid out as reprotest keeps a build's files: under
# source-root/ at the path of the pattern, their times and those of the two
# folders above set to 0, as reprotest sets them.
control=$work/control/source-root
mkdir -p "$control/build/release/dist"
cp -a "$release"/. "$control/build/release/dist/"
(cd "$control" && touch -d@0 . .. build/release/dist/*)
cd "$work/$(basename "$archive" .tar.gz)"
# A developer's compilers and flags, which the release's builds must not
# take; each value is a pattern that reprotest draws one from, and it
# parts its options at commas.
developer='CC=clang;CXX=clang\+\+;CFLAGS=-O0;CXXFLAGS=-O0;LDFLAGS=-s'
developer+=';DEB_BUILD_OPTIONS=noopt;DEB_CXXFLAGS_APPEND=-O0;DEB_BUILD_PROFILES=nocheck'
log=$work/reprotest.log
if ! reprotest --min-cpus=2 --store-dir="$work/store" --control-build="$work/control" \
    --variations=+all,-user_group --vary="environment.variables+=$developer" \
    --diffoscope-arg=--text="$work/diffoscope.txt" \
    --build-command "cmake --preset release -DPOSNEG_DEBIAN11_CACHE='$cache' && cmake --build --preset release" \
    . 'build/release/dist/*' -- null >"$log" 2>&1; then
    # No report where reprotest itself failed (no FUSE for disorderfs, a
    # build that broke): then its own words say why.
    if [ -s "$work/diffoscope.txt" ]; then
        echo "the two releases differ; diffoscope's report, all of it in $work/diffoscope.txt:"
        head -n 200 "$work/diffoscope.txt"
    else
        # What the builds printed comes before reprotest's traceback, which
        # ends with the whole build script.
        sed '/^Traceback (most recent call last):$/,$d' "$log" | tail -n 40
        grep -m1 -E '^[A-Za-z_.]+(Error|Exception): ' "$log" | cut -c1-200 || true
        echo "reprotest failed before it compared the two releases; all it printed is in $log"
    fi
    exit 1
fi
rm -rf "$work"
