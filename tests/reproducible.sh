#!/usr/bin/env bash
# Builds the release twice from copies of the source tree, at two paths,
# at two times, with two umasks and time zones, as two users where it can,
# the second without Wine, qemu and lintian on PATH and with a developer's
# compilers and flags in the environment, and wants the same bytes. Then a
# second build of the first rewrites no file, and after a change to the
# program's source every file that holds a program is made anew.
# usage: reproducible.sh CMAKE SOURCE WORKDIR
set -euo pipefail
cmake=$1 source=$(realpath "$2") work=$(realpath -m "$3")

source "$(dirname "$0")/work_folder.sh"
source "$(dirname "$0")/path_without.sh"
fresh_work_folder "$work"

# The files git tracks, as they stand, changes and all; outside a checkout
# every file but build output. The copies are no checkouts.
copy_source() {
    mkdir -p "$1"
    (cd "$source" &&
        if [ -e .git ]; then
            git ls-files -z --cached
        else
            find . -path ./build -prune -o -type f -print0
        fi | tar --null --files-from=- --ignore-failed-read -cf - 2>/dev/null) | tar -C "$1" -xf -
}

first=$work/a
second="$work/a second build at a longer path/b"
copy_source "$first"
copy_source "$second"

# The release workflow's two steps; find_program looks in the system's
# folders too, so the second build looks on its PATH alone.
build() { # FOLDER UMASK TZ CONFIGURE_ARGUMENTS [COMMAND PREFIX...]
    local folder=$1 mask=$2 zone=$3 arguments=$4
    shift 4
    # shellcheck disable=SC2086 # the arguments are words
    if ! (cd "$folder" && umask "$mask" && TZ=$zone "$@" "$cmake" --preset release $arguments &&
        TZ=$zone "$@" "$cmake" --build --preset release) >"$folder.log" 2>&1; then
        tail -n 40 "$folder.log"
        exit 1
    fi
}
build "$first" 022 UTC ""

# The second build as another user, where one can be had.
as_other_user=()
if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null; then
    chown -R 65534:65534 "$work"
    if setpriv --reuid=65534 --regid=65534 --clear-groups test -w "$second"; then
        as_other_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
    fi
fi
bare_path=$(path_without "$work/bin" 'wine*' 'qemu-*' lintian)
sleep 1
build "$second" 077 Pacific/Chatham -DCMAKE_IGNORE_PATH="$system_program_folders" \
    "${as_other_user[@]}" env HOME="$work" PATH="$bare_path" \
    CC=clang CXX=clang++ CFLAGS=-O0 CXXFLAGS="-O0 -g" CPPFLAGS=-DPOSNEG_ANYTHING LDFLAGS=-Wl,--build-id=none

files() { (cd "$1/build/release/dist" && ls); }
same=true
for f in $(files "$first"); do
    if cmp "$first/build/release/dist/$f" "$second/build/release/dist/$f"; then
        echo "same bytes: $f ($(stat -c %s "$first/build/release/dist/$f") bytes)"
    else
        same=false
    fi
done
[ "$(files "$first")" = "$(files "$second")" ] || same=false
echo "second build ${as_other_user:+as user 65534, }umask 077, another path, time zone and time," \
     "no Wine, qemu or lintian, a developer's CC, CXX and flags"
cat "$first/build/release/dist/SHA256SUMS"
$same || { echo "the two releases differ; both kept in $work"; exit 1; }

# A second build with nothing changed is a no-op for the release's files.
stamps() { (cd "$first/build/release/dist" && stat -c '%n %i %Y.%y' -- *); }
before=$(stamps)
sums=$(cat "$first/build/release/dist/SHA256SUMS")
sleep 1
(cd "$first" && "$cmake" --build --preset release) >"$first.log" 2>&1 || { tail -n 40 "$first.log"; exit 1; }
[ "$(stamps)" = "$before" ] || { echo "a second build rewrote release files:"; diff <(echo "$before") <(stamps); exit 1; }
echo "ok: a second build rewrote no file"

# A change to the program: every file that holds one is made anew.
sed -i 's/Faili ei saa avada\./Faili ei saa avada!/' "$first/main.cpp"
(cd "$first" && "$cmake" --build --preset release) >"$first.log" 2>&1 || { tail -n 40 "$first.log"; exit 1; }
stale=""
for f in $(files "$first"); do
    case $f in
    *.zip | *-linux-*.tar.gz | *.deb)
        grep -q "$f" <<<"$sums" || continue
        if grep -q "$(sha256sum <"$first/build/release/dist/$f" | cut -d' ' -f1)" <<<"$sums"; then
            stale="$stale $f"
        fi ;;
    esac
done
[ -z "$stale" ] || { echo "after a change to main.cpp, still the old program in:$stale"; exit 1; }
echo "ok: after a change to main.cpp, every program was made anew"
rm -rf "$work"
