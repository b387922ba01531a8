#!/usr/bin/env bash
# Unpacks the source archive inside another git repository, whose commit is
# old, and builds there as a user would, on a machine without git, with the
# README's own commands: the example of its quick start, the plain build, its
# install into ~/.local (a HOME with a blank), which installs what the
# tarball holds, and its uninstall, which leaves HOME as it was. Then the
# release preset there passes its checks and makes the very source archive
# it was unpacked from (that the archive makes the rest of the release,
# byte for byte, release.reprotest shows). Unpacked at a path with a blank
# and brackets, the README's dpkg-buildpackage -b makes the release's very
# packages of it, with no word of CMake's warnings, the native one running
# the plain build's checks. Every build takes as many jobs as there are
# CPUs to use, or CMAKE_BUILD_PARALLEL_LEVEL. The release's files are found
# by their records (RECORDS, tests/lib/records.sh): the source archive, the
# tarball of TARGET, this machine's row, and the Debian packages.
# usage: source_archive.sh CMAKE RECORDS TARGET DEBIAN11_CACHE
set -euo pipefail
cmake=$1 records=$(realpath "$2") target=$3 cache=$4
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$("$cmake" -P "$(dirname "$0")/../../cmake/scripts/usable_cpus.cmake")}
source "$(dirname "$0")/../lib/path_without.sh"
source "$(dirname "$0")/../lib/doc_blocks.sh"
source "$(dirname "$0")/../lib/records.sh"
read_records "$records"
archive=$(record "$(record_where KIND source)" PATH)
archive_folder=$(tar -tzf "$archive" | sed -n '1s|/.*||p') # the one folder it holds
tarball=$(record "$(record_where KIND tarball TARGET "$target")" PATH)

work=$(mktemp -d "${TMPDIR:-/tmp}/posneg-source-XXXXXX")
trap 'rm -rf "$work"' EXIT
# Another project's repository, with a commit of 2001, around the source.
export GIT_CONFIG_GLOBAL=/dev/null GIT_CONFIG_NOSYSTEM=1
git init -q "$work/other"
GIT_COMMITTER_DATE=2001-02-03T04:05:06Z git -C "$work/other" -c user.name=other -c user.email=other@example.org \
    commit -q --allow-empty --date=2001-02-03T04:05:06Z -m "another project"
tar -xzf "$archive" -C "$work/other"
source=$work/other/$archive_folder
cd "$source"
# The commands of the README and the guide, as the archive has them.
example=$(doc_block README.md quick-start | grep -- '--preset example' | sed 's/ *#.*//')
install=$(doc_block doc/guide.md source-install)
uninstall=$(doc_block doc/guide.md source-uninstall)
deb_from_source=$(doc_block doc/guide.md deb-from-source)
deb_cross_from_source=$(doc_block doc/guide.md deb-cross-from-source)
export CMAKE_BUILD_PARALLEL_LEVEL=$jobs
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

step "$example, without git" env PATH="$no_git" bash -e -c "$example"
grep -q '^Rikke koht = 2$' "$log" || { cat "$log"; echo "the example's report is missing"; exit 1; }
home="$work/a home"
mkdir -p "$home"
step "the README's build and install, without git" env HOME="$home" PATH="$no_git" bash -e -c "$install"
installed=$(cd "$home/.local" && find . -type f | sort)
shipped=$(tar -tzf "$tarball" | grep -v '/$' | sed 's|^[^/]*/|./|' | sort)
[ "$installed" = "$shipped" ] || { diff <(echo "$shipped") <(echo "$installed"); echo "the install differs from the tarball"; exit 1; }
step "the README's uninstall" env HOME="$home" bash -e -c "$uninstall"
[ -z "$(ls -A "$home")" ] || { find "$home"; echo "the uninstall left these"; exit 1; }
rm -rf build

# CI=true, as other CI systems set it, asks for nothing: without the other
# builds' tools (on PATH, where find_program alone looks then), the test
# build leaves them out. Without GoogleTest the
# test build stops and names its package.
bare=$(path_without "$work/bare-bin" git '*-w64-mingw32-*' '*-linux-gnu*-*' 'wine*' 'qemu-*' lintian)
step "CI=true cmake --preset default, without the cross compilers, Wine and qemu" \
    env CI=true PATH="$bare" "$cmake" --preset default -DCMAKE_IGNORE_PATH="$system_program_folders"
grep -q "left out" "$log" || { cat "$log"; echo "nothing was left out"; exit 1; }
# The test run's closing list names each thing left out, with its packages.
"$(dirname "$cmake")/ctest" --test-dir build/default -L left_out >"$log" 2>&1 || true
grep -qE '^\s+[0-9]+ - left out: Running posneg.exe needs wine.* \(apt-get install wine wine64\) \(Skipped\)$' "$log" ||
    { cat "$log"; echo "the tests' closing list does not name the Windows runs as left out"; exit 1; }
if "$cmake" --preset default -B build/no-gtest -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON >"$log" 2>&1; then
    echo "the tests were configured without GoogleTest"
    exit 1
fi
grep -q "libgtest-dev" "$log" || { cat "$log"; echo "no word of libgtest-dev"; exit 1; }
echo "ok: without GoogleTest the tests stop and name libgtest-dev"
# Without Ninja too, before CMake's own errors, which name no package.
if env PATH="$(path_without "$work/no-ninja-bin" 'ninja*')" "$cmake" --preset default -B build/no-ninja >"$log" 2>&1; then
    echo "the tests were configured without Ninja"
    exit 1
fi
grep -qE "^ +apt-get install ninja-build$" "$log" || { cat "$log"; echo "no word of ninja-build"; exit 1; }
echo "ok: without Ninja the tests stop and name ninja-build"

# No git and no SOURCE_DATE_EPOCH: the time is the changelog's, and the
# repository around is none of the release's business.
source_name=$(basename "$archive")
step "the release preset's source archive, without git" env -u SOURCE_DATE_EPOCH PATH="$no_git" sh -c \
    "'$cmake' --preset release -DPOSNEG_DEBIAN11_CACHE='$cache' && '$cmake' --build --preset release --target dist/$source_name"
same=true
if cmp -s "$archive" "build/release/dist/$source_name"; then
    echo "same bytes: $source_name"
else
    echo "differs from the archive it was unpacked from: $source_name"
    same=false
fi

host=$(dpkg --print-architecture)
for deb in $(records_where KIND deb); do
    arch=$(record "$deb" ARCH) deb=$(record "$deb" PATH)
    folder="$work/a user's [$arch] build"
    mkdir -p "$folder"
    tar -xzf "$archive" -C "$folder"
    build=$deb_from_source
    [ "$arch" = "$host" ] || build=${deb_cross_from_source//ARCH/$arch}
    # dpkg-buildpackage would take every core of the machine: the user's
    # DEB_BUILD_OPTIONS hold it to the CPUs there are.
    (cd "$folder/$archive_folder" && step "$build" env DEB_BUILD_OPTIONS="parallel=$jobs" bash -e -c "$build")
    # CMake warns of nothing, and dh_auto_test runs the plain build's checks
    # where the program runs here: cross builds take nocheck.
    if grep -E 'CMake [A-Za-z ]*Warning|not used by the project' "$log"; then
        echo "CMake warned in the build of ${deb##*/}"
        exit 1
    fi
    if [ "$arch" = "$host" ]; then
        grep -q ': plain\.example .*Passed' "$log" || { tail -n 40 "$log"; echo "no check ran in the build of ${deb##*/}"; exit 1; }
    elif grep -q 'Running tests' "$log"; then
        echo "the cross build of ${deb##*/} ran the checks"
        exit 1
    fi
    if cmp "$deb" "$folder/${deb##*/}"; then
        echo "same bytes: ${deb##*/}, from dpkg-buildpackage"
    else
        same=false
    fi
done
$same
