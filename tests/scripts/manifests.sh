#!/usr/bin/env bash
# The release's manifests step on the test build's zip: given
# POSNEG_DOWNLOAD_URL, winget's and Scoop's manifests pass manifests.py,
# with the zip alone and with an MSI (a small one that wixl makes here, with
# a ProductCode of its own) and the project's address; without it, none is
# made and an earlier build's are gone. manifests.py refuses manifests with
# a fault put in, and the step refuses a folder URL it can't publish to and
# a ProductCode that is no GUID.
# usage: manifests.sh CMAKE PYTHON SOURCE_DIR DIST VERSION WORKDIR
set -euo pipefail
cmake=$1 python=$2 source_dir=$(realpath "$3") dist=$(realpath "$4") version=$5 work=$(realpath -m "$6")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../lib/work_folder.sh"
fresh_work_folder "$work"
failed=false
fail() { echo "FAILED: $*"; failed=true; }
ok() { echo "ok: $*"; }

zip=$dist/posneg-$version-win64.zip
url='https://downloads.example.org/posneg/{version}/'
manifests() { # OUT_DIR MSI PRODUCT_CODE HOMEPAGE [VARIABLE=VALUE...]: the release's step
    local out=$1 msi=$2 code=$3 homepage=$4
    shift 4
    env -u POSNEG_DOWNLOAD_URL "$@" "$cmake" -DSTEP=manifests -DKIND=release -DVERSION="$version" \
        -DEPOCH=1797795729 -DHOMEPAGE="$homepage" -DZIP="$zip" \
        -DZIP_FOLDER="posneg-$version-win64" -DMSI="$msi" -DMSI_PRODUCT_CODE="$code" -DOUT_DIR="$out" \
        -DSTEP_MODULE="$source_dir/cmake/modules/manifests.cmake" -P "$source_dir/cmake/scripts/release_step.cmake" 2>&1
}
check() { # OUT_DIR [OPTION...]
    local out=$1
    shift
    "$python" "$here/manifests.py" "$out" "$dist" "$version" "$url" "$@"
}

# Without the setting: none, and it says so.
none="$work/without the setting"
mkdir -p "$none/winget/manifests/p/posneg/posneg/0.9" "$none/scoop"
touch "$none/winget/manifests/p/posneg/posneg/0.9/posneg.posneg.yaml" "$none/scoop/posneg.json" # an earlier build's
manifests "$none" "" "" "" >"$work/log"
if [ -n "$(ls -A "$none")" ] || ! tr -s ' \n' '  ' <"$work/log" | grep -q "POSNEG_DOWNLOAD_URL"; then
    cat "$work/log"
    fail "without POSNEG_DOWNLOAD_URL, a manifest stays, or the release does not say why there is none"
else
    ok "without POSNEG_DOWNLOAD_URL, no manifest"
fi

zip_only="$work/the zip"
if manifests "$zip_only" "" "" "" POSNEG_DOWNLOAD_URL="$url" >"$work/log" && check "$zip_only"; then
    ok "the manifests of the zip"
else
    cat "$work/log"
    fail "the manifests of the zip"
fi

# An MSI beside it, and the project's address.
mkdir -p "$work/msi"
unzip -p "$zip" "*/posneg.exe" >"$work/msi/posneg.exe"
product_code="{0A1B2C3D-4E5F-4061-8273-A4B5C6D7E8F9}"
cat >"$work/msi/posneg.wxs" <<WXS
<?xml version="1.0" encoding="utf-8"?>
<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">
  <Product Id="$product_code" Name="posneg" Version="$version" Manufacturer="posneg authors"
           UpgradeCode="{11111111-2222-4333-8444-555555555555}" Language="1033">
    <Package InstallerVersion="200" Compressed="yes" InstallScope="perMachine"/>
    <Media Id="1" Cabinet="posneg.cab" EmbedCab="yes"/>
    <Directory Id="TARGETDIR" Name="SourceDir">
      <Directory Id="ProgramFiles64Folder">
        <Directory Id="INSTALLDIR" Name="posneg">
          <Component Id="program" Guid="{21111111-2222-4333-8444-555555555555}" Win64="yes">
            <File Id="posneg.exe" Source="posneg.exe" KeyPath="yes"/>
          </Component>
        </Directory>
      </Directory>
    </Directory>
    <Feature Id="main" Level="1"><ComponentRef Id="program"/></Feature>
  </Product>
</Wix>
WXS
msi=$work/msi/posneg-$version-win64.msi
(cd "$work/msi" && wixl -a x64 -o "$msi" posneg.wxs)
with_msi="$work/the zip and the MSI"
homepage=https://posneg.example.org/
if manifests "$with_msi" "$msi" "$product_code" "$homepage" POSNEG_DOWNLOAD_URL="$url" >"$work/log" &&
    check "$with_msi" --msi "$msi" --homepage "$homepage"; then
    ok "the manifests of the zip and the MSI, with the project's address"
else
    cat "$work/log"
    fail "the manifests of the zip and the MSI"
fi

# A fault put into a manifest: the check must find it.
winget_folder=winget/manifests/p/posneg/posneg/$version
while IFS='|' read -r why file expression; do
    faulty="$work/faulty"
    rm -rf "$faulty"
    cp -r "$zip_only" "$faulty"
    sed -i -e "$expression" "$faulty/$file"
    if cmp -s "$zip_only/$file" "$faulty/$file"; then
        fail "the fault '$why' changed nothing"
    elif check "$faulty" >"$work/log" 2>&1; then
        fail "the check passed $why"
    else
        ok "the check finds $why"
    fi
done <<FAULTS
a zip's hash that is not its own|$winget_folder/posneg.posneg.installer.yaml|s/InstallerSha256: '0/InstallerSha256: '1/; s/InstallerSha256: '\([1-9A-F]\)/InstallerSha256: '0/
another alias|$winget_folder/posneg.posneg.installer.yaml|s/PortableCommandAlias: posneg/PortableCommandAlias: pn/
a nested file that the zip does not hold|$winget_folder/posneg.posneg.installer.yaml|s/\\\\posneg.exe/\\\\bin\\\\posneg.exe/
an installer type that winget does not know|$winget_folder/posneg.posneg.installer.yaml|s/InstallerType: zip/InstallerType: tar/
an identifier without a publisher|$winget_folder/posneg.posneg.locale.en-US.yaml|s/^PackageIdentifier: posneg.posneg/PackageIdentifier: posneg/
a version as a number|$winget_folder/posneg.posneg.yaml|s/^PackageVersion: .*/PackageVersion: 1.5/
a short description too short|$winget_folder/posneg.posneg.locale.en-US.yaml|s/^ShortDescription: .*/ShortDescription: 'ok'/
a field that Scoop does not know|scoop/posneg.json|s/"bin":/"binary":/
an autoupdate URL without \$version|scoop/posneg.json|s/posneg-\$version-win64.zip/posneg-$version-win64.zip/
FAULTS

# What the step refuses.
while IFS='|' read -r why setting code words; do
    refused="$work/refused"
    rm -rf "$refused"
    if manifests "$refused" "$([ -z "$code" ] || echo "$msi")" "$code" "" POSNEG_DOWNLOAD_URL="$setting" >"$work/log"; then
        fail "manifests made $why"
    elif ! tr -s ' \n' '  ' <"$work/log" | grep -q -F "$words"; then # CMake wraps its words
        cat "$work/log"
        fail "refused $why, but not for it"
    elif [ -n "$(find "$refused" -type f 2>/dev/null)" ]; then
        fail "refused $why, and a manifest is there"
    else
        ok "refused: $why"
    fi
done <<REFUSED
with a folder URL without {version}|https://downloads.example.org/posneg/||with {version} in its path
with a URL that is not http or https|ftp://downloads.example.org/posneg/{version}/||the http or https URL of a folder
with a URL that is no folder|https://downloads.example.org/posneg/{version}||ending in /
with {version} in the host's name|https://{version}.example.org/posneg/||with {version} in its path
with a ProductCode that is no GUID|$url|0A1B2C3D|not a GUID in braces
REFUSED

$failed && exit 1
echo "the winget and Scoop manifests are valid and the release's; without POSNEG_DOWNLOAD_URL none is made"
rm -rf "$work"
