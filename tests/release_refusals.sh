#!/usr/bin/env bash
# In a checkout, the release is made only at the commit tagged vVERSION,
# from a clean tree (a staged change counts; POSNEG_RELEASE_ALLOW_DIRTY=1
# lets one build go on, and the next refuses again), with the changelog's
# newest entry for the version and the time it was configured with; where
# git refuses the checkout, git's own words show. A refused release leaves
# no file in the release's folder, and an allowed one only its own. A snapshot of any commit
# carries the commit in its names and orders after the release it follows,
# and untracked files stay out of its source archive. The release made at
# its tag with throwaway keys in its environment is signed: gpgv and
# minisign verify its SHA256SUMS, as the guide checks a download.
# usage: release_refusals.sh CMAKE SOURCE VERSION DEBIAN11_CACHE
set -euo pipefail
cmake=$1 source=$(realpath "$2") version=$3 cache=$4
[ -e "$source/.git" ] || { echo "the source is no git checkout"; exit 77; }
work=$(mktemp -d "${TMPDIR:-/tmp}/posneg-refusals-XXXXXX")
source "$(dirname "$0")/throwaway_keys.sh"
source "$(dirname "$0")/doc_blocks.sh"
check_signature=$(doc_block "$(dirname "$0")/../doc/guide.md" check-signature)
trap 'forget_throwaway_keys; rm -rf "$work"' EXIT
# Whatever the machine's git trusts or sets, not this test's.
export GIT_CONFIG_GLOBAL=$work/gitconfig GIT_CONFIG_NOSYSTEM=1
git config --global user.name tester
git config --global user.email tester@example.org
git clone -q "$source" "$work/src"
cd "$work/src"
# The tree as it stands, committed: the test is of the release, not of the tree.
(cd "$source" && git diff HEAD --binary) | git apply --index --allow-empty
git commit -q --allow-empty -m "the tree under test"
git tag -d "v$version" >/dev/null 2>&1 || true
log=$work/log
unset SOURCE_DATE_EPOCH POSNEG_RELEASE_ALLOW_DIRTY

"$cmake" --preset release -DPOSNEG_DEBIAN11_CACHE="$cache" >"$log" 2>&1 || { cat "$log"; exit 1; }
checks() { "$cmake" --build build/release --target release_checks >"$log" 2>&1; }
refused() { # WHY TEXT...: the checks must fail, and the log hold every TEXT
    local why=$1
    shift
    touch build/release/dist/posneg-of-an-earlier-build.zip
    if checks; then
        cat "$log"
        echo "a release was made $why"
        exit 1
    fi
    # CMake wraps a message's lines: the words are looked for with blanks folded.
    local words
    words=$(tr -s ' \n' '  ' <"$log")
    for text in "$@"; do
        grep -q -F -e "$text" <<<"$words" || { cat "$log"; echo "$why: no word of '$text'"; exit 1; }
    done
    [ -z "$(ls -A build/release/dist)" ] || { ls build/release/dist; echo "refused $why, files stay"; exit 1; }
    echo "ok: no release $why"
}
allowed() { # WHY
    touch build/release/dist/stray.txt
    checks || { cat "$log"; echo "refused $1"; exit 1; }
    [ ! -e build/release/dist/stray.txt ] || { echo "a file that is no part of the release stays"; exit 1; }
    echo "ok: a release $1"
}

refused "at a commit without its tag" "v$version" "git tag"
git tag -a "v$version" -m "posneg $version"
allowed "at the tagged commit"
git commit -q --allow-empty -m "after the tag"
refused "at a commit after its tag" "v$version" "git tag"
git reset -q --hard HEAD~1

echo "a change" >>README.md
refused "from a changed tree" "uncommitted changes" README.md
POSNEG_RELEASE_ALLOW_DIRTY=1 allowed "from a changed tree with POSNEG_RELEASE_ALLOW_DIRTY=1 for one build"
refused "from a changed tree by the next build" "uncommitted changes"
git add README.md
refused "with a staged change" "uncommitted changes" README.md
git reset -q --hard

SOURCE_DATE_EPOCH=12345 refused "with another SOURCE_DATE_EPOCH than it was configured with" \
    "SOURCE_DATE_EPOCH" "configure it again"

sed -i "1s/($version)/(0.0.1)/" debian/changelog
git commit -q -am "a changelog without this version"
git tag -f -a "v$version" -m "posneg $version" >/dev/null
refused "whose changelog has no entry for the version" "debian/changelog" "$version"
git reset -q --hard HEAD~1
git tag -f -a "v$version" -m "posneg $version" >/dev/null

if [ "$(id -u)" = 0 ]; then
    chown -R 65534:65534 "$work/src"
    refused "where git refuses the checkout" "dubious ownership"
    chown -R 0:0 "$work/src"
fi

# The release itself, signed with throwaway keys.
throwaway_keys
env "${throwaway_key_settings[@]}" "$cmake" --build --preset release >"$log" 2>&1 ||
    { tail -n 40 "$log"; echo "the signed release failed"; exit 1; }
cp "$throwaway_gpg_key" build/release/dist/posneg-release.gpg
cp "$throwaway_minisign_public" build/release/dist/posneg-release.pub
(cd build/release/dist && bash -e -c "$check_signature") >"$log" 2>&1 ||
    { cat "$log"; echo "the signed release does not verify as the guide checks it"; exit 1; }
rm build/release/dist/posneg-release.gpg build/release/dist/posneg-release.pub
echo "ok: the release made with keys is signed, and verifies with gpgv and minisign"

# A snapshot, one commit after the release.
git commit -q --allow-empty -m "after the release"
commit=$(git rev-parse --short=12 HEAD)
echo "not tracked" >untracked.txt
{ "$cmake" --preset snapshot -DPOSNEG_DEBIAN11_CACHE="$cache" && "$cmake" --build --preset snapshot; } >"$log" 2>&1 || { tail -n 40 "$log"; echo "the snapshot failed"; exit 1; }
snapshot_version=$version+git1.g$commit
for file in "posneg-$snapshot_version-win64.zip" "posneg-$snapshot_version-linux-x86_64.tar.gz" \
    "posneg_${snapshot_version}_amd64.deb" "posneg-$snapshot_version.tar.gz"; do
    [ -f "build/snapshot/dist/$file" ] || { ls build/snapshot/dist; echo "no $file"; exit 1; }
done
tar -xzf "build/snapshot/dist/posneg-$snapshot_version-linux-x86_64.tar.gz" -C "$work"
told=$("$work/posneg-$snapshot_version-linux-x86_64/bin/posneg" --version | head -n 1)
[ "$told" = "posneg $snapshot_version" ] || { echo "the snapshot's program says '$told'"; exit 1; }
# In every file, each program, man page and NOTICES names the snapshot's
# version, and none the release's alone.
# Unpacked as the tests unpack a release, each file into a folder of its name.
shipped=()
for file in build/snapshot/dist/*.zip build/snapshot/dist/*-linux-*.tar.gz build/snapshot/dist/*.deb \
    build/snapshot/dist/*.rpm; do
    case $file in *.src.rpm) continue ;; esac # the source RPM holds no program
    [ -e "$file" ] && shipped+=("$PWD/$file") # no RPMs without rpm's tools
done
(IFS=';' && "$cmake" -Dunpacked="$work/snapshot-files" "-Dfiles=${shipped[*]}" -P "$(dirname "$0")/unpack.cmake")
for file in "${shipped[@]}"; do
    unpacked=$(basename "$file")
    unpacked=$work/snapshot-files/${unpacked%.*}
    unpacked=${unpacked%.tar}
    checked=0
    while IFS= read -r -d '' part; do
        text=$(case $part in *.gz) zcat "$part" ;; *) cat "$part" ;; esac | tr -c '[:print:]\n' '\n')
        if ! grep -q -F "posneg $snapshot_version" <<<"$text" || grep -q -E "posneg ${version//./\\.}([^+]|\$)" <<<"$text"; then
            echo "${part#"$unpacked"/} in $(basename "$file") does not tell the version $snapshot_version"
            exit 1
        fi
        checked=$((checked + 1))
    done < <(find "$unpacked" -type f \( -path '*/bin/posneg' -o -name posneg.exe -o -name 'posneg.1*' \
                  -o -name 'NOTICES*' \) -print0)
    [ $checked -ge 2 ] || { echo "$(basename "$file"): only $checked of its program, man page and NOTICES found"; exit 1; }
    # Its changelog opens with the snapshot's entry.
    changelog=$(find "$unpacked" -type f \( -name CHANGELOG.txt -o -name 'changelog*' \) | head -n 1)
    first=$(case $changelog in *.gz) zcat "$changelog" ;; *) cat "$changelog" ;; esac | head -n 1 | tr -d '\r')
    [[ $first == "posneg ($snapshot_version)"* ]] ||
        { echo "$(basename "$file"): its changelog opens with '$first', not the snapshot's entry"; exit 1; }
done
# posneg.exe's version strings, which Windows shows in the file's properties.
told=$(unzip -p "build/snapshot/dist/posneg-$snapshot_version-win64.zip" "*/posneg.exe" | strings -el |
    grep -x -A1 -e FileVersion -e ProductVersion | grep -v -x -e FileVersion -e ProductVersion -e -- | sort -u)
[ "$told" = "$snapshot_version" ] || { echo "the snapshot's posneg.exe says its version is '$told'"; exit 1; }
deb_version=$(dpkg-deb -f "build/snapshot/dist/posneg_${snapshot_version}_amd64.deb" Version)
[ "$deb_version" = "$snapshot_version" ] || { echo "the snapshot's package has version $deb_version"; exit 1; }
dpkg --compare-versions "$deb_version" gt "$version" || { echo "$deb_version does not order after $version"; exit 1; }
if tar -tzf "build/snapshot/dist/posneg-$snapshot_version.tar.gz" | grep -q untracked.txt; then
    echo "the snapshot's source archive holds an untracked file"
    exit 1
fi
echo "ok: the snapshot is $snapshot_version, after $version, and its source archive holds what git tracks"
