#!/usr/bin/env bash
# When a release can't be made, it stops and says why: a checkout with
# uncommitted changes (POSNEG_RELEASE_ALLOW_DIRTY lets it go on), and, as
# root, a checkout of another user's, where git refuses and its own words
# must show.
# usage: release_refusals.sh CMAKE SOURCE
set -euo pipefail
cmake=$1 source=$(realpath "$2")
git -C "$source" rev-parse --git-dir >/dev/null 2>&1 || { echo "the source is no git checkout"; exit 77; }
work=$(mktemp -d "${TMPDIR:-/tmp}/posneg-refusals-XXXXXX")
trap 'rm -rf "$work"' EXIT
git clone -q "$source" "$work/src"
cd "$work/src"
log=$work/log

pack() { # the packing step alone: its checks come before it needs any program
    "$cmake" --preset release "$@" >"$log" 2>&1 || { cat "$log"; exit 1; }
    unset SOURCE_DATE_EPOCH
    "$cmake" -DCONFIG=build/release/release_config-Release.cmake -P cmake/pack_release.cmake >"$log" 2>&1
}
says() { # TEXT WHAT: the log must hold TEXT
    grep -q "$1" "$log" || { cat "$log"; echo "no word of $2"; exit 1; }
}

echo "a change" >> README.md
if pack; then
    echo "a release was made from a tree with uncommitted changes"
    exit 1
fi
says "uncommitted changes" "the changes"
says "README.md" "the changed file"
echo "ok: a tree with changes makes no release, and README.md is named"
pack -DPOSNEG_RELEASE_ALLOW_DIRTY=ON || true
if grep -q "uncommitted changes" "$log"; then
    cat "$log"
    echo "POSNEG_RELEASE_ALLOW_DIRTY=ON still refused"
    exit 1
fi
echo "ok: POSNEG_RELEASE_ALLOW_DIRTY=ON lets it go on"
git checkout -q README.md

if [ "$(id -u)" = 0 ]; then
    chown -R 65534:65534 "$work/src"
    if pack; then
        echo "a release was made where git can't tell the commit's time"
        exit 1
    fi
    says "set SOURCE_DATE_EPOCH" "SOURCE_DATE_EPOCH"
    says "dubious ownership" "what git said"
    echo "ok: in another user's checkout git's own words show"
fi
