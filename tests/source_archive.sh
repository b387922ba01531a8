#!/usr/bin/env bash
# Unpacks the source archive inside another git repository, whose commit is
# old, and builds there as a user would, on a machine without git: the
# example, the plain configure, build and install; then makes the release,
# which must give the very files of the release that the archive came from.
# Unpacked at a path with a blank and brackets, dpkg-buildpackage -b makes
# the release's very packages of it, as a user would run it.
# usage: source_archive.sh CMAKE SOURCE_ARCHIVE DEBIAN11_CACHE
set -euo pipefail
cmake=$1 archive=$(realpath "$2") cache=$3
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

# CI=true, as other CI systems set it, asks for nothing: without the other
# builds' tools (on PATH, where find_program alone looks then), the test
# build leaves them out. Without GoogleTest the
# test build stops and names its package.
bare=$(path_without "$work/bare-bin" git '*-w64-mingw32-*' '*-linux-gnu*-*' 'wine*' 'qemu-*' lintian)
step "CI=true cmake --preset default, without the cross compilers, Wine and qemu" \
    env CI=true PATH="$bare" "$cmake" --preset default -DCMAKE_IGNORE_PATH="$system_program_folders"
grep -q "left out" "$log" || { cat "$log"; echo "nothing was left out"; exit 1; }
if "$cmake" --preset default -B build/no-gtest -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON >"$log" 2>&1; then
    echo "the tests were configured without GoogleTest"
    exit 1
fi
grep -q "libgtest-dev" "$log" || { cat "$log"; echo "no word of libgtest-dev"; exit 1; }
echo "ok: without GoogleTest the tests stop and name libgtest-dev"

# No git and no SOURCE_DATE_EPOCH: the time is the changelog's.
step "the release preset" env -u SOURCE_DATE_EPOCH PATH="$no_git" sh -c \
    "'$cmake' --preset release -DPOSNEG_DEBIAN11_CACHE='$cache' && '$cmake' --build --preset release"
same=true
for file in $(awk '{print $2}' "$release/SHA256SUMS") SHA256SUMS; do
    if cmp -s "$release/$file" "build/release/dist/$file"; then
        echo "same bytes: $file"
    else
        echo "differs from the release it came from: $file"
        same=false
    fi
done

host=$(dpkg --print-architecture)
for deb in "$release"/posneg_*.deb; do
    arch=${deb%.deb}
    arch=${arch##*_}
    folder="$work/a user's [$arch] build"
    mkdir -p "$folder"
    tar -xzf "$archive" -C "$folder"
    cross=()
    [ "$arch" = "$host" ] || cross=(-a "$arch" -Pcross,nocheck)
    (cd "$folder/$(basename "$archive" .tar.gz)" && step "dpkg-buildpackage -b -us -uc ${cross[*]}" \
        dpkg-buildpackage -b -us -uc "${cross[@]}")
    if cmp "$deb" "$folder/${deb##*/}"; then
        echo "same bytes: ${deb##*/}, from dpkg-buildpackage"
    else
        same=false
    fi
done
$same
