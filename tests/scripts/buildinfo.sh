#!/usr/bin/env bash
# The release's .buildinfo tells the truth: it names each file made in the
# Debian 11 root, with the file's sum and size, and the root's packages are
# those that its dpkg has installed now, those it was made with (its
# compilers and CMake) among them.
# usage: buildinfo.sh BUILDINFO ROOT "PACKAGE..." FILE...
set -euo pipefail
buildinfo=$1 root=$2 made_with=$3
shift 3
failed=false

# A field's lines, without their leading space.
field() { awk -v name="$1:" '$1 == name { on = 1; next } /^[^ ]/ { on = 0 } on { sub(/^ /, ""); print }' "$buildinfo"; }

listed=$(field Checksums-Sha256)
expected=$(for file in "$@"; do echo "$(sha256sum <"$file" | cut -d' ' -f1) $(stat -c %s "$file") $(basename "$file")"; done)
if [ "$(sort <<<"$listed")" != "$(sort <<<"$expected")" ]; then
    echo "Checksums-Sha256 lists"; echo "$listed"; echo "and the files are"; echo "$expected"
    failed=true
fi

packages=$(field Installed-Build-Depends | sed 's/,$//')
installed=$(dpkg-query --admindir="$root/var/lib/dpkg" -W -f '${db:Status-Abbrev} ${Package} (= ${Version})\n' |
    awk '$1 == "ii" { $1 = ""; sub(/^ /, ""); print }' | LC_ALL=C sort)
if [ "$packages" != "$installed" ]; then
    echo "Installed-Build-Depends is not what the root has installed:"
    diff <(echo "$packages") <(echo "$installed") || true
    failed=true
fi
for package in $made_with libc6-dev; do
    grep -q "^$package (= " <<<"$packages" || { echo "Installed-Build-Depends lacks $package"; failed=true; }
done
if $failed; then exit 1; fi
echo "ok: $(wc -l <<<"$packages") packages of the Debian 11 root, and the files they built:"
echo "$listed"
