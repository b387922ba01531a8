#!/usr/bin/env bash
# A user's plain build with Debian 11's own CMake 3.18 and GCC 10, in its
# root, where there is no git: configure, build, its own checks, install,
# and the example, each without a warning, and the source, mounted
# read-only, left as it is.
# usage: debian11_plain_build.sh IN_DEBIAN11_SH ROOT SOURCE WORKDIR
set -euo pipefail
in_debian11=$1 root=$2 source=$3 work=$(realpath -m "$4")

source "$(dirname "$0")/../lib/work_folder.sh"
fresh_work_folder "$work"

# Run in the root, /posneg/build being the work folder.
# shellcheck disable=SC2016 # expanded in the root
bash "$in_debian11" "$root" "$source" "$work" sh -c '
    set -eu
    cmake --version | head -n 1
    cmake --version | grep -q "^cmake version 3\.18\." || { echo "this is not CMake 3.18"; exit 1; }
    if command -v git >/dev/null; then echo "the root has git"; exit 1; fi
    cmake -S /posneg/source -B build > configure.log 2>&1 || { cat configure.log; exit 1; }
    cmake --build build > build.log 2>&1 || { cat build.log; exit 1; }
    (cd build && ctest --output-on-failure) > checks.log 2>&1 || { cat checks.log; exit 1; }
    cmake --install build --prefix /posneg/build/prefix > install.log 2>&1 || { cat install.log; exit 1; }
    cmake --build build --target run_example > example.log 2>&1 || { cat example.log; exit 1; }
'
failed=false
for log in configure build checks install example; do
    if grep -i -E 'warning|deprecat' "$work/$log.log"; then
        echo "the $log step warned"
        failed=true
    fi
done
grep -q ': plain\.example .*Passed' "$work/checks.log" || { cat "$work/checks.log"; echo "the example's check did not run"; failed=true; }
grep -q -x 'Rikke koht = 2' "$work/example.log" || { cat "$work/example.log"; echo "the example's report is missing"; failed=true; }
for file in bin/posneg share/man/man1/posneg.1 share/doc/posneg/README.md share/doc/posneg/LICENSE; do
    [ -f "$work/prefix/$file" ] || { echo "the install has no $file"; failed=true; }
done
if $failed; then exit 1; fi
echo "ok: CMake 3.18 and GCC 10 configure, build, check and install it, and run the example"
rm -rf "$work"
