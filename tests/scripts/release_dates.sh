#!/usr/bin/env bash
# Every date that the release's files carry is the release's one time,
# whatever a file's record says: every entry of every file that holds
# entries, unpacked as its record says (tests/lib/file_kinds.sh), whatever
# its kind, to the second (a zip's DOS times keep even seconds); and what a
# container keeps of its own, read by its kind's tool, the kind read off
# the file itself: a .deb's members and its control's entries, an RPM's
# build time and its header's times, an MSI's times of making and saving
# (it stores no entry's time), an SBOM's time; and the man page's date in
# each file whose record names one. A folder that the unpack made (dated
# since it began) is no entry of the file. Plain text has no dates, and a
# signature is dated when it is made.
# usage: release_dates.sh CMAKE DIST EPOCH RECORDS WORK
set -euo pipefail
cmake=$1 dist=$(realpath "$2") epoch=$3 records=$(realpath "$4") work=$(realpath -m "$5")
source "$(dirname "$0")/../lib/records.sh"
source "$(dirname "$0")/../lib/file_kinds.sh"
source "$(dirname "$0")/../lib/work_folder.sh"
read_records "$records"
fresh_work_folder "$work"
export TZ=UTC0 LC_ALL=C
cd "$dist"
at() { date -u -d "@$1" "+$2"; }
day=$(at "$epoch" %F) full=$(at "$epoch" '%F %T')
failures=""
wrong() { failures+=$'\n'"  $1"; }

# Each line of a tar listing (tar -tv --full-time) that has another time.
# (Fed by < <(...), not a pipe: a pipe's function would keep its failures.)
tar_times() { # WHAT: the listing on standard input
    local line
    while IFS= read -r line; do
        [[ $line == *" $full "* ]] || wrong "$1: $line"
    done
}
man_date() { # WHAT: the man page on standard input
    local header
    header=$(head -n 1)
    [[ $header == ".TH POSNEG 1 $day "* ]] || wrong "$1: the man page begins '$header', not with $day"
}

# Every file in the folder, recorded or not.
for file in *; do
    kind=$(file_kind "$file")
    # What the container keeps of its own.
    case $kind in
    deb)
        members=$(ar tv "$file" | tr -s ' ')
        while IFS= read -r line; do
            [[ $line == *" $(at "$epoch" '%b %-d %H:%M %Y') "* ]] || wrong "$file: the member $line"
        done <<<"$members"
        tar_times "$file, control" < <(dpkg-deb --ctrl-tarfile "$file" | tar -tv --full-time)
        ;;
    rpm)
        built=$(rpm_query "$file" --qf '%{BUILDTIME}')
        [ "$built" = "$epoch" ] || wrong "$file: built at $(at "$built" '%F %T')"
        while read -r name _ mtime _; do
            [ "$mtime" = "$epoch" ] || wrong "$file: $name has the time $(at "$mtime" '%F %T')"
        done < <(rpm_query "$file" --dump)
        ;;
    msi)
        # The summary's times, as msiinfo gives them: ctime's form, local.
        made=$(at "$epoch" '%a %b %e %T %Y')
        for field in Created 'Last saved'; do
            time=$(msiinfo suminfo "$file" | sed -n "s/^$field: //p")
            [ "$time" = "$made" ] || wrong "$file: $field at '$time'"
        done
        ;;
    json)
        grep -q -E "\"timestamp\" *: *\"$(at "$epoch" %FT%TZ)\"" "$file" || wrong "$file: another timestamp"
        ;;
    esac
    holds_entries "$kind" || continue
    # By the file system's clock, which the unpack's folders take.
    touch "$work/began"
    began=$(stat -c %Y "$work/began")
    into=$(unpack_entries "$cmake" "$records" "$dist/$file" "$work/$file") ||
        { wrong "$file: of the kind ${kind#unknown:}, can't be unpacked to read its dates"; continue; }
    if keeps_entry_modes "$kind"; then
        while read -r type time entry; do
            time=${time%.*}
            if [ "$type" = d ] && [ "$time" -ge "$began" ]; then
                continue
            elif [ "$time" -lt $((epoch - 1)) ] || [ "$time" -gt $((epoch + 1)) ]; then
                wrong "$file: ${entry:-its folder} has the time $(at "$time" '%F %T')"
            fi
        done < <(find "$into" -printf '%y %T@ %P\n')
    fi
    man=$(record "$file" MAN)
    if [ -n "$man" ] && [ ! -f "$into/$man" ]; then
        wrong "$file: holds no man page at $man, where its record says it stands"
    elif [ -n "$man" ]; then
        case $man in
        *.gz) man_date "$file" < <(gzip -dc "$into/$man") ;;
        *) man_date "$file" <"$into/$man" ;;
        esac
    fi
    rm -rf "${work:?}/$file"
done
[ -z "$failures" ] || { echo "not the release's time, $full:$failures"; exit 1; }
echo "ok: every date in $dist is $full"
rm -rf "$work"
