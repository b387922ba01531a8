#!/usr/bin/env bash
# Every program that a release file holds, found in the file itself (each
# file unpacked as its record says, or by its kind's own tool where it
# names no UNPACK, tests/lib/file_kinds.sh; each ELF or PE entry a
# program, as file(1) reads them), whatever its record says: the record
# names it (PROGRAM), so that the release's checks of what goes beside a
# program take the file; its mode, as the file stores it and the unpack
# keeps it, lets everyone run it (an MSI stores no modes); and its machine,
# the ELF header's e_machine or the PE header's Machine, is that of the
# triplet of the file's target, as that triplet's binutils know it, and a
# package's own architecture is its record's (ARCH). A file that holds entries and can't be unpacked fails,
# whatever its kind, and so does a program in a file made for no target.
# usage: release_programs.sh CMAKE DIST RECORDS WORK TARGET=TRIPLET...
set -euo pipefail
cmake=$1 dist=$(realpath "$2") records=$(realpath "$3") work=$(realpath -m "$4")
shift 4
declare -A triplets=()
for pair in "$@"; do triplets[${pair%%=*}]=${pair#*=}; done
here=$(dirname "$0")
source "$here/../lib/records.sh"
source "$here/../lib/file_kinds.sh"
source "$here/../lib/work_folder.sh"
read_records "$records"
fresh_work_folder "$work"
export LC_ALL=C
failures=""
wrong() { failures+=$'\n'"  $1"; }

# A triplet's programs are of the format that its own linker writes, as
# its own objdump reads it off a program: the format's BFD name holds the
# machine (ELF e_machine, PE Machine), the word size and the byte order.
# Each target's binutils are this machine's, as its build's or its
# hardening check's.
declare -A formats=()
format_of_triplet() { # TRIPLET
    [ -z "${formats[$1]-}" ] || { echo "${formats[$1]}"; return; }
    command -v "$1-ld" >/dev/null && command -v "$1-objdump" >/dev/null || return 1
    formats[$1]=$("$1-ld" --print-output-format)
    echo "${formats[$1]}"
}
format_of() { "$2-objdump" -f "$1" 2>&1 | sed -n 's/.*file format //p; s/.*format not recognized.*/unknown/p'; }

checked=0
for file in "$dist"/*; do
    name=$(basename "$file")
    kind=$(file_kind "$file")
    holds_entries "$kind" || continue
    into=$(unpack_entries "$cmake" "$records" "$file" "$work/$name") || { wrong "$name: of the kind ${kind#unknown:}, can't be unpacked"; continue; }
    named=$(record "$name" PROGRAM)
    target=$(record "$name" TARGET)
    programs=""
    while IFS= read -r -d '' entry; do
        case $(file -b -- "$into/$entry") in
        ELF\ * | PE32*) ;;
        *) continue ;;
        esac
        programs+=" $entry"
        checked=$((checked + 1))
        [ "$entry" = "$named" ] || wrong "$name: holds the program $entry, which its record does not name (PROGRAM '$named')"
        mode=$(stat -c %A -- "$into/$entry")
        if keeps_entry_modes "$kind"; then
            [[ $mode == ???x??x??x ]] || wrong "$name: $entry has the mode '$mode', not executable by everyone"
        fi
        triplet=${triplets[$target]-}
        if [ -z "$triplet" ]; then
            wrong "$name: holds the program $entry, but is made for no target of the table ('$target')"
            continue
        fi
        if ! expected=$(format_of_triplet "$triplet"); then
            wrong "$name: $entry's machine is read by $triplet-ld and $triplet-objdump, which this machine has not"
            continue
        fi
        machine=$(format_of "$into/$entry" "$triplet")
        if [ "$machine" != "$expected" ]; then
            wrong "$name: $entry is a program of the format $machine, not $triplet's $expected"
        fi
        keeps_entry_modes "$kind" || mode="no mode"
        echo "$name: $entry, $mode, $machine"
    done < <(cd "$into" && find . -type f -printf '%P\0' | sort -z)
    [ -z "$named" ] || [ -n "$programs" ] || wrong "$name: its record names the program $named, which it does not hold"
    case $kind in
    deb) own=$(dpkg-deb -f "$file" Architecture) ;;
    rpm) own=$(rpm_query "$file" --qf '%{ARCH}') ;;
    *) own="" ;;
    esac
    if [ -n "$programs" ] && [ -n "$own" ] && [ "$own" != "$(record "$name" ARCH)" ]; then
        wrong "$name: a package for $own, not for its record's architecture '$(record "$name" ARCH)'"
    fi
    rm -rf "${work:?}/$name"
done
[ "$checked" -gt 0 ] || wrong "$dist: no file holds a program"
[ -z "$failures" ] || { echo "not every program is as the release must ship it:$failures"; exit 1; }
echo "ok: each of the $checked programs is named by its file's record, executable, and built for its target"
