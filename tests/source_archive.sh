#!/usr/bin/env bash
# Unpacks the source archive inside another git repository, whose commit is
# old, and builds there as a user would, on a machine without git: the
# example, the plain configure, build and install; then makes the release,
# which must give the very files of the release that the archive came from.
# usage: source_archive.sh CMAKE SOURCE_ARCHIVE
set -euo pipefail
cmake=$1 archive=$(realpath "$2")
release=$(dirname "$archive")
source "$(dirname "$0")/path_without.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/posneg-source-XXXXXX")
trap 'rm -rf "$work"' EXIT
# Another project's repository, with a commit of 2001, around the source.
export GIT_CONFIG_GLOBAL=/dev/null GIT_CONFIG_NOSYSTEM=1
git init -q "$work/other"
GIT_COMMITTER_DATE=2001-02-03T04:05:06Z git -C "$work/other" -c user.name=other -c user.email=other@example.org \
    commit -q --allow-empty --date=2001-02-03T04:05:06Z -m "another project"
tar -xzf "$archive" -C "$work/other"
source=$work/other/$(basename "$archive" .tar.gz)
cd "$source"
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-4}
no_git=$(path_without "$work/bin" git)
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

step "cmake --workflow --preset example, without git" env PATH="$no_git" "$cmake" --workflow --preset example
grep -q '^Rikke koht = 2$' "$log" || { cat "$log"; echo "the example's report is missing"; exit 1; }
step "cmake -S . -B build/user && cmake --build build/user && cmake --install build/user, without git" \
    env PATH="$no_git" sh -c "'$cmake' -S . -B build/user && '$cmake' --build build/user &&
                              '$cmake' --install build/user --prefix '$work/prefix'"
[ -x "$work/prefix/bin/posneg" ] || { echo "the install has no bin/posneg"; exit 1; }

# No git and no SOURCE_DATE_EPOCH: the time is the changelog's.
step "cmake --workflow --preset release" env -u SOURCE_DATE_EPOCH PATH="$no_git" "$cmake" --workflow --preset release
same=true
for file in $(awk '{print $2}' "$release/SHA256SUMS") SHA256SUMS; do
    if cmp -s "$release/$file" "build/release/dist/$file"; then
        echo "same bytes: $file"
    else
        echo "differs from the release it came from: $file"
        same=false
    fi
done
$same
