#!/usr/bin/env bash
# The MSI under Wine's msiexec, in a Wine prefix of its own made anew: it
# installs posneg.exe into C:\Program Files\posneg\, on the system PATH, so
# that a new console runs posneg and gets the example's report, with one
# entry in Apps & features; a snapshot's MSI of the same version (a product
# code of its own) replaces it, and so does the MSI of a later version,
# each made by the same pack step of the same zip; the earlier one is then
# refused;
# uninstalling leaves no file, PATH entry or entry. The entry has
# posneg.exe's icon, the folder, no Modify button, and the project's
# address where the MSI is packed with one (the later version here).
# msiinfo reads what Wine can't show: per machine, for x64, the files, one
# UpgradeCode and a product code for each version, the icon and the
# entry's properties; and the same pack gives the same bytes. It installs
# and uninstalls with the guide's own quiet commands, in cmd, as the guide
# gives them to get their exit status.
# usage: msi_install.sh WINE WINESERVER CMAKE SOURCE_DIR GUIDE MSI ZIP EPOCH VERSION PROGRAM WORK ENTRY...
# PROGRAM is this machine's posneg, whose report on the example the
# installed one must give.
set -euo pipefail
wine=$1 wineserver=$2 cmake=$3 source_dir=$4 guide=$5 msi=$6 zip=$7 epoch=$8 version=$9
program=${10}
work=$(realpath -m "${11}")
shift 11
entries=("$@")
failed=false
# shellcheck source=tests/lib/doc_blocks.sh
. "$(dirname "$0")/../lib/doc_blocks.sh"
# shellcheck source=tests/lib/step_settings.sh
. "$(dirname "$0")/../lib/step_settings.sh"
quiet=$(doc_block "$guide" msi-quiet)
fail() { echo "FAIL: $*"; failed=true; }
ok() { echo "ok: $*"; }
publisher=$("$cmake" -DFACT=publisher -P "$source_dir/tests/lib/fact.cmake")

rm -rf "$work"
mkdir -p "$work/home"
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
export HOME="$work/home"
unset XDG_CACHE_HOME XDG_CONFIG_HOME XDG_DATA_HOME
# One server for the test's few starts of Wine, ended however it ends.
. "$(dirname "$0")/../lib/wine_server_folder.sh"
mkdir -p "$WINEPREFIX"
trap '"$wineserver" -k </dev/null >/dev/null 2>&1; "$wineserver" -w </dev/null >/dev/null 2>&1; forget_wine_server "$WINEPREFIX"' EXIT
"$wineserver" --persistent=300 </dev/null >/dev/null 2>&1
"$wine" wineboot --init </dev/null >"$work/wineboot.log" 2>&1 || { cat "$work/wineboot.log"; exit 1; }

# The later version: the last number raised, packed as the release packs;
# and a snapshot of the same version, as a snapshot names it.
later=$(echo "$version" | awk -F. '{ sub(/[^0-9].*/, "", $3); print $1 "." $2 "." $3 + 1 }')
same=${version%%[!0-9.]*}+git1.g0123456789ab
pack() {
    step_settings "$work/msi.settings" epoch="$epoch" version="$1" homepage="${3:-}"
    "$cmake" -DSTEP=msi -DSTEP_MODULE="$source_dir/cmake/formats/msi.cmake" -DRELEASE_SETTINGS="$work/msi.settings" \
        -DZIP="$zip" -DTEMPLATE="$source_dir/cmake/templates/posneg.wxs.in" -DICON="$source_dir/cmake/icon/posneg.ico" \
        -DSTAGE="$work/stage" -DOUT="$2" \
        -P "$source_dir/cmake/scripts/release_step.cmake" >"$work/pack.log" 2>&1 || { cat "$work/pack.log"; exit 1; }
}
drive_c=$WINEPREFIX/drive_c
mkdir -p "$drive_c/msi"
name=$(basename "$msi")
earlier_msi=$drive_c/msi/$name
later_msi=$drive_c/msi/${name/"$version"/"$later"}
same_msi=$drive_c/msi/${name/"$version"/"$same"}
cp "$msi" "$earlier_msi"
homepage=https://posneg.example.org/
pack "$later" "$later_msi" "$homepage"
pack "$same" "$same_msi"
pack "$version" "$work/again.msi"
cmp -s "$msi" "$work/again.msi" && ok "packed again, the same bytes" || fail "packed again, other bytes"

# The tables.
property() { msiinfo export "$1" Property | tr -d '\r' | awk -F'\t' -v name="$2" '$1 == name { print $2 }'; }
[ "$(property "$msi" ALLUSERS)" = 1 ] && ok "per machine" || fail "not per machine (ALLUSERS)"
[ "$(property "$msi" ProductVersion)" = "${version%%[!0-9.]*}" ] && ok "ProductVersion" ||
    fail "ProductVersion is $(property "$msi" ProductVersion)"
[ "$(property "$msi" Manufacturer)" = "$publisher" ] && ok "the publisher" || fail "no publisher"
msiinfo suminfo "$msi" | grep -qx 'Template: x64;1033' && ok "for x64" || fail "not for x64"
upgrade_code=$(property "$msi" UpgradeCode)
[ -n "$upgrade_code" ] && [ "$upgrade_code" = "$(property "$later_msi" UpgradeCode)" ] &&
    ok "one UpgradeCode" || fail "the UpgradeCodes differ"
earlier_code=$(property "$msi" ProductCode)
later_code=$(property "$later_msi" ProductCode)
same_code=$(property "$same_msi" ProductCode)
[ "$earlier_code" != "$later_code" ] && [ "$same_code" != "$earlier_code" ] && [ "$same_code" != "$later_code" ] &&
    ok "a product code for each version and snapshot" || fail "two MSIs share a product code"
files=$(msiinfo export "$msi" File | tail -n +4 | cut -f3 | sort)
[ "$files" = "$(printf '%s\n' "${entries[@]}" | sort)" ] && ok "the files" || fail "the files are: $files"
msiinfo export "$msi" LaunchCondition | grep -q 'A later version of posneg is installed' &&
    ok "the downgrade's message" || fail "no message for a downgrade"
# Apps & features: the icon, posneg.exe's own; no Modify button; the
# address's links where the MSI has one; the folder, which a custom action
# sets once the folder is known.
icon=$source_dir/cmake/icon/posneg.ico
[ "$(property "$msi" ARPPRODUCTICON)" = posneg.ico ] && (cd "$work" && msiinfo extract "$msi" Icon.posneg.ico |
    cmp -s - "$icon") && ok "the entry's icon is posneg.ico" || fail "the entry's icon is not posneg.ico"
# Each of the icon's images, as the .ico holds it, is a resource of posneg.exe.
unzip -p "$zip" '*/posneg.exe' >"$work/posneg.exe"
perl -0777 -e 'open my $f, "<:raw", $ARGV[0] or die; my $ico = <$f>; open $f, "<:raw", $ARGV[1] or die; my $exe = <$f>;
    my $count = unpack "v", substr $ico, 4, 2; $count or exit 1;
    for my $i (0 .. $count - 1) { my ($size, $at) = unpack "VV", substr $ico, 6 + 16 * $i + 8, 8;
        index($exe, substr $ico, $at, $size) >= 0 or exit 1 }' "$icon" "$work/posneg.exe" &&
    ok "posneg.exe carries posneg.ico" || fail "posneg.exe does not carry posneg.ico's images"
[ "$(property "$msi" ARPNOMODIFY)" = 1 ] && ok "no Modify button" || fail "a Modify button (ARPNOMODIFY)"
links() { echo "$(property "$1" ARPURLINFOABOUT) $(property "$1" ARPHELPLINK)"; }
[ "$(links "$msi")" = " " ] && [ "$(links "$later_msi")" = "$homepage $homepage" ] &&
    ok "the address's links where it is set, and none where not" ||
    fail "the links are '$(links "$msi")' without the address, '$(links "$later_msi")' with it"
msiinfo export "$msi" CustomAction | tr -d '\r' | awk -F'\t' '$3 == "ARPINSTALLLOCATION" && $4 == "[INSTALLDIR]"' |
    grep -q . && ok "ARPINSTALLLOCATION is the folder" || fail "no action sets ARPINSTALLLOCATION to the folder"

# What a new console sees: posneg's report on the example from drive M:,
# the system PATH and the entries of Apps & features.
mkdir -p "$work/drive m/Quorvel/Trimbo/Kodukad" "$work/linux/M:/Quorvel/Trimbo/Kodukad"
cp "$source_dir/examples/selvadra.txt" "$work/drive m/Quorvel/Trimbo/Kodukad/Selvadra.txt"
cp "$source_dir/examples/selvadra.txt" "$work/linux/M:/Quorvel/Trimbo/Kodukad/Selvadra.txt"
ln -sfn "$work/drive m" "$WINEPREFIX/dosdevices/m:"
report=$(cd "$work/linux" && "$program")
printf '%s\r\n' '@echo off' 'echo ==report' 'posneg' 'echo ==path' \
    'reg query "HKLM\System\CurrentControlSet\Control\Session Manager\Environment" /v PATH' \
    'echo ==entries' 'reg query "HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall" /s' \
    'echo ==products' 'reg query "HKLM\Software\Classes\Installer\Products" /s' >"$drive_c/msi/look.bat"
look() {
    # Into a file: Wine's helper processes may hold a pipe open.
    "$wine" cmd /c 'C:\msi\look.bat' </dev/null >"$work/look.out" 2>&1 || true
    tr -d '\r' <"$work/look.out" >"$work/look.txt"
    seen_report=$(sed -n '/^==report$/,/^==path$/p' "$work/look.txt" | sed '1d;$d')
    seen_path=$(sed -n 's/^ *PATH *REG_[A-Z_]*SZ *//p' "$work/look.txt")
    # The folder's entries in PATH, and the entries of Apps & features named posneg, with their versions.
    path_entries=$(tr ';' '\n' <<<"$seen_path" | grep -ci '^C:\\Program Files\\posneg\\\?$' || true)
    seen_entries=$(awk '/^HKEY_/ { key = $0 }
                        $1 == "DisplayName" && $3 == "posneg" { named[key] = 1 }
                        $1 == "DisplayVersion" { shown[key] = $3 }
                        $1 == "Publisher" { sub(/^ *Publisher *REG_SZ */, ""); publisher[key] = $0 }
                        END { for (key in named) print shown[key] " " publisher[key] }' "$work/look.txt")
}
# NAME's value in posneg's entry of Apps & features (or in its product's key, for ProductIcon).
entry_value() {
    awk -v name="$1" '/^HKEY_/ { key = $0 }
                      $1 == "DisplayName" && $3 == "posneg" || $1 == "ProductName" && $3 == "posneg" { named[key] = 1 }
                      $1 == name { value = $0; sub(/^ *[^ ]+ +REG_[A-Z_]+ */, "", value); values[key] = value }
                      END { for (key in named) if (key in values) print values[key] }' "$work/look.txt"
}
# The entry as Apps & features shows it: the folder, no Modify button, the icon, and LINK for both links.
entry() {
    local what=$1 link=$2 shown
    [ "$(entry_value InstallLocation)" = 'C:\Program Files\posneg\' ] && ok "$what: the entry's folder" ||
        fail "$what: the entry's InstallLocation is $(entry_value InstallLocation)"
    [ "$(entry_value NoModify)" = 0x1 ] && ok "$what: no Modify button" || fail "$what: NoModify is $(entry_value NoModify)"
    shown=$(entry_value ProductIcon)
    shown=${shown#C:\\}
    [ -n "$shown" ] && cmp -s "$drive_c/${shown//\\//}" "$icon" && ok "$what: the entry's icon" ||
        fail "$what: the entry's icon is '$(entry_value ProductIcon)'"
    [ "$(entry_value URLInfoAbout) $(entry_value HelpLink)" = "$link $link" ] && ok "$what: the links" ||
        fail "$what: the links are '$(entry_value URLInfoAbout)' and '$(entry_value HelpLink)'"
}
installed() {
    local what=$1 expected_version=$2
    [ -f "$drive_c/Program Files/posneg/posneg.exe" ] && ok "$what: posneg.exe is installed" ||
        fail "$what: no C:\\Program Files\\posneg\\posneg.exe"
    look
    [ "$path_entries" = 1 ] && ok "$what: one PATH entry" || fail "$what: PATH is $seen_path"
    [ "$seen_entries" = "$expected_version $publisher" ] && ok "$what: one entry in Apps & features" ||
        fail "$what: Apps & features holds: $seen_entries"
}

# The guide's command (start /wait msiexec /i or /x) for a version, in cmd
# in C:\msi; it succeeds where %errorlevel% is 0 after it, as the guide says.
guide_msiexec() {
    local line
    line=$(grep "^start /wait msiexec $1 " <<<"$quiet" | sed "s/VERSION/$2/g")
    [ -n "$line" ] || { fail "the guide has no start /wait msiexec $1"; return 1; }
    printf '%s\r\n' '@echo off' 'cd /d C:\msi' "$line" 'echo status %errorlevel%' >"$drive_c/msi/guide_step.bat"
    # Into a file: Wine's helper processes may hold a pipe open.
    "$wine" cmd /c 'C:\msi\guide_step.bat' </dev/null >"$work/msiexec.out" 2>&1 || true
    cat "$work/msiexec.out" >>"$work/msiexec.log"
    tr -d '\r' <"$work/msiexec.out" | grep -qx 'status 0'
}
guide_msiexec /i "$version" || fail "the guide's msiexec /i of $version failed"
installed "$version" "${version%%[!0-9.]*}"
entry "$version" ""
[ "$seen_report" = "$report" ] && ok "a new console's posneg gives the example's report" ||
    fail "a new console's posneg printed:
$seen_report"
# The guide's try of the example for an MSI user, on a drive M: of its own.
mkdir -p "$work/drive m for the try"
ln -sfn "$work/drive m for the try" "$WINEPREFIX/dosdevices/m:"
doc_block "$guide" try-example-msi | sed 's/$/\r/' >"$drive_c/msi/try.bat"
"$wine" cmd /c 'C:\msi\try.bat' </dev/null >"$work/try.out" 2>&1 || true
[[ $(tr -d '\r' <"$work/try.out") == *"$report"* ]] && ok "the guide's try of the example from the MSI's folder" ||
    fail "the guide's try of the example from the MSI's folder printed: $(cat "$work/try.out")"
ln -sfn "$work/drive m" "$WINEPREFIX/dosdevices/m:"
guide_msiexec /i "$same" || fail "the guide's msiexec /i of $same failed"
installed "$same replacing $version" "${version%%[!0-9.]*}"
guide_msiexec /i "$later" || fail "the guide's msiexec /i of $later failed"
if (cd "$drive_c/msi" && "$wine" msiexec /i "$(basename "$earlier_msi")" /qn /l downgrade.log \
        </dev/null >>"$work/msiexec.log" 2>&1); then
    fail "$version installed over $later"
elif grep -q "WIX_DOWNGRADE_DETECTED = $later_code" "$drive_c/msi/downgrade.log"; then
    ok "$version refused over $later"
else
    fail "$version not installed over $later, but not as a downgrade"
fi
# Wine takes the entry out of PATH and leaves its separator, so that PATH
# holds an empty entry now, past which Wine's cmd finds no program: the
# report is asked for after the first install alone.
installed "$later replacing $same" "$later"
entry "$later" "$homepage"

guide_msiexec /x "$later" || fail "the guide's msiexec /x of $later failed"
look
[ ! -e "$drive_c/Program Files/posneg" ] && ok "removed: no file" ||
    fail "removed, and left: $(find "$drive_c/Program Files/posneg")"
[ "$path_entries" = 0 ] && ok "removed: no PATH entry" || fail "removed: PATH is $seen_path"
# Wine leaves the separator before the entry that it removes.
case ";$seen_path;" in
*';%SystemRoot%\system32;'*) ok "removed: Windows' own PATH kept" ;;
*) fail "removed: PATH lost Windows' own: $seen_path" ;;
esac
[ -z "$seen_entries" ] && ok "removed: no entry in Apps & features" || fail "removed: Apps & features holds: $seen_entries"

$failed && exit 1
echo "the MSI installs, upgrades and uninstalls as it must"
# The server is found by its prefix: ended before the prefix goes.
"$wineserver" -k </dev/null >/dev/null 2>&1 || true
"$wineserver" -w </dev/null >/dev/null 2>&1 || true
forget_wine_server "$WINEPREFIX"
trap - EXIT
rm -rf "$work"
