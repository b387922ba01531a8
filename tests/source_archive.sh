#!/usr/bin/env bash
# Unpacks the source archive where no git checkout is around it, and builds
# there as a user would: the example, the default preset, and the release,
# which without SOURCE_DATE_EPOCH must say that it needs it, and with it must
# give the very files of the release that the archive came from.
# usage: source_archive.sh CMAKE SOURCE_ARCHIVE
set -euo pipefail
cmake=$1 archive=$(realpath "$2")
release=$(dirname "$archive")

# The build tree is inside a checkout; the system's temporary folder is not.
work=$(mktemp -d "${TMPDIR:-/tmp}/posneg-source-XXXXXX")
trap 'rm -rf "$work"' EXIT
if git -C "$work" rev-parse --git-dir >/dev/null 2>&1; then
    echo "$work is inside a git checkout"
    exit 1
fi
tar -xzf "$archive" -C "$work"
source=$work/$(basename "$archive" .tar.gz)
cd "$source"
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-4}
log=$work/log
step() { # NAME COMMAND...: runs a step, showing its output's end if it fails
    local name=$1
    shift
    if ! "$@" >"$log" 2>&1; then
        tail -n 40 "$log"
        echo "failed: $name"
        exit 1
    fi
    echo "ok: $name"
}

step "cmake --workflow --preset example" "$cmake" --workflow --preset example
grep -q '^Rikke koht = 2$' "$log" || { cat "$log"; echo "the example's report is missing"; exit 1; }
step "cmake --build --preset default" "$cmake" --build --preset default

if (unset SOURCE_DATE_EPOCH; "$cmake" --workflow --preset release) >"$log" 2>&1; then
    echo "the release was made without git and without SOURCE_DATE_EPOCH"
    exit 1
fi
grep -q 'set SOURCE_DATE_EPOCH' "$log" || { tail -n 20 "$log"; echo "no word of SOURCE_DATE_EPOCH"; exit 1; }
echo "ok: without SOURCE_DATE_EPOCH the release says it needs it"

# The archive's entries carry the release's time.
epoch=$(stat -c %Y "$source/CMakeLists.txt")
step "SOURCE_DATE_EPOCH=$epoch cmake --workflow --preset release" \
    env SOURCE_DATE_EPOCH="$epoch" "$cmake" --workflow --preset release
same=true
for file in $(cd "$release" && cat SHA256SUMS | awk '{print $2}') SHA256SUMS; do
    if cmp -s "$release/$file" "build/release/$file"; then
        echo "same bytes: $file"
    else
        echo "differs from the release it came from: $file"
        same=false
    fi
done
$same
