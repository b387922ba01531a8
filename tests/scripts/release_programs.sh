#!/usr/bin/env bash
# Every program that a release file holds, found in the file itself (each
# file unpacked as its record says, or by its kind's own tool where it
# names no UNPACK, tests/lib/file_kinds.sh; each ELF or PE entry a
# program, as file(1) reads them), whatever its record says: the record
# names it (PROGRAM), so that the release's checks of what goes beside a
# program take the file; its mode, as the file stores it and the unpack
# keeps it, lets everyone run it (an MSI stores no modes); and its machine,
# the ELF header's e_machine or the PE header's Machine, is that of the
# triplet of the file's target, and a package's own architecture is its
# record's (ARCH). A file that holds entries and can't be unpacked fails,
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

# The machine as readelf and objdump name it, for the CPU of a GNU triplet.
machine_of_cpu() { # CPU KIND(elf|pe)
    case $1/$2 in
    x86_64/elf) echo "Advanced Micro Devices X86-64" ;;
    x86_64/pe) echo "i386:x86-64" ;;
    aarch64/elf) echo "AArch64" ;;
    aarch64/pe) echo "aarch64" ;;
    arm*/elf) echo "ARM" ;;
    arm*/pe) echo "arm" ;;
    i?86/elf) echo "Intel 80386" ;;
    i?86/pe) echo "i386" ;;
    esac
}
machine_of() { # PROGRAM KIND
    case $2 in
    elf) readelf -h "$1" | sed -n 's/^ *Machine: *//p' ;;
    pe) objdump -f "$1" | sed -n 's/^architecture: *\([^,]*\),.*/\1/p' ;;
    esac
}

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
        what=$(file -b -- "$into/$entry")
        case $what in
        ELF\ *) exe=elf ;;
        PE32*) exe=pe ;;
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
        expected=$(machine_of_cpu "${triplet%%-*}" "$exe")
        machine=$(machine_of "$into/$entry" "$exe")
        if [ -z "$expected" ]; then
            wrong "$name: no $exe machine is known here for $triplet"
        elif [ "$machine" != "$expected" ]; then
            wrong "$name: $entry is a program for $machine, not for $triplet ($expected)"
        fi
        keeps_entry_modes "$kind" || mode="no mode"
        echo "$name: $entry, $mode, $machine"
    done < <(cd "$into" && find . -type f -printf '%P\0' | sort -z)
    [ -z "$named" ] || [ -n "$programs" ] || wrong "$name: its record names the program $named, which it does not hold"
    case $kind in
    deb) own=$(dpkg-deb -f "$file" Architecture) ;;
    rpm) own=$(rpm -qp --nosignature --qf '%{ARCH}' "$file") ;;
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
