#!/usr/bin/env bash
# Every date that the release's files carry is the release's one time: the
# entries of the zip (to the 2 s of its DOS times), of the tarballs, of the
# source archive and of each package, the .deb's members, the RPMs' build
# time, the man page's date in each tarball and package, and each SBOM's.
# usage: release_dates.sh DIST EPOCH
set -euo pipefail
dist=$(realpath "$1") epoch=$2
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

for file in *; do
    case $file in
    *.zip)
        # A DOS time has even seconds: zip rounds the odd ones.
        dos=" $(at "$((epoch - 1))" %Y%m%d.%H%M%S) | $(at "$epoch" %Y%m%d.%H%M%S) | $(at "$((epoch + 1))" %Y%m%d.%H%M%S) "
        while read -r _ _ _ _ _ _ time name; do
            [[ $dos == *" $time "* ]] || wrong "$file: $name has the time $time"
        done < <(zipinfo -T "$file" | grep -E '^[-d][-rwxs]{9} ')
        ;;
    *-linux-*.tar.gz)
        tar_times "$file" < <(tar -tvzf "$file" --full-time)
        man_date "$file" < <(tar -xOzf "$file" --wildcards '*/share/man/man1/posneg.1')
        ;;
    *.tar.gz)
        tar_times "$file" < <(tar -tvzf "$file" --full-time)
        ;;
    *.deb)
        members=$(ar tv "$file" | tr -s ' ')
        while IFS= read -r line; do
            [[ $line == *" $(at "$epoch" '%b %-d %H:%M %Y') "* ]] || wrong "$file: the member $line"
        done <<<"$members"
        tar_times "$file, control" < <(dpkg-deb --ctrl-tarfile "$file" | tar -tv --full-time)
        tar_times "$file" < <(dpkg-deb --fsys-tarfile "$file" | tar -tv --full-time)
        man_date "$file" < <(dpkg-deb --fsys-tarfile "$file" | tar -xO ./usr/share/man/man1/posneg.1.gz | gzip -dc)
        ;;
    *.rpm)
        built=$(rpm -qp --nosignature --qf '%{BUILDTIME}' "$file")
        [ "$built" = "$epoch" ] || wrong "$file: built at $(at "$built" '%F %T')"
        while read -r name _ mtime _; do
            [ "$mtime" = "$epoch" ] || wrong "$file: $name has the time $(at "$mtime" '%F %T')"
        done < <(rpm -qp --nosignature --dump "$file")
        # A source RPM holds the source archive, whose dates are read above.
        [[ $file == *.src.rpm ]] ||
            man_date "$file" < <(rpm2cpio "$file" | cpio --quiet -i --to-stdout ./usr/share/man/man1/posneg.1.gz | gzip -dc)
        ;;
    *.cdx.json)
        grep -q -E "\"timestamp\" *: *\"$(at "$epoch" %FT%TZ)\"" "$file" || wrong "$file: another timestamp"
        ;;
    esac
done
[ -z "$failures" ] || { echo "not the release's time, $full:$failures"; exit 1; }
echo "ok: every date in $dist is $full"
