#!/usr/bin/env bash
# The release made in a checkout of its source archive, at a path with a
# blank and brackets, holds every file that the test build's records name
# (the formats are found there too); then, built again
# after git status and git diff HEAD have rewritten git's index: the second
# build rewrites no file. A file added and committed goes into the source
# archive at the next build, with no new configure. After a change to
# the program's source, every file that holds a program (as its record
# says) is made anew.
# usage: rebuild.sh CMAKE SOURCE_ARCHIVE DEBIAN11_CACHE WORKDIR RECORDS
# RECORDS: the test build's records of its release's files.
set -euo pipefail
cmake=$1 archive=$(realpath "$2") cache=$3 work=$(realpath -m "$4") test_records=$5

source "$(dirname "$0")/../lib/work_folder.sh"
source "$(dirname "$0")/../lib/records.sh"
fresh_work_folder "$work"
checkout_folder="$work/a checkout [1]"
mkdir "$checkout_folder"
tar -xzf "$archive" -C "$checkout_folder"
name=$(basename "$archive" .tar.gz)
version=${name#posneg-}
# A checkout at the release's tag, whatever the machine's git configuration.
export GIT_CONFIG_GLOBAL=/dev/null GIT_CONFIG_NOSYSTEM=1
git() { command git -c user.name=tester -c user.email=tester@example.org "$@"; }
commit_and_tag() {
    git add -A
    git commit -q -m "$1"
    git tag -f -a "v$version" -m "posneg $version" >/dev/null
}
cd "$checkout_folder/$name"
git init -q
commit_and_tag "the release"
dist=build/release/dist
build() {
    if ! { "$cmake" --preset release -DPOSNEG_DEBIAN11_CACHE="$cache" -DPOSNEG_MAINTAINER='tester <tester@posneg.test>' &&
        "$cmake" --build --preset release; } \
        >"$work/log" 2>&1; then
        tail -n 40 "$work/log"
        exit 1
    fi
}
build
read_records "$test_records"
expected=("${record_files[@]}")
record_files=()
read_records build/release/release-records.txt
missing=$(comm -23 <(printf '%s\n' "${expected[@]}" | sort) <(printf '%s\n' "${record_files[@]}" | sort))
[ -z "$missing" ] || { echo "the release made under a path with brackets lacks:" $missing; exit 1; }
echo "ok: under a path with a blank and brackets, the release holds the ${#expected[@]} files of the test build's"

stamps() { (cd "$dist" && stat -c '%n %i %Y.%y' -- *); }
before=$(stamps)
sums=$(cat "$dist/SHA256SUMS")
index() { stat -c '%i %Y.%y' .git/index; }
index_before=$(index)
sleep 1
# read-tree leaves the index to be refreshed, as a fresh clone's is: the
# next git status or git diff writes it anew.
git read-tree HEAD
git status >/dev/null
git diff HEAD >/dev/null
[ "$(index)" != "$index_before" ] || { echo "git rewrote no index: the check below shows nothing"; exit 1; }
build
[ "$(stamps)" = "$before" ] || { echo "a second build rewrote release files:"; diff <(echo "$before") <(stamps); exit 1; }
echo "ok: after git rewrote its index, a second build rewrote no file"

echo "added to the source" >examples/added.txt
commit_and_tag "a file added"
if ! "$cmake" --build build/release --target "dist/$name.tar.gz" >"$work/log" 2>&1; then
    tail -n 40 "$work/log"
    exit 1
fi
tar -tzf "$dist/$name.tar.gz" >"$work/entries"
grep -qx "$name/examples/added.txt" "$work/entries" ||
    { echo "a file added and committed is not in the source archive"; exit 1; }
echo "ok: a file added and committed is in the source archive, without a new configure"

# A change to the usage, which the packages' own checks don't read.
sed -i 's/print the version and exit/print the version and stop/' main.cpp
grep -q 'version and stop' main.cpp
commit_and_tag "main.cpp changed"
build
record_files=()
read_records build/release/release-records.txt
stale="" programs=0
for file in "${record_files[@]}"; do
    [ -n "$(record "$file" PROGRAM)" ] || continue
    programs=$((programs + 1))
    if grep -q "$(sha256sum <"$dist/$file" | cut -d' ' -f1)" <<<"$sums"; then
        stale="$stale $file"
    fi
done
[ "$programs" -gt 0 ] || { echo "the records name no file that holds a program"; exit 1; }
[ -z "$stale" ] || { echo "after a change to main.cpp, still the old program in:$stale"; exit 1; }
echo "ok: after a change to main.cpp, every program was made anew"
rm -rf "$work"
