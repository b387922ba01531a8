#!/usr/bin/env bash
# Installs the Debian package into a scratch dpkg root, with a status file of
# its own, then installs it again, removes it, and installs and purges it,
# checking the root after each step: the machine's own dpkg database is only
# read, so this holds while another program holds dpkg's lock. The status
# file holds the machine's entries of the packages that Depends names, which
# dpkg must find installed in versions that satisfy it. Not as root, dpkg
# runs with --force-not-root and the files are the user's.
# usage: deb_scratch_root.sh PACKAGE.deb WORK_FOLDER
set -euo pipefail
deb=$(realpath "$1") work=$(realpath -m "$2")

source "$(dirname "$0")/../lib/work_folder.sh"
fresh_work_folder "$work"
root=$work/root
admin=$root/var/lib/dpkg
mkdir -p "$admin/info" "$admin/updates"

# "libc6 (>= 2.34), libgcc-s1 (>= 3.0)" names libc6 and libgcc-s1, of the
# package's architecture where dpkg has more than one.
arch=$(dpkg-deb -f "$deb" Architecture)
depends=$(dpkg-deb -f "$deb" Depends | sed "s/([^)]*)//g; s/[,|]/ /g; s/\([^ ]\+\)/\1:$arch/g")
# shellcheck disable=SC2086 # one word a package
dpkg-query -s $depends > "$admin/status"
# shellcheck disable=SC2086
for package in $(dpkg-query -W -f '${binary:Package}\n' $depends); do
    touch "$admin/info/$package.list" # they own no file in this root
done

# A configuration on the machine (path-exclude of the documents, say) must
# not change what goes in; nor may the log be the machine's.
# dpkg wants ldconfig and start-stop-daemon on PATH, which a user's PATH may
# leave out with sbin.
dpkg=(env HOME="$work" PATH="$PATH:/usr/sbin:/sbin" dpkg --root="$root" --log="$work/dpkg.log" --path-include='*')
[ "$(id -u)" = 0 ] || dpkg+=(--force-not-root)

package_files=$(dpkg-deb -c "$deb" | awk '{print $NF}' | sed 's|^\./|/|; s|/$||; /^$/d' | sort)
in_root() { (cd "$root" && find . -path ./var -prune -o -print) | sed 's|^\.||; /^$/d' | sort; }
failed=false
fail() { echo "after $step: $*"; failed=true; }

installed() {
    local status report expected
    status=$(dpkg-query --root="$root" -W -f '${db:Status-Abbrev}' posneg 2>&1 || true)
    [ "$status" = "ii " ] || fail "dpkg has posneg as '$status', not installed"
    [ "$(in_root)" = "$package_files" ] ||
        fail "the root holds other files than the package's:
$(diff <(echo "$package_files") <(in_root) || true)"
    "${dpkg[@]}" --verify posneg || fail "the files' md5sums don't match"
    mkdir -p "$work/run/M:/Quorvel/Trimbo/Kodukad"
    printf 'mix 3 5 -2\n' > "$work/run/M:/Quorvel/Trimbo/Kodukad/Selvadra.txt"
    report=$(cd "$work/run" && "$root/usr/bin/posneg") || fail "posneg ended with status $?"
    expected=$(printf 'mix 3 5 -2\nmix\n3\n5\n-2\nPOSNEG=0\nRikke koht = 2')
    [ "$report" = "$expected" ] || fail "the installed posneg printed:
$report"
    [ "$(man -M "$root/usr/share/man" -w posneg 2>&1)" = "$root/usr/share/man/man1/posneg.1.gz" ] ||
        fail "man does not find posneg(1): $(man -M "$root/usr/share/man" -w posneg 2>&1)"
}

# Nothing of the package is left, and dpkg keeps nothing of it: it has
# neither configuration files nor scripts.
gone() {
    local status left
    status=$(dpkg-query --root="$root" -W -f '${db:Status-Abbrev}' posneg 2>/dev/null || true)
    [ -z "$status" ] || fail "dpkg still has posneg, as '$status'"
    left=$(in_root)
    [ -z "$left" ] || fail "left in the root: $left"
    left=$(find "$admin/info" -name 'posneg.*')
    [ -z "$left" ] || fail "left in dpkg's database: $left"
}

step=install;   "${dpkg[@]}" --install "$deb"; installed
step=reinstall; "${dpkg[@]}" --install "$deb"; installed
step=remove;    "${dpkg[@]}" --remove posneg;  gone
step="install again"; "${dpkg[@]}" --install "$deb"; installed
step=purge;     "${dpkg[@]}" --purge posneg;   gone
$failed && exit 1
echo "installed, installed again, removed, installed and purged in $root"
