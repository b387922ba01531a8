#!/usr/bin/env bash
# Makes the Debian 11 (bullseye) root that the tarballs' programs are built
# in, once: every build folder and every nested release shares it. Run by
# the target posneg_debian11_root; it returns at once when the root is
# complete and made with these packages. A root is complete when its stamp
# is there: it is made beside, and moved in place only when done, under a
# lock, so that builds started at once make it once.
#
# The root records the names and versions of its packages in
# posneg/packages, in the words of a Debian .buildinfo; the release ships it.
# Needs root and debootstrap, and Debian's archive: the mirror that this
# machine's apt uses, or else deb.debian.org.
# usage: debian11_root.sh ROOT PACKAGE...
set -euo pipefail
root=$1
shift
packages=$(IFS=,; echo "$*")
made_with="bullseye minbase $packages"
stamp=$root/posneg/made-with

complete() { [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$made_with" ]; }
complete && exit 0

if [ "$(id -u)" != 0 ]; then
    echo "making the Debian 11 root $root needs root" >&2
    exit 1
fi
mkdir -p "$(dirname "$root")"
exec 9>"$root.lock"
flock 9
complete && exit 0

# The plain suite's mirror of the sources apt reads, as debootstrap wants it.
# shellcheck disable=SC2016 # apt's and dpkg's own fields
mirror=$(apt-get indextargets --no-release-info --format '$(REPO_URI) $(RELEASE) $(TARGET_OF)' 2>/dev/null |
    awk '$3 == "deb" && $2 !~ /[-\/]/ { print $1; exit }')
mirror=${mirror:-http://deb.debian.org/debian/}

new=$root.new
rm -rf "$new"
echo "Making the Debian 11 root $root from $mirror"
start=$(date +%s)
debootstrap --variant=minbase --include="$packages" bullseye "$new" "$mirror"
# The downloaded packages are of no more use.
rm -f "$new"/var/cache/apt/archives/*.deb
# Where a build in the root finds its source and its build folder.
mkdir -p "$new/posneg/source" "$new/posneg/build"
# shellcheck disable=SC2016
{
    echo "Build-Origin: Debian"
    echo "Build-Architecture: $(chroot "$new" dpkg --print-architecture)"
    echo "Installed-Build-Depends:"
    chroot "$new" dpkg-query -W -f '${db:Status-Abbrev} ${Package} (= ${Version})\n' |
        awk '$1 == "ii" { $1 = ""; print }' | LC_ALL=C sort | sed '$!s/$/,/'
} >"$new/posneg/packages"
echo "$made_with" >"$new/posneg/made-with"

rm -rf "$root"
mv "$new" "$root"
echo "Made the Debian 11 root $root in $(($(date +%s) - start)) s: $(du -sh "$root" | cut -f1)"
