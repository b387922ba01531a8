#!/usr/bin/env bash
# A snapshot, one commit after the release, made in a clone of its own
# (tests/lib/release_clone.sh) with a maintainer's SOURCE_DATE_EPOCH given
# to its configure alone: every file carries that time, the builds in the
# Debian 11 root too. It makes the files that the test build's records
# name, each named with the snapshot's version in place of the release's,
# which carries the commit and orders after the release. Each program, man
# page and NOTICES of every file with a program names that version, and
# none the release's alone; its changelog opens with the snapshot's entry;
# the programs of TARGET, this machine's, say it, and so do posneg.exe's
# version strings and the Debian packages' Version. A snapshot is not
# signed, whatever pair its environment gives; made with POSNEG_DOWNLOAD_URL,
# it gets no manifests, and its guide says so; and untracked files stay out
# of its source archive. The files are found by their records
# (tests/lib/records.sh).
# usage: release_snapshot.sh CMAKE SOURCE VERSION DEBIAN11_CACHE WORK RECORDS TARGET
set -euo pipefail
cmake=$1 source=$(realpath "$2") version=$3 cache=$4 test_records=$(realpath "$6") target=$7
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../lib/release_clone.sh"
source "$here/../lib/records.sh"
source "$here/../lib/throwaway_keys.sh"
source "$here/../lib/doc_blocks.sh"
source "$here/../lib/release_guide.sh"
trap forget_throwaway_keys EXIT
release_clone "$source" "$5"
tag_release
throwaway_keys
commit_throwaway_keys
git commit -q --allow-empty -m "after the release"
commit=$(git rev-parse --short=12 HEAD)
snapshot_version=$version+git1.g$commit
echo "not tracked" >untracked.txt
maintainers_time=$(($(dpkg-parsechangelog -l debian/changelog -S Timestamp) - 3 * 86400 - 3601))
download_url='https://downloads.example.org/posneg/{version}/'
{ SOURCE_DATE_EPOCH=$maintainers_time "$cmake" --preset snapshot -DPOSNEG_DEBIAN11_CACHE="$cache" &&
    env "${throwaway_key_settings[@]}" POSNEG_DOWNLOAD_URL="$download_url" "$cmake" --build --preset snapshot; } \
    >"$log" 2>&1 || { tail -n 40 "$log"; echo "the snapshot failed"; exit 1; }
# Made where the release is published, it gets no manifests, and its guide says so.
release_guide_true "$cmake" "$source" "$PWD/build/snapshot" "$work/guide" ||
    { echo "the snapshot's guide does not say what it is"; exit 1; }
dist=build/snapshot/dist records=$PWD/build/snapshot/release-records.txt
bash "$here/release_dates.sh" "$cmake" "$dist" "$maintainers_time" "$records" "$work/dates"

read_records "$test_records"
expected=$(printf '%s\n' "${record_files[@]//"$version"/"$snapshot_version"}" | sort)
read_records "$records"
made=$(printf '%s\n' "${record_files[@]}" | sort)
[ "$made" = "$expected" ] ||
    { diff <(echo "$expected") <(echo "$made") || true; echo "the snapshot's files are not the release's, renamed"; exit 1; }
for file in "${record_files[@]}"; do
    [ -f "$(record "$file" PATH)" ] || { ls "$dist"; echo "no $file"; exit 1; }
done
dpkg --compare-versions "$snapshot_version" gt "$version" || { echo "$snapshot_version does not order after $version"; exit 1; }
echo "ok: the snapshot makes the release's files, as $snapshot_version"

# Unpacked as the tests unpack a release, each file into a folder of its name.
"$cmake" -Dunpacked="$work/snapshot-files" -Drecords="$records" -P "$here/unpack.cmake" >"$log" 2>&1 ||
    { cat "$log"; exit 1; }
for file in "${record_files[@]}"; do
    [ -n "$(record "$file" PROGRAM)" ] || continue
    unpacked=$work/snapshot-files/$(record "$file" FOLDER)
    program=$unpacked/$(record "$file" PROGRAM)
    # Each that its record names is there.
    parts=("$program" "$unpacked/$(record "$file" NOTICES)")
    man=$(record "$file" MAN)
    [ -z "$man" ] || parts+=("$unpacked/$man")
    for part in "${parts[@]}"; do
        [ -f "$part" ] || { echo "$file: no ${part#"$unpacked"/}"; exit 1; }
        text=$(case $part in *.gz) zcat "$part" ;; *) cat "$part" ;; esac | tr -c '[:print:]\n' '\n')
        if ! grep -q -F "posneg $snapshot_version" <<<"$text" || grep -q -E "posneg ${version//./\\.}([^+]|\$)" <<<"$text"; then
            echo "${part#"$unpacked"/} in $file does not tell the version $snapshot_version"
            exit 1
        fi
    done
    # Its changelog opens with the snapshot's entry.
    changelog=$unpacked/$(record "$file" CHANGELOG)
    first=$(case $changelog in *.gz) zcat "$changelog" ;; *) cat "$changelog" ;; esac | head -n 1 | tr -d '\r')
    [[ $first == "posneg ($snapshot_version)"* ]] ||
        { echo "$file: its changelog opens with '$first', not the snapshot's entry"; exit 1; }
    # The programs of this machine say it, as they are run.
    if [ "$(record "$file" TARGET)" = "$target" ]; then
        IFS=';' read -r -a run <<<"$(record "$file" RUN)"
        told=$("${run[@]}" "$program" --version | head -n 1)
        [ "$told" = "posneg $snapshot_version" ] || { echo "$file: the snapshot's program says '$told'"; exit 1; }
    fi
    # posneg.exe's version strings, which Windows shows in the file's properties.
    if [ "$(record "$file" HARDENING)" = pe ]; then
        told=$(strings -el "$program" | grep -x -A1 -e FileVersion -e ProductVersion |
            grep -v -x -e FileVersion -e ProductVersion -e -- | sort -u)
        [ "$told" = "$snapshot_version" ] || { echo "$file: the snapshot's posneg.exe says its version is '$told'"; exit 1; }
        if osslsigncode verify -CAfile "$throwaway_authenticode_cert" -in "$program" >/dev/null 2>&1; then
            echo "the snapshot's $file is signed"
            exit 1
        fi
    fi
done
for deb in $(records_where KIND deb); do
    deb_version=$(dpkg-deb -f "$(record "$deb" PATH)" Version)
    [ "$deb_version" = "$snapshot_version" ] || { echo "the snapshot's $deb has version $deb_version"; exit 1; }
done
[ ! -e "$dist/SHA256SUMS.asc" ] && [ ! -e "$dist/SHA256SUMS.minisig" ] || { echo "the snapshot is signed"; exit 1; }
if tar -tzf "$(record "$(record_where KIND source)" PATH)" | grep untracked.txt >/dev/null; then
    echo "the snapshot's source archive holds an untracked file"
    exit 1
fi
echo "ok: the snapshot is $snapshot_version, after $version, and its source archive holds what git tracks"
rm -rf "$work"
