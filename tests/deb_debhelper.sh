#!/usr/bin/env bash
# Makes the Debian package again with debhelper, from its own files, and
# wants the very same bytes: stripped as dh_strip strips, compressed as
# dh_compress compresses, the changelog installed as dh_installchangelogs
# does, modes as dh_fixperms sets them, Installed-Size as dh_gencontrol
# counts it, md5sums as dh_md5sums writes them, built as dh_builddeb builds,
# with the time of the changelog's newest entry, as dpkg-buildpackage gives
# it. For a package of this machine's architecture, Depends is what
# dh_shlibdeps (dpkg-shlibdeps) finds; for another one it is taken as it is.
# usage: deb_debhelper.sh PACKAGE.deb WORK_FOLDER
set -euo pipefail
deb=$(realpath "$1") work=$(realpath -m "$2")

source "$(dirname "$0")/work_folder.sh"
fresh_work_folder "$work"
# What would change what debhelper or dpkg-deb make.
unset DEB_BUILD_OPTIONS DEB_BUILD_PROFILES DH_OPTIONS DH_INTERNAL_OPTIONS SOURCE_DATE_EPOCH \
      DPKG_DEB_COMPRESSOR_TYPE DPKG_DEB_COMPRESSOR_LEVEL DPKG_DEB_THREADS_MAX

# The package's files as they were before debhelper: uncompressed, and the
# changelog in debian/.
tree=$work/debian/posneg
mkdir -p "$tree"
dpkg-deb --extract "$deb" "$tree"
find "$tree" -name '*.gz' -exec gunzip {} +
mv "$tree/usr/share/doc/posneg/changelog" "$work/debian/changelog"

field() { dpkg-deb --field "$deb" "$1"; }
arch=$(field Architecture)
shlibdeps=false
if [ "$arch" = "$(dpkg --print-architecture)" ]; then
    shlibdeps=true
    depends="\${shlibs:Depends}"
else
    depends=$(field Depends)
    echo "Depends taken as it is: dpkg-shlibdeps would need $arch's libraries installed"
fi
cat > "$work/debian/control" <<CONTROL
Source: posneg
Maintainer: $(field Maintainer)
Section: $(field Section)
Priority: $(field Priority)
Rules-Requires-Root: no
Build-Depends: debhelper-compat (= 13)

Package: posneg
Architecture: any
Depends: $depends
Description: $(field Description)
CONTROL

cd "$work"
# The host architecture, and with it the strip program, is the package's.
exports=$(dpkg-architecture --host-arch "$arch" --print-set 2>/dev/null)
eval "$exports"
SOURCE_DATE_EPOCH=$(dpkg-parsechangelog --show-field Timestamp)
export SOURCE_DATE_EPOCH
dh_installchangelogs
dh_strip --no-automatic-dbgsym
dh_compress
dh_fixperms
if $shlibdeps; then dh_shlibdeps; fi
dh_installdeb
dh_gencontrol
dh_md5sums
mkdir made
dh_builddeb --destdir=made
made=$work/made/$(basename "$deb")

if cmp "$deb" "$made"; then
    echo "debhelper makes the same $(stat -c %s "$deb") bytes"
    exit 0
fi
echo "debhelper makes other bytes; where they differ (< the package, > debhelper's):"
diff <(dpkg-deb --info "$deb") <(dpkg-deb --info "$made") || true
diff <(TZ=UTC0 dpkg-deb --contents "$deb") <(TZ=UTC0 dpkg-deb --contents "$made") || true
members() { dpkg-deb --ctrl-tarfile "$1" | tar -xO ./md5sums 2>&1; }
diff <(members "$deb") <(members "$made") || true
mkdir ours theirs
dpkg-deb --extract "$deb" ours
dpkg-deb --extract "$made" theirs
diff -r ours theirs || true
exit 1
