#!/usr/bin/env bash
# An RPM as rpm itself sees it, as an ordinary user can check it here:
#   requires RPM      rpm's own dependency generator asks for glibc alone
#                     (libc.so.6, the loader that the program names and
#                     perhaps libm.so.6), at GLIBC_2.17 at most, besides
#                     rpmlib() and rtld(GNU_HASH); marked (64bit) where the
#                     program is, as rpm marks them
#   changelog RPM CHANGELOG
#                     its %changelog holds debian/changelog's entries: each
#                     version, as VERSION-1, with the same items
#   install RPM ROOT  a scratch root with the folders that RHEL's filesystem
#                     package gives, and an rpm database of its own (Debian's
#                     rpm keeps one under HOME); the package installs there
#                     without its dependencies, which no scratch database
#                     holds; rpm -V finds its files as it made them, and man
#                     finds its page
#   erase ROOT        rpm -e leaves the root as it was before the install:
#                     no file of the package and no folder that it made
#   source_rpm RECORDS FILE
#                     the Source RPM that the release file FILE names is
#                     the one its record names (SOURCE_RPM), a source
#                     package of the same version, which holds the
#                     release's source archive byte for byte
#   from_source RECORDS GUIDE WORK
#                     the guide's rpmbuild -ta, as a Fedora packager runs
#                     it, with --nodeps: Debian's rpm knows no Fedora
#                     package for the BuildRequires; it builds the
#                     release's source archive into one RPM, which is
#                     unpacked into WORK/unpacked
# RECORDS are the release's records (tests/lib/records.sh).
# rpm keeps its database under HOME: queries of a file check no signature,
# which opens none, and every other rpm here has a database of its own.
set -euo pipefail
mode=$1
# rpm takes a [ in a package's path for a pattern, and then finds nothing:
# it is given the package by its name, in its folder.
rpm_file() { # RPM ARGS...: rpm ARGS on the package
    local package=$1
    shift
    (cd "$(dirname "$package")" && "$@" "./$(basename "$package")")
}

rpm_in() { # ROOT ARGS...: rpm on that root and its own database, quietly about Debian
    local root=$1
    shift
    HOME=$root/.. rpm --root "$root" --dbpath /var/lib/rpm "$@" 2> >(grep -v -e 'use Alien' -e 'what you are doing' >&2)
}
in_root() { (cd "$1" && find . -path ./var/lib/rpm -prune -o -print | sort); }

case $mode in
requires)
    rpm=$(realpath "$2")
    requires=$(rpm_file "$rpm" rpm -qp --nosignature --requires)
    # What rpm reads them off: the program, its loader and its class.
    program=$(mktemp)
    trap 'rm -f "$program"' EXIT
    rpm_file "$rpm" rpm2cpio | cpio --quiet -i --to-stdout ./usr/bin/posneg >"$program"
    loader=$(readelf --program-headers --wide "$program" |
        sed -n 's/.*\[Requesting program interpreter: \(.*\)\]$/\1/p')
    loader=${loader##*/}
    [ -n "$loader" ] || { echo "the RPM's program names no dynamic loader"; exit 1; }
    mark=""
    if readelf --file-header "$program" | grep -q '^ *Class: *ELF64$'; then
        mark="(64bit)"
    fi
    # A 64-bit program's libraries come as libc.so.6()(64bit), a 32-bit
    # one's as libc.so.6.
    bare=libc.so.6 bare_loader=$loader bare_libm=libm.so.6
    [ -z "$mark" ] || bare="libc.so.6()$mark" bare_loader="$loader()$mark" bare_libm="libm.so.6()$mark"
    grep -q -x -F "$bare" <<<"$requires" || { echo "no $bare among the Requires"; exit 1; }
    failed=false
    while read -r need; do
        case $need in
        rpmlib\(*\)* | 'rtld(GNU_HASH)' | "$bare" | "$bare_loader" | "$bare_libm") ;;
        "libc.so.6(GLIBC_"*")$mark" | "$loader(GLIBC_"*")$mark")
            version=${need#*GLIBC_}
            version=${version%%)*}
            if [ "$(printf '%s\n2.17\n' "$version" | sort -V | tail -n 1)" != 2.17 ]; then
                echo "needs glibc $version: $need"
                failed=true
            fi
            ;;
        *)
            echo "needs more than libc: $need"
            failed=true
            ;;
        esac
    done <<<"$requires"
    $failed && exit 1
    echo "$(basename "$rpm") requires libc alone, at GLIBC_2.17 at most"
    ;;
changelog)
    rpm=$(realpath "$2") changelog=$(realpath "$3")
    # Each item as "VERSION: its words", in both.
    from_debian=$(awk '/^posneg \(/ { version = substr($2, 2, length($2) - 2); next }
                       /^  \* / { if (item) print item; item = version ":" substr($0, 5); next }
                       /^    / { item = item " " substr($0, 5); next }
                       { if (item) print item; item = "" }
                       END { if (item) print item }' "$changelog")
    from_rpm=$(rpm_file "$rpm" rpm -qp --nosignature --changelog |
               awk '/^\* / { version = $NF; sub(/-1$/, "", version); next }
                    /^- / { if (item) print item; item = version ":" substr($0, 3); next }
                    /^  / { item = item " " substr($0, 3); next }
                    { if (item) print item; item = "" }
                    END { if (item) print item }')
    if [ -z "$from_debian" ] || [ "$from_debian" != "$from_rpm" ]; then
        diff <(echo "$from_debian") <(echo "$from_rpm") || true
        echo "the RPM's changelog is not debian/changelog's"
        exit 1
    fi
    echo "the RPM's changelog holds debian/changelog's $(grep -c '^posneg (' "$changelog") entries"
    ;;
install)
    rpm=$(realpath "$2") root=$(realpath -m "$3")
    source "$(dirname "$0")/../lib/work_folder.sh"
    fresh_work_folder "$(dirname "$root")"
    for folder in usr/bin usr/share/doc usr/share/licenses usr/share/man/man1 var/lib/rpm; do
        mkdir -p "$root/$folder"
    done
    in_root "$root" >"$root/../before"
    rpm_in "$root" --initdb
    # --ignorearch: the aarch64 one too, on this machine.
    rpm_file "$rpm" rpm_in "$root" -i --nodeps --ignorearch
    [ "$(rpm_in "$root" -q posneg)" = "$(rpm_file "$rpm" rpm -qp --nosignature)" ] || { echo "rpm -q knows no posneg"; exit 1; }
    rpm_in "$root" -V --nodeps posneg || { echo "rpm -V: the installed files are not the package's"; exit 1; }
    found=$(man -M "$root/usr/share/man" -w posneg 2>&1 || true)
    [ "$found" = "$root/usr/share/man/man1/posneg.1.gz" ] || { echo "man -w posneg: $found"; exit 1; }
    echo "installed $(basename "$rpm") into $root; man finds its page"
    ;;
erase)
    root=$(realpath -m "$2")
    rpm_in "$root" -e posneg
    if ! diff "$root/../before" <(in_root "$root"); then
        echo "after rpm -e, the root is not as it was"
        exit 1
    fi
    [ -z "$(rpm_in "$root" -qa)" ] || { echo "rpm still knows: $(rpm_in "$root" -qa)"; exit 1; }
    echo "rpm -e left $root as it was"
    ;;
source_rpm)
    source "$(dirname "$0")/../lib/records.sh"
    read_records "$2"
    rpm=$(record "$3" PATH) source_rpm=$(record "$3" SOURCE_RPM)
    archive=$(record "$(record_where KIND source)" PATH)
    named=$(rpm_file "$rpm" rpm -qp --nosignature --qf '%{SOURCERPM}')
    [ "$named" = "$source_rpm" ] || { echo "$3 names the Source RPM $named, not its record's $source_rpm"; exit 1; }
    source_rpm=$(record "$source_rpm" PATH)
    [ -f "$source_rpm" ] || { echo "$3 names the Source RPM $named, which the release lacks"; exit 1; }
    what=$(rpm_file "$source_rpm" rpm -qp --nosignature --qf '%{NAME}-%{VERSION}-%{RELEASE} %{SOURCERPM}')
    [ "$what" = "$(rpm_file "$rpm" rpm -qp --nosignature --qf '%{NAME}-%{VERSION}-%{RELEASE}') (none)" ] ||
        { echo "$named is not the source package of $(basename "$rpm"): $what"; exit 1; }
    (cd "$(dirname "$source_rpm")" && rpm2cpio "./$named" | cpio --quiet -i --to-stdout "${archive##*/}") |
        cmp - "$archive" || { echo "$named does not hold the release's ${archive##*/}"; exit 1; }
    echo "$3 names $named, which holds the release's ${archive##*/}"
    ;;
from_source)
    guide=$(realpath "$3") work=$(realpath -m "$4")
    source "$(dirname "$0")/../lib/work_folder.sh"
    source "$(dirname "$0")/../lib/doc_blocks.sh"
    source "$(dirname "$0")/../lib/records.sh"
    read_records "$2"
    archive=$(record_where KIND source)
    version=$(record "$archive" VERSION) archive=$(record "$archive" PATH)
    fresh_work_folder "$work"
    command=$(doc_block "$guide" rpm-from-source | sed "s/VERSION/$version/g")
    # rpm's scripts take a path whole that holds no blank; rpmbuild's
    # folders and database go under this HOME.
    home=$(mktemp -d /tmp/posneg-rpm-XXXXXX)
    trap 'rm -rf "$home"' EXIT
    cp "$archive" "$home/"
    if ! (cd "$home" && HOME=$home bash -e -c "$command --nodeps") >"$work/log" 2>&1; then
        tail -n 40 "$work/log"
        echo "$command --nodeps failed"
        exit 1
    fi
    # Its %check ran the build's own checks of the program.
    grep -q -E "plain\.example .*Passed" "$work/log" ||
        { tail -n 40 "$work/log"; echo "$command ran no check of the program it built"; exit 1; }
    shopt -s nullglob
    made=("$home"/rpmbuild/RPMS/*/*.rpm)
    [ ${#made[@]} = 1 ] || { echo "rpmbuild -ta made ${#made[@]} RPMs: ${made[*]##*/}"; exit 1; }
    cp "${made[0]}" "$work/"
    mkdir "$work/unpacked"
    (cd "$work/unpacked" && rpm2cpio "${made[0]}" | cpio --quiet -i -d -m)
    echo "$command --nodeps built $(basename "${made[0]}")"
    ;;
*)
    echo "usage: rpm_package.sh requires RPM | changelog RPM CHANGELOG | install RPM ROOT | erase ROOT"
    echo "       | source_rpm RECORDS FILE | from_source RECORDS GUIDE WORK"
    exit 2
    ;;
esac
