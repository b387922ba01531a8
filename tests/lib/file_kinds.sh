# Sourced by the test scripts: a release file's kind read off the file
# itself, by file(1), not off its record, and what the kind's own tools
# read of it.
#   file_kind FILE            prints zip, tar, deb, rpm, msi, json, text,
#                             signature (OpenPGP's), or unknown:MIME for a
#                             kind that no check here reads
#   file_modes FILE KIND      prints each entry's mode as the file stores it
#                             and its name: MODE<TAB>NAME (none for an MSI,
#                             which stores no modes)
#   unpack_file FILE KIND DIR unpacks it into DIR
# Names are as unpacked, without a leading ./ or /.
# rpm keeps a database under HOME, which even a query of a file makes: the
# script's queries get a HOME of their own, gone when it ends.
rpm_home=$(mktemp -d)
trap 'rm -rf "$rpm_home"' EXIT
rpm() { HOME=$rpm_home command rpm "$@"; }
file_kind() {
    local mime
    mime=$(file -b --mime-type -- "$1")
    case $mime in
    application/zip) echo zip ;;
    application/x-tar | application/gzip | application/x-xz | application/x-bzip2 | application/zstd) echo tar ;;
    application/vnd.debian.binary-package) echo deb ;;
    application/x-rpm) echo rpm ;;
    application/x-msi | application/vnd.ms-msi) echo msi ;;
    application/json) echo json ;;
    application/pgp-signature) echo signature ;;
    text/*) echo text ;;
    *) echo "unknown:$mime" ;;
    esac
}

# An ls -l listing's modes and its last field, the name (posneg's entries
# have no blank).
modes_of_listing() {
    local mode rest
    while read -r mode rest; do
        [[ $mode =~ ^[-dlcbps][-rwxsStT]{9}$ ]] || continue
        rest=${rest##* } rest=${rest#./}
        rest=${rest#/}
        [ -z "$rest" ] || printf "%s\t%s\n" "$mode" "$rest"
    done
}

file_modes() {
    case $2 in
    zip) zipinfo -- "$1" | modes_of_listing ;;
    tar) tar -tvf "$1" | modes_of_listing ;;
    deb) dpkg-deb --contents "$1" | modes_of_listing ;;
    rpm) rpm -qp --nosignature --qf '[%{FILEMODES:perms}\t%{FILENAMES}\n]' "$1" | sed -E 's,\t/,\t,' ;;
    esac
}

unpack_file() {
    mkdir -p "$3"
    case $2 in
    zip) unzip -q -d "$3" "$1" ;;
    tar) tar -xf "$1" -C "$3" ;;
    deb) dpkg-deb -x "$1" "$3" ;;
    rpm) rpm2cpio "$1" | (cd "$3" && cpio --quiet -i -d -m) ;;
    msi) msiextract -C "$3" "$1" >/dev/null ;;
    esac
}
