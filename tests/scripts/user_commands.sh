#!/usr/bin/env bash
# Runs what the guide and the man page give a user, against the release's
# own files, in scratch folders whose paths hold a blank: the check of one
# download (and of a changed one), the reports they show, the command lines
# of the usage, and under Wine the Windows try of the example. Then the
# options, the sequence file's path and the paths of installed files that
# the guide, the man page and --help name, against each other and against
# what ships. The other marked blocks are run by the tests that install:
# unpack_into_prefix.sh and source_archive.sh; and by deb_cross_setup.sh.
# The release's files are found by their records (RECORDS,
# tests/lib/records.sh), each unpacked in UNPACKED as release.unpack
# unpacks it: TARBALL, the tarball of this machine's row, the files of its
# row, the Debian package's program, which runs here as it is, and the zip
# that the manifests name.
# usage: user_commands.sh GUIDE RECORDS TARBALL UNPACKED WORK [WINE WINEPREFIX]
set -euo pipefail
guide=$(realpath "$1") records=$(realpath "$2") tarball=$3 unpacked=$(realpath "$4")
work=$(realpath -m "$5") wine=${6:-} wineprefix=${7:-}

here=$(dirname "$0")
source "$here/../lib/work_folder.sh"
source "$here/../lib/doc_blocks.sh"
source "$here/../lib/records.sh"
read_records "$records"
fresh_work_folder "$work"
failed=false
fail() { echo "FAILED: $*"; failed=true; }
ok() { echo "ok: $*"; }
block() { doc_block "$guide" "$1" | sed "s/VERSION/$version/g"; }

version=$(record "$tarball" VERSION) target=$(record "$tarball" TARGET)
man_page=$unpacked/$(record "$tarball" FOLDER)/$(record "$tarball" MAN)
# Its one folder, which unpacked into a prefix installs there.
prefix=$(record "$tarball" PROGRAM)
prefix=$unpacked/$(record "$tarball" FOLDER)/${prefix%%/*}
deb=$(record_where KIND deb TARGET "$target")
program=$unpacked/$(record "$deb" FOLDER)/$(record "$deb" PROGRAM)
example=$unpacked/$(record "$deb" FOLDER)/$(record "$deb" EXAMPLE)
# The zip's folder, and the folder in it that holds its program.
zip=$(record_where MANIFEST zip)
zip_program=$(record "$zip" PROGRAM)
zip=$unpacked/$(record "$zip" FOLDER)
zip_inside=$zip/${zip_program%/*}

# A user who downloaded one file checks it; a changed one is refused.
download="$work/a download"
mkdir -p "$download"
tarball_path=$(record "$tarball" PATH)
cp "$tarball_path" "$(record "$(record_where KIND sums)" PATH)" "$download/"
check=$(block check-download)
if (cd "$download" && bash -e -c "$check") >/dev/null; then ok "check-download, one file"; else fail "check-download of an intact file"; fi
printf 'x' >> "$download/${tarball_path##*/}"
if (cd "$download" && bash -e -c "$check") >/dev/null 2>&1; then fail "check-download passed a changed file"; else ok "check-download refuses a changed file"; fi

# A report that a document shows is the report of its first line, the line as read.
same_report() { # NAME REPORT
    local run="$work/report $1"
    mkdir -p "$run/M:/Quorvel/Trimbo/Kodukad"
    printf '%s\n' "$2" | head -n 1 > "$run/M:/Quorvel/Trimbo/Kodukad/Selvadra.txt"
    if [ "$(cd "$run" && "$program")" = "$2" ]; then ok "$1"; else fail "$1: posneg reports otherwise"; fi
}
same_report "the guide's report" "$(doc_block "$guide" report-of-mix)"
man_example=$(awk '/^\.EX$/ { inside = 1; next } /^\.EE$/ { inside = 0 } inside && !/^\$/' "$man_page" |
              sed 's/\\-/-/g')
[ -n "$man_example" ] || fail "the man page shows no example"
same_report "the man page's example" "$man_example"

# Each command line of the guide's usage, each of a line's alternatives
# (posneg --help | -h), with the example in place, ends with 0.
run="$work/the usage"
mkdir -p "$run/M:/Quorvel/Trimbo/Kodukad"
cp "$example" "$run/M:/Quorvel/Trimbo/Kodukad/Selvadra.txt"
while read -r -a words; do
    [ "${words[0]}" = posneg ] || { fail "a usage line that is not a command: ${words[*]}"; continue; }
    commands=("")
    for word in "${words[@]:1}"; do
        [ "$word" = "|" ] && { commands+=(""); continue; }
        [[ $word == -* ]] || break
        commands[-1]+=" $word"
    done
    for command in "${commands[@]}"; do
        read -r -a args <<<"$command"
        status=0
        (cd "$run" && "$program" "${args[@]}" >/dev/null) || status=$?
        [ $status = 0 ] && ok "posneg ${args[*]}" || fail "posneg ${args[*]} ended with $status"
    done
done < <(block synopsis)

# The options: the guide's usage, the man page's synopsis and options,
# and --help's first lines and options (it names /? on Windows only) name
# the same, in whatever letters, digits and hyphens they are spelt.
options() { grep -oE '(^|[ (,|])(--?[A-Za-z0-9][A-Za-z0-9-]*|/\?)' | sed 's/^[ (,|]//' | sort -u | tr '\n' ' '; }
from_guide=$(block synopsis | options)
from_man=$(sed -n '/^\.SH SYNOPSIS/,/^\.SH DESCRIPTION/p; /^\.SH OPTIONS/,/^\.PP/p' "$man_page" |
           sed 's/\\-/-/g; s/"//g' | options)
usage=$("$program" --help)
from_help=$( (sed -n '1,/^$/p; /^Options:/,/^$/p' <<<"$usage"; echo " /?") | options)
if [ "$from_guide" = "$from_man" ] && [ "$from_guide" = "$from_help" ]; then
    ok "the options: $from_guide"
else
    fail "the options differ: the guide $from_guide; man page $from_man; --help (and /?) $from_help"
fi

# The sequence file: --help's path, and the same with backslashes on Windows.
path=$(sed -n '/^The sequence file:/{n;p}' <<<"$usage" | sed 's/^ *//; s/,.*//')
windows_path=${path//\//\\}
man_text=$(sed 's/\\(rs/\\/g; s/\\-/-/g' "$man_page")
for named in "$path" "$windows_path"; do
    grep -qF -- "$named" "$guide" || fail "the guide does not name $named"
    grep -qF -- "$named" <<<"$man_text" || fail "the man page does not name $named"
done
# Every path on drive M: that they name is that path or a folder of it.
while read -r named; do
    case $path/ in "$named"/*) continue ;; esac
    case $windows_path\\ in "$named"\\*) continue ;; esac
    fail "named, but not the sequence file's path or a folder of it: $named"
done < <(cat "$guide" <(echo "$man_text") | grep -oE 'M:[\\/][A-Za-z0-9_.\\/]*[A-Za-z0-9_]' | sort -u)
[ -f "$run/$path" ] && ok "the sequence file is at $path, as the usage runs above read it" ||
    fail "--help names $path"

# Every installed file that the guide and the man page name ships where they
# say: under /usr, in a file of this row that installs at /; under
# ~/.local, in the tarball.
named_files=$(cat "$guide" <(echo "$man_text") | grep -oE '(/usr|~/\.local)/[A-Za-z0-9_./-]+' |
              sed 's/[.]$//' | sort -u)
for named in $named_files; do
    shipped=false
    case $named in
    /usr/*)
        for file in $(records_where TARGET "$target"); do
            folder=$(record "$file" FOLDER)
            [ -z "$folder" ] || [ ! -e "$unpacked/$folder$named" ] || shipped=true
        done ;;
    *) [ ! -e "$prefix/${named#"~/.local/"}" ] || shipped=true ;;
    esac
    $shipped && ok "ships: $named" || fail "named, but not shipped: $named"
done
# The zip's files, as the guide's Windows paragraph names them.
zip_files=$(awk '/^\*\*Windows, with the zip:\*\*/ { inside = 1 } inside && /^$/ { exit } inside' "$guide" |
            grep -oE '`[A-Za-z0-9_.-]+\.(exe|txt)`' | tr -d '`')
[ -n "$zip_files" ] || fail "the guide names no file of the zip"
for named in $zip_files; do
    [ -f "$zip_inside/$named" ] && ok "the zip holds $named" || fail "the zip has no $named"
done

# On Windows: the try of the example, in cmd, in the zip's folder, with drive M:.
if [ -n "$wine" ]; then
    drive="$work/drive m"
    mkdir -p "$drive"
    ln -sfn "$drive" "$wineprefix/dosdevices/m:"
    block try-example-windows | sed 's/$/\r/' > "$zip/try example.bat"
    # Into a file: Wine's helper processes may hold a pipe open.
    (cd "$zip_inside" && WINEPREFIX=$wineprefix WINEDEBUG=-all HOME=$(dirname "$wineprefix")/wine-home \
        "$wine" cmd /c '..\try example.bat' </dev/null >"$work/windows report" 2>&1) || true
    report=$(tr -d '\r' <"$work/windows report")
    expected=$(cd "$run" && "$program")
    if [[ $report == *"$expected"* ]]; then
        ok "the Windows try of the example"
    else
        fail "the Windows try of the example printed:
$report"
    fi
fi

$failed && exit 1
echo "the guide's and the man page's commands do what they say"
rm -rf "$work"
