#!/usr/bin/env bash
# The release's manifests step on the test build's zip: given
# POSNEG_DOWNLOAD_URL, winget's and Scoop's manifests pass manifests.py,
# with the zip alone and with an MSI (a small one that wixl makes here, with
# a ProductCode of its own) and the project's address, in a web server's
# folder and as a GitHub release's; without it, none is made and an earlier
# build's are gone. manifests.py refuses manifests with a fault put in, and
# the step and the release's checks refuse a folder URL whose newest version
# Scoop can't find, and the step a ProductCode that is no GUID. Versions
# published one after another, whose names sort otherwise than their
# numbers, are offered by the oldest one's bucket as Scoop runs it
# (scoop_update.py): the newest. The zip is the release file whose record
# (RECORDS, tests/lib/records.sh) has MANIFEST zip; another version's is
# named as it is, with that version.
# usage: manifests.sh CMAKE PYTHON SOURCE_DIR RECORDS WORKDIR
set -euo pipefail
cmake=$1 python=$2 source_dir=$(realpath "$3") records=$(realpath "$4") work=$(realpath -m "$5")
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../lib/work_folder.sh"
source "$here/../lib/records.sh"
read_records "$records"
zip=$(record_where MANIFEST zip)
version=$(record "$zip" VERSION) zip_folder=$(record "$zip" FOLDER) zip=$(record "$zip" PATH)
of() { printf '%s' "${1//"$version"/"$2"}"; } # NAME VERSION: NAME for another version
source "$here/../lib/step_settings.sh"
fresh_work_folder "$work"
failed=false
fail() { echo "FAILED: $*"; failed=true; }
ok() { echo "ok: $*"; }

url='https://downloads.example.org/posneg/{version}/'
address=https://posneg.example.org/
github_url='https://github.com/posneg/posneg/releases/download/v{version}/'
manifests() { # OUT_DIR MSI PRODUCT_CODE HOMEPAGE [VARIABLE=VALUE...]: the release's step
    local out=$1 msi=$2 code=$3 homepage=$4
    shift 4
    mkdir -p "$(dirname "$out")"
    step_settings "$out.settings" kind=release version="${of_version:-$version}" epoch=1797795729 homepage="$homepage"
    env -u POSNEG_DOWNLOAD_URL "$@" "$cmake" -DSTEP=manifests -DRELEASE_SETTINGS="$out.settings" \
        -DZIP="${of_zip:-$zip}" \
        -DZIP_FOLDER="$(of "$zip_folder" "${of_version:-$version}")" -DMSI="$msi" -DMSI_PRODUCT_CODE="$code" \
        -DOUT_DIR="$out" \
        -DSTEP_MODULE="$source_dir/cmake/steps/manifests.cmake" -P "$source_dir/cmake/scripts/release_step.cmake" 2>&1
}
check() { # OUT_DIR DOWNLOAD_URL [OPTION...]
    local out=$1 download_url=$2
    shift 2
    "$python" "$here/manifests.py" "$out" "$records" "$download_url" "$@"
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


# An MSI beside it, and the project's address.
mkdir -p "$work/msi"
unzip -p "$zip" "*/posneg.exe" >"$work/msi/posneg.exe"
product_code="{0A1B2C3D-4E5F-4061-8273-A4B5C6D7E8F9}"
publisher=$("$cmake" -DFACT=publisher -P "$source_dir/tests/lib/fact.cmake")
cat >"$work/msi/posneg.wxs" <<WXS
<?xml version="1.0" encoding="utf-8"?>
<Wix xmlns="http://schemas.microsoft.com/wix/2006/wi">
  <Product Id="$product_code" Name="posneg" Version="$version" Manufacturer="$publisher"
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

# Each way the release may be published: the folder's URL, the MSI, the
# project's address and the licence's URL that winget gets of it.
while IFS='|' read -r case download_url with_msi homepage licence_url; do
    options=()
    [ -z "$with_msi" ] || options+=(--msi "$msi")
    [ -z "$homepage" ] || options+=(--homepage "$homepage" --licence-url "$licence_url")
    if manifests "$work/$case" "${with_msi:+$msi}" "${with_msi:+$product_code}" "$homepage" \
        POSNEG_DOWNLOAD_URL="$download_url" >"$work/log" && check "$work/$case" "$download_url" "${options[@]}"; then
        ok "the manifests of $case"
    else
        cat "$work/log"
        fail "the manifests of $case"
    fi
done <<CASES
the zip|$url||$address|
the zip and the MSI, with the project's address|$url|msi|https://posneg.example.org/|
a GitHub release, with the repository's address|$github_url|msi|https://github.com/posneg/posneg|https://github.com/posneg/posneg/blob/v$version/LICENSE
CASES
zip_only="$work/the zip"
github="$work/a GitHub release, with the repository's address"
github_options=(--msi "$msi" --homepage https://github.com/posneg/posneg
                --licence-url "https://github.com/posneg/posneg/blob/v$version/LICENSE")

# A fault put into a manifest: the check must find it.
winget_folder=winget/manifests/p/posneg/posneg/$version
while IFS='|' read -r why case file expression; do
    faulty="$work/faulty"
    rm -rf "$faulty"
    if [ "$case" = github ]; then
        cp -r "$github" "$faulty"
        options=("$github_url" "${github_options[@]}")
    else
        cp -r "$zip_only" "$faulty"
        options=("$url")
    fi
    sed -i -e "$expression" "$faulty/$file"
    if cmp -s "$([ "$case" = github ] && echo "$github" || echo "$zip_only")/$file" "$faulty/$file"; then
        fail "the fault '$why' changed nothing"
    elif check "$faulty" "${options[@]}" >"$work/log" 2>&1; then
        fail "the check passed $why"
    else
        ok "the check finds $why"
    fi
done <<FAULTS
a zip's hash that is not its own|zip|$winget_folder/posneg.posneg.installer.yaml|s/InstallerSha256: '0/InstallerSha256: 'x/; s/InstallerSha256: '[1-9A-F]/InstallerSha256: '0/; s/InstallerSha256: 'x/InstallerSha256: '1/
another alias|zip|$winget_folder/posneg.posneg.installer.yaml|s/PortableCommandAlias: posneg/PortableCommandAlias: pn/
a nested file that the zip does not hold|zip|$winget_folder/posneg.posneg.installer.yaml|s/\\\\posneg.exe/\\\\bin\\\\posneg.exe/
an installer type that winget does not know|zip|$winget_folder/posneg.posneg.installer.yaml|s/InstallerType: zip/InstallerType: tar/
the zip installed for the machine|github|$winget_folder/posneg.posneg.installer.yaml|s/Scope: user/Scope: machine/
a scope that winget does not know|github|$winget_folder/posneg.posneg.installer.yaml|s/Scope: machine/Scope: everyone/
an identifier without a publisher|zip|$winget_folder/posneg.posneg.locale.en-US.yaml|s/^PackageIdentifier: posneg.posneg/PackageIdentifier: posneg/
a version as a number|zip|$winget_folder/posneg.posneg.yaml|s/^PackageVersion: .*/PackageVersion: 1.5/
a short description too short|zip|$winget_folder/posneg.posneg.locale.en-US.yaml|s/^ShortDescription: .*/ShortDescription: 'ok'/
a publisher's URL that is no URL|github|$winget_folder/posneg.posneg.locale.en-US.yaml|s|^PublisherUrl: .*|PublisherUrl: 'github.com/posneg'|
a licence's URL of another version|github|$winget_folder/posneg.posneg.locale.en-US.yaml|s|/blob/v[^/]*/|/blob/main/|
a field that Scoop does not know|zip|scoop/bucket/posneg.json|s/"bin":/"binary":/
an autoupdate URL without \$version|zip|scoop/bucket/posneg.json|s/posneg-\$version-win64.zip/posneg-$version-win64.zip/
a checkver that reads the versions' listing|zip|scoop/bucket/posneg.json|s|/latest.txt"|/"|
latest.txt of another version|zip|scoop/latest.txt|s/.*/0.9.0/
a GitHub release's checkver of another repository|github|scoop/bucket/posneg.json|s|"github": "https://github.com/posneg/posneg"|"github": "https://github.com/posneg/other"|
FAULTS

# What the step refuses; a download URL's refusal comes from the release's
# checks too, before anything is built.
checks() { # DOWNLOAD_URL [HOMEPAGE]
    mkdir -p "$work/refused-dist"
    step_settings "$work/refused.settings" kind=test source_dir="$source_dir" epoch=1797795729 \
        dist="$work/refused-dist" work="$work/refused-work" homepage="${2:-}"
    env POSNEG_DOWNLOAD_URL="$1" "$cmake" -DSTEP=checks -DRELEASE_SETTINGS="$work/refused.settings" \
        -DPROJECT_VERSION="$version" -DMANIFESTS="$work/refused-manifests" -DFILES= -DSTEP_MODULE="$source_dir/cmake/steps/release_checks.cmake" \
        -P "$source_dir/cmake/scripts/release_step.cmake" 2>&1
}
while IFS='|' read -r why setting code words; do
    refused="$work/refused"
    rm -rf "$refused"
    homepage=$address
    [[ $words != *"no address"* ]] || homepage=
    if manifests "$refused" "$([ -z "$code" ] || echo "$msi")" "$code" "$homepage" POSNEG_DOWNLOAD_URL="$setting" \
        >"$work/log"; then
        fail "manifests made $why"
    elif ! tr -s ' \n' '  ' <"$work/log" | grep -q -F "$words"; then # CMake wraps its words
        cat "$work/log"
        fail "refused $why, but not for it"
    elif [ -n "$(find "$refused" -type f 2>/dev/null)" ]; then
        fail "refused $why, and a manifest is there"
    elif [ -z "$code" ] && { checks "$setting" "$homepage" >"$work/log" || ! tr -s ' \n' '  ' <"$work/log" | grep -q -F "$words"; }; then
        cat "$work/log"
        fail "the release's checks do not refuse $why"
    else
        ok "refused: $why"
    fi
done <<REFUSED
with a folder URL without {version}|https://downloads.example.org/posneg/||with {version} in its path
with a URL that is not https|ftp://downloads.example.org/posneg/{version}/||the https URL of a folder
with an http URL|http://downloads.example.org/posneg/{version}/||the https URL of a folder
without the project's address, Scoop's homepage|$url||the project has no address
with a URL that is no folder|https://downloads.example.org/posneg/{version}||ending in /
with {version} in the host's name|https://{version}.example.org/posneg/||with {version} in its path
with a GitHub address that is no release's|https://github.com/posneg/posneg/raw/main/{version}/||on github.com the files are a release's
with a GitHub release's tag that checkver can't read|https://github.com/posneg/posneg/releases/download/posneg-{version}/||on github.com the files are a release's
with a GitLab release's folder|https://gitlab.com/posneg/posneg/-/releases/v{version}/downloads/||a GitLab release's folder has no place
with a ProductCode that is no GUID|$url|0A1B2C3D|not a GUID in braces
REFUSED
checks "$url" "$address" >"$work/log" && ok "the release's checks take $url" || { cat "$work/log"; fail "the checks refuse $url"; }

# Versions published one after another, as DEVELOPING tells: each one's
# files in its folder, and latest.txt above them (a GitHub release's
# newest is GitHub's to tell). The oldest one's bucket is offered the newest.
while IFS='|' read -r how download_url versions; do
    read -r -a versions <<<"$versions"
    web="$work/web" made="$work/made"
    rm -rf "$web" "$made"
    for published in "${versions[@]}"; do
        folder_url=${download_url//\{version\}/$published}
        folder=$web/${folder_url#https://}
        mkdir -p "$folder"
        published_zip=$(of "${zip##*/}" "$published")
        cp "$zip" "$folder/$published_zip"
        (cd "$folder" && sha256sum "$published_zip" >SHA256SUMS)
        of_version=$published of_zip=$folder/$published_zip \
            manifests "$made/$published" "" "" "$address" POSNEG_DOWNLOAD_URL="$download_url" >"$work/log" ||
            { cat "$work/log"; fail "the manifests of $published"; }
        if [ "$how" = github ]; then
            mkdir -p "$web/github.com/posneg/posneg/releases"
            echo "<a href=\"/posneg/posneg/releases/tag/v$published\">posneg $published</a>" \
                >"$web/github.com/posneg/posneg/releases/latest"
        else
            cp "$made/$published/scoop/latest.txt" "$(dirname "$folder")/latest.txt"
        fi
    done
    offered=$("$python" "$here/scoop_update.py" "$made/${versions[0]}/scoop/bucket/posneg.json" "$web" https:// 2>&1) ||
        true
    [ "$offered" = "${versions[-1]}" ] && ok "$how: after ${versions[*]}, ${versions[0]}'s bucket offers $offered" ||
        fail "$how: after ${versions[*]}, ${versions[0]}'s bucket offers $offered"
done <<PUBLISHED
a web server's folder|$url|1.7.0 1.7.1 1.9.0 1.10.0
a web server's folder|https://downloads.example.org/posneg/posneg-{version}/|1.7.0 1.7.10
github|$github_url|1.7.0 1.7.1 1.9.0 1.10.0
github|$github_url|1.7.0 1.7.10
PUBLISHED

$failed && exit 1
echo "the winget and Scoop manifests are valid and the release's; without POSNEG_DOWNLOAD_URL none is made"
rm -rf "$work"
