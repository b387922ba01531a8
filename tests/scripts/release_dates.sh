#!/usr/bin/env bash
# Every date that the release's files carry is the release's one time, read
# as the file's kind keeps its dates, the kind read off the file itself
# (tests/lib/file_kinds.sh), whatever its record says: the entries of a zip
# (to the 2 s of its DOS times), of a tarball, of a package, a .deb's
# members, an RPM's build time, an MSI's times of making and saving, an
# SBOM's time; and the man page's date in each file whose record names
# one. A file of a kind that no check here reads fails; plain text has no
# dates, and a signature is dated when it is made.
# usage: release_dates.sh DIST EPOCH RECORDS
set -euo pipefail
dist=$(realpath "$1") epoch=$2 records=$(realpath "$3")
source "$(dirname "$0")/../lib/records.sh"
source "$(dirname "$0")/../lib/file_kinds.sh"
read_records "$records"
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

# The man page's text, out of the file as its kind's tool reads it.
man_page() { # FILE KIND ENTRY
    case $2 in
    tar) tar -xOf "$1" "$3" ;;
    deb) dpkg-deb --fsys-tarfile "$1" | tar -xO "./$3" ;;
    rpm) rpm2cpio "$1" | cpio --quiet -i --to-stdout "./$3" ;;
    esac | case $3 in *.gz) gzip -dc ;; *) cat ;; esac
}

# Every file in the folder, recorded or not.
for file in *; do
    kind=$(file_kind "$file")
    case $kind in
    zip)
        # A DOS time has even seconds: zip rounds the odd ones.
        dos=" $(at "$((epoch - 1))" %Y%m%d.%H%M%S) | $(at "$epoch" %Y%m%d.%H%M%S) | $(at "$((epoch + 1))" %Y%m%d.%H%M%S) "
        while read -r _ _ _ _ _ _ time name; do
            [[ $dos == *" $time "* ]] || wrong "$file: $name has the time $time"
        done < <(zipinfo -T "$file" | grep -E '^[-d][-rwxs]{9} ')
        ;;
    tar)
        tar_times "$file" < <(tar -tvf "$file" --full-time)
        ;;
    deb)
        members=$(ar tv "$file" | tr -s ' ')
        while IFS= read -r line; do
            [[ $line == *" $(at "$epoch" '%b %-d %H:%M %Y') "* ]] || wrong "$file: the member $line"
        done <<<"$members"
        tar_times "$file, control" < <(dpkg-deb --ctrl-tarfile "$file" | tar -tv --full-time)
        tar_times "$file" < <(dpkg-deb --fsys-tarfile "$file" | tar -tv --full-time)
        ;;
    rpm)
        built=$(rpm -qp --nosignature --qf '%{BUILDTIME}' "$file")
        [ "$built" = "$epoch" ] || wrong "$file: built at $(at "$built" '%F %T')"
        while read -r name _ mtime _; do
            [ "$mtime" = "$epoch" ] || wrong "$file: $name has the time $(at "$mtime" '%F %T')"
        done < <(rpm -qp --nosignature --dump "$file")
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
    # A signature's time is when SHA256SUMS was signed.
    text | signature) ;;
    *)
        wrong "$file: of a kind whose dates no check here reads (${kind#unknown:})"
        continue
        ;;
    esac
    man=$(record "$file" MAN)
    [ -z "$man" ] || man_date "$file" < <(man_page "$file" "$kind" "$man")
done
[ -z "$failures" ] || { echo "not the release's time, $full:$failures"; exit 1; }
echo "ok: every date in $dist is $full"
