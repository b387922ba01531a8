# Sourced by the test scripts that make whole releases (with records.sh
# and doc_blocks.sh):
#   release_guide_true CMAKE SOURCE BUILD WORK
#       the guide that the release in the build folder BUILD ships is
#       true of it: guide_of_release.cmake reads the facts off the release
#       (its signatures, its zip's posneg.exe and its MSI, its manifests)
#       and compares the zip's guide with doc/guide.md for those facts
#   guide_checks_download DIST GUIDE GPG_PUBLIC MINISIGN_PUBLIC
#       runs GUIDE's check of a signed download in DIST, with the public
#       keys beside it: each line where the release has the signature that
#       it checks (gpgv SHA256SUMS.asc, minisign SHA256SUMS.minisig), the
#       others always; it fails where a signature of the release is
#       checked by no line
release_guide_true() (
    set -euo pipefail
    local cmake=$1 source=$2 build=$3 work=$4 file zip="" msi="" homepage
    read_records "$build/release-records.txt"
    for file in "${record_files[@]}"; do
        case $(record "$file" MANIFEST) in
        zip) zip=$file ;;
        msi) msi=$(record "$file" PATH) ;;
        esac
    done
    [ -n "$zip" ] || { echo "the release in $build has no zip that the manifests name"; exit 1; }
    rm -rf "$work"
    mkdir -p "$work"
    unzip -q "$(record "$zip" PATH)" "$(record "$zip" PROGRAM)" "$(record "$zip" README)" -d "$work"
    homepage=$(sed -n 's/^CMAKE_PROJECT_HOMEPAGE_URL:STATIC=//p' "$build/CMakeCache.txt")
    "$cmake" -DSOURCE_DIR="$source" -DDIST="$build/dist" -DBUILD_DIR="$build" -DHOMEPAGE="$homepage" \
        -DPROGRAM="$work/$(record "$zip" PROGRAM)" -DMSI="$msi" -DREADMES="$work/$(record "$zip" README)" \
        -P "$source/tests/scripts/guide_of_release.cmake" >"$work/log" 2>&1 ||
        { cat "$work/log"; exit 1; }
    rm -rf "$work"
)
guide_checks_download() (
    set -euo pipefail
    local dist=$1 guide=$2 line signature checked=""
    cp "$3" "$dist/posneg-release.gpg"
    cp "$4" "$dist/posneg-release.pub"
    trap 'rm -f "$dist/posneg-release.gpg" "$dist/posneg-release.pub"' EXIT
    cd "$dist"
    while IFS= read -r line; do
        case $line in
        gpgv\ *) signature=SHA256SUMS.asc ;;
        minisign\ *) signature=SHA256SUMS.minisig ;;
        *) signature="" ;;
        esac
        if [ -n "$signature" ]; then
            [ -e "$signature" ] || continue
            checked+=" $signature"
        fi
        bash -e -c "$line" >/dev/null 2>&1 || { echo "the guide's check fails: $line"; exit 1; }
    done < <(doc_block "$guide" check-signature)
    for signature in SHA256SUMS.asc SHA256SUMS.minisig; do
        [ ! -e "$signature" ] || [[ $checked == *" $signature"* ]] ||
            { echo "no line of the guide's check verifies $signature"; exit 1; }
    done
)
