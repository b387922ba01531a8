#!/usr/bin/env bash
# What every release file must hold is the release's rule, whatever a
# file's record says: a file made as a new format would make one (the
# x86_64 tarball's entries packed again, its record the tarball's, naming
# no check of its own: CONTENTS none) is broken one way a case, in a
# folder of its own beside the guide's file (the source archive) and
# SHA256SUMS, and the check of the case must refuse it, with its words;
# unbroken, every check takes it. Each case is made twice: as a .tar.xz, a
# kind that the checks know, and as a cpio archive, a kind that they know
# not (file(1) names it application/x-cpio), which they read as its record
# unpacks it (cpio -i -m). The checks are those of release.contents,
# release.programs and release.dates.
# usage: release_rules.sh CMAKE SOURCE_DIR DIST RECORDS WORK TARGET=TRIPLET...
set -euo pipefail
cmake=$1 source_dir=$(realpath "$2") dist=$(realpath "$3") records=$(realpath "$4") work=$(realpath -m "$5")
shift 5
here=$(realpath "$(dirname "$0")")
source "$here/../lib/records.sh"
source "$here/../lib/file_kinds.sh"
source "$here/../lib/work_folder.sh"
read_records "$records"
fresh_work_folder "$work"
declare -A triplets=()
for pair in "$@"; do triplets[${pair%%=*}]=${pair#*=}; done

# A tarball of a format made for x86_64 and for aarch64, the guide's file.
declare -A x86_64=() aarch64=()
formats=() guide_file=""
for file in "${record_files[@]}"; do
    [ -z "$(record "$file" GUIDE)" ] || guide_file=$file
    if [ -z "$(record "$file" PROGRAM)" ] || [ "$(file_kind "$dist/$file")" != tar ]; then
        continue
    fi
    format=$(record "$file" KIND)
    case ${triplets[$(record "$file" TARGET)]-} in
    x86_64-*) x86_64[$format]=$file formats+=("$format") ;;
    aarch64-*) aarch64[$format]=$file ;;
    esac
done
tarball="" foreign=""
for format in "${formats[@]}"; do
    [ -z "$tarball" ] && [ -n "${aarch64[$format]-}" ] || continue
    tarball=${x86_64[$format]} foreign=${aarch64[$format]}
done
[ -n "$tarball" ] && [ -n "$guide_file" ] || { echo "the records name no tarball of x86_64 and aarch64, or no guide's file"; exit 1; }
epoch=$(record SHA256SUMS EPOCH) version=$(record SHA256SUMS VERSION)
program=$(record "$tarball" PROGRAM) licence=$(record "$tarball" LICENSE) man=$(record "$tarball" MAN)
tar -xf "$dist/$foreign" -C "$work" "$(record "$foreign" PROGRAM)"
foreign_program=$work/$(record "$foreign" PROGRAM)

# Makes the case's folder: DIR/dist with the scratch file, a CONTAINER
# (tar.xz or cpio) made of STAGE's ENTRIES at TIME, and DIR/records.
make_case() { # DIR CONTAINER STAGE TIME ENTRIES...
    local dir=$1 container=$2 stage=$3 time=$4 file unpack
    shift 4
    scratch=scratch.$container
    mkdir -p "$dir/dist"
    if [ "$container" = tar.xz ]; then
        tar -C "$stage" --create --format=ustar --no-recursion --owner=0 --group=0 --numeric-owner \
            --mtime="@$time" -f - -- "$@" | xz -9 >"$dir/dist/$scratch"
        unpack=$(record "$tarball" UNPACK)
    else
        (cd "$stage" && touch -h -d "@$time" -- "$@" && printf '%s\n' "${@%/}" |
            cpio -o -H newc -R 0:0 --reproducible --quiet) >"$dir/dist/$scratch"
        unpack="cpio;--quiet;-i;-d;-m;--force-local;-F;{path}"
    fi
    cp "$dist/$guide_file" "$dir/dist/"
    {
        for file in "$guide_file" SHA256SUMS; do
            grep -P "^\Q$file\E\t" "$records" | sed -E "s|^([^\t]*\tPATH\t).*|\1$dir/dist/$file|"
        done
        grep -P "^\Q$tarball\E\t" "$records" | grep -vP "^[^\t]*\tUNPACK\t" |
            sed -E "s|^[^\t]*\t|$scratch\t|; s|^([^\t]*\tPATH\t).*|\1$dir/dist/$scratch|"
        printf '%s\tUNPACK\t%s\n' "$scratch" "$unpack"
    } | sed -E "s|^([^\t]*\tCONTENTS\t).*|\1none|" >"$dir/records"
    (cd "$dir/dist" && sha256sum -- "$scratch" "$guide_file" >SHA256SUMS)
}
# Empties a field of the scratch file's record.
empty_field() { sed -i -E "s|^($scratch\t$2\t).*|\1|" "$1/records"; }

run_check() { # CHECK DIR TARGET=TRIPLET...: its status, and its words in DIR/CHECK.log
    local check=$1 dir=$2
    shift 2
    case $check in
    contents)
        "$cmake" -Dunpacked="$dir/unpacked" -Drecords="$dir/records" -P "$here/unpack.cmake" >/dev/null &&
            "$cmake" -DSOURCE_DIR="$source_dir" -DUNPACKED="$dir/unpacked" -DDIST="$dir/dist" -DVERSION="$version" \
                -DEPOCH="$epoch" -DRECORDS="$dir/records" -P "$here/release_contents.cmake" ;;
    programs) bash "$here/release_programs.sh" "$cmake" "$dir/dist" "$dir/records" "$dir/programs" "$@" ;;
    dates) bash "$here/release_dates.sh" "$cmake" "$dir/dist" "$epoch" "$dir/records" "$dir/dates" ;;
    esac >"$dir/$check.log" 2>&1
}

# NAME|the check that must refuse it|its words (not_unpacked: a cpio
# archive whose record names no UNPACK; shared_folder: a copy of the file
# beside it, unpacked into the same folder)
cases=(
    "sound||"
    "no_licence|contents|holds a program, and its record says not where its LICENSE stands (LICENSE)"
    "no_man_page|contents|holds a program, and its record says not where its man page stands (MAN)"
    "program_0644|programs|has the mode '-rw-r--r--', not executable by everyone"
    "aarch64_program|programs|is a program of the format elf64-littleaarch64, not ${triplets[$(record "$tarball" TARGET)]}'s"
    "program_not_in_record|programs|holds the program $program, which its record does not name"
    "dated_now|dates|not the release's time"
    "not_unpacked|programs|can't be unpacked"
    "shared_folder|contents|as another file is: each file's FOLDER is its own"
)
# A check's words as one line: CMake's messages wrap theirs.
said() { tr -s ' \n' '  ' <"$1"; }
failed=false
for container in tar.xz cpio; do
for case in "${cases[@]}"; do
    IFS='|' read -r name check words <<<"$case"
    # A kind that the checks know is read by its own tool, UNPACK or not.
    [ "$name" != not_unpacked ] || [ "$container" = cpio ] || continue
    dir=$work/$container/$name stage=$work/$container/$name/stage time=$epoch
    mkdir -p "$stage"
    tar -xf "$dist/$tarball" -C "$stage"
    mapfile -t entries < <(tar -tf "$dist/$tarball")
    case $name in
    no_licence | no_man_page)
        [ "$name" = no_licence ] && gone=$licence || gone=$man
        rm "$stage/$gone"
        mapfile -t entries < <(printf '%s\n' "${entries[@]}" | grep -vxF "$gone") ;;
    program_0644) chmod 0644 "$stage/$program" ;;
    aarch64_program) cp "$foreign_program" "$stage/$program" ;;
    dated_now) time=$(date +%s) ;;
    esac
    make_case "$dir" "$container" "$stage" "$time" "${entries[@]}"
    case $name in
    no_licence) empty_field "$dir" LICENSE ;;
    no_man_page) empty_field "$dir" MAN ;;
    program_not_in_record) empty_field "$dir" PROGRAM ;;
    not_unpacked) empty_field "$dir" UNPACK ;;
    shared_folder)
        cp "$dir/dist/$scratch" "$dir/dist/copy-$scratch"
        grep -P "^\Q$scratch\E\t" "$dir/records" | sed "s|^$scratch\t|copy-$scratch\t|; s|/$scratch\$|/copy-$scratch|" \
            >>"$dir/records"
        (cd "$dir/dist" && sha256sum -- "copy-$scratch" >>SHA256SUMS) ;;
    esac
    for each in contents programs dates; do
        if run_check "$each" "$dir" "$@"; then
            [ "$each" != "$check" ] || { echo "$container, $name: $each took it"; failed=true; }
        elif [ -z "$check" ]; then
            echo "$container, $name: $each refused the unbroken file:"; cat "$dir/$each.log"; failed=true
        elif [ "$each" = "$check" ] && ! said "$dir/$each.log" | grep -qF -- "$words"; then
            echo "$container, $name: $each refused it, but not with '$words':"; cat "$dir/$each.log"; failed=true
        fi
    done
    [ -z "$check" ] || echo "$container, $name: $check refuses it: $(grep -F -- "$words" "$dir/$check.log" | sed 's/^ *//' | head -n 1 | grep . || echo "$words")"
done
done
if $failed; then exit 1; fi
echo "ok: each rule that a file breaks, whatever its record says, fails its check"
rm -rf "$work"
