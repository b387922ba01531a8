# Sourced by the test scripts: a release file's kind read off the file
# itself, by file(1), not off its record, and its entries, unpacked as its
# record says: what a release file must hold is then read off the
# unpacked entries, their modes and times, which tar, unzip, cpio -m and
# dpkg-deb -x keep, whatever the file's kind. Only what a
# container keeps of its own (a .deb's members, an RPM's header, an MSI's
# summary) is read by its kind's own tool.
#   file_kind FILE            prints zip, tar, deb, rpm, msi, json, text,
#                             signature (OpenPGP's), or unknown:MIME
#   holds_entries KIND        whether a file of that kind holds entries:
#                             all but json, text and signature do, an
#                             unknown kind too
#   keeps_entry_modes KIND    whether its entries, unpacked, keep the modes
#                             and times it stores: all but an MSI's, which
#                             stores neither
#   unpack_entries CMAKE RECORDS FILE DIR
#                             unpacks FILE, whatever its record's PATH, into
#                             DIR with its record's UNPACK
#                             (tests/scripts/unpack.cmake) and prints the
#                             folder that holds its entries (its FOLDER);
#                             a file whose record names no UNPACK (the
#                             source archive, the source RPM), by its
#                             kind's own tool into DIR itself. Fails where
#                             neither can, or the unpack fails.
# Names are as unpacked, without a leading ./ or /. The unpack runs under
# umask 022, so that a mode is the one stored, less what no archive may
# give: a program stored 0700 stays so, and fails the rules.
# rpm keeps a database under HOME, which even a query of a file makes: the
# script's queries get a HOME of their own, gone when it ends. It takes a [
# in a path for a pattern: a file is queried by its name in its folder
# (rpm_query FILE OPTION...).
rpm_home=$(mktemp -d)
trap 'rm -rf "$rpm_home"' EXIT
rpm_query() { (cd "$(dirname "$1")" && HOME=$rpm_home rpm -qp --nosignature "${@:2}" "./${1##*/}"); }
unpack_script=$(realpath "$(dirname "${BASH_SOURCE[0]}")/../scripts/unpack.cmake")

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

holds_entries() { case $1 in json | text | signature) return 1 ;; esac; }
keeps_entry_modes() { [ "$1" != msi ]; }

unpack_entries() {
    local cmake=$1 records=$2 file=$3 dir=$4 name kind said
    name=$(basename "$file")
    kind=$(file_kind "$file")
    rm -rf "$dir"
    mkdir -p "$dir"
    # What the unpack says is shown where it fails.
    if [ -n "$(record "$name" UNPACK)" ]; then
        said=$(umask 022 && "$cmake" -Dunpacked="$dir" -Drecords="$records" -Donly="$name" \
            -Dfrom="$(realpath "$file")" -P "$unpack_script" 2>&1) || { echo "$said" >&2; return 1; }
        printf '%s' "$dir/$(record "$name" FOLDER)"
        return
    fi
    said=$(
        umask 022
        case $kind in
        zip) unzip -q -d "$dir" "$file" ;;
        tar) tar -xf "$file" -C "$dir" ;;
        deb) dpkg-deb -x "$file" "$dir" ;;
        rpm) rpm2cpio "$file" | (cd "$dir" && cpio --quiet -i -d -m) ;;
        msi) msiextract -C "$dir" "$file" >/dev/null ;;
        *) echo "$name: of a kind that no tool here unpacks (${kind#unknown:}), and its record names no UNPACK"; exit 1 ;;
        esac 2>&1
    ) || { echo "$said" >&2; return 1; }
    printf '%s' "$dir"
}
