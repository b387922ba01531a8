#!/usr/bin/env bash
# A release from a checkout with uncommitted changes stops and says why;
# with POSNEG_RELEASE_ALLOW_DIRTY it goes on past that check.
# usage: dirty_release.sh CMAKE SOURCE
set -euo pipefail
cmake=$1 source=$(realpath "$2")
git -C "$source" rev-parse --git-dir >/dev/null 2>&1 || { echo "the source is no git checkout"; exit 77; }
work=$(mktemp -d "${TMPDIR:-/tmp}/posneg-dirty-XXXXXX")
trap 'rm -rf "$work"' EXIT
git clone -q "$source" "$work/src"
cd "$work/src"
echo "a change" >> README.md

pack() { # the packing step alone: the check comes before it needs any program
    "$cmake" --preset release "$@" >"$work/log" 2>&1 || { cat "$work/log"; exit 1; }
    "$cmake" -DCONFIG=build/release/release_config-Release.cmake -P cmake/pack_release.cmake >"$work/log" 2>&1
}
if pack; then
    echo "a release was made from a tree with uncommitted changes"
    exit 1
fi
grep -q "uncommitted changes" "$work/log" || { cat "$work/log"; echo "no word of the changes"; exit 1; }
grep -q "README.md" "$work/log" || { cat "$work/log"; echo "the changed file is not named"; exit 1; }
echo "ok: refused, naming README.md"
pack -DPOSNEG_RELEASE_ALLOW_DIRTY=ON || true
if grep -q "uncommitted changes" "$work/log"; then
    cat "$work/log"
    echo "POSNEG_RELEASE_ALLOW_DIRTY=ON still refused"
    exit 1
fi
echo "ok: POSNEG_RELEASE_ALLOW_DIRTY=ON lets it go on"
