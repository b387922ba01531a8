#!/usr/bin/env bash
# In a checkout, the release is made only at the commit tagged vVERSION,
# neither before it nor after it (where the tag is on another commit, the
# advice names it and how to move the tag), from a clean tree (a staged
# change counts; POSNEG_RELEASE_ALLOW_DIRTY=1
# lets one build go on, and the next refuses again), with the changelog's
# newest entry for the version and the time it was configured with; where
# git refuses the checkout, git's own words show. A worktree and a
# submodule, whose .git is a file, are refused as a clone is. Each refusal gives its
# reason on an empty release folder and again over an earlier build's file,
# and leaves no file there; an allowed one leaves only its own. Each tool
# that the configure checks for, hidden in turn, stops the configure, naming
# it and its Debian packages; a missing signer,
# where a key is given, stops the build before it builds, and so do keys
# whose public halves the tagged commit does not hold. The release's one
# time, the changelog's, is every date in every file; a SOURCE_DATE_EPOCH
# given to the configure alone makes every file anew (ninja's dry run),
# and a snapshot made with one carries it in every date. A snapshot of any commit
# carries the commit in its names and orders after the release it follows,
# and untracked files stay out of its source archive. The release made at
# its tag with throwaway keys in its environment, their public halves and
# fingerprints committed there, is signed: gpgv and
# minisign verify its SHA256SUMS, as the guide checks a download; the
# zip's posneg.exe and the MSI, where the release has one, verify with
# osslsigncode against the throwaway certificate, posneg.exe without its
# signature is the unsigned build's, and signed again it is the same bytes.
# The release names the maintainer it was made by in each changelog and in
# the packages' own fields.
# Given POSNEG_DOWNLOAD_URL, its manifests pass manifests.py (where PYTHON
# is given) with the signed files' hashes. The signed zip is unpacked into
# SIGNED, where the table runs its posneg.exe under Wine. A snapshot is not
# signed, whatever pair its environment gives.
# usage: release_refusals.sh CMAKE SOURCE VERSION DEBIAN11_CACHE [SIGNED [PYTHON]]
set -euo pipefail
cmake=$1 source=$(realpath "$2") version=$3 cache=$4 signed=${5:-} python=${6:-}
here=$(cd "$(dirname "$0")" && pwd)
[ -e "$source/.git" ] || { echo "the source is no git checkout"; exit 77; }
work=$(mktemp -d "${TMPDIR:-/tmp}/posneg-refusals-XXXXXX")
source "$(dirname "$0")/../lib/throwaway_keys.sh"
source "$(dirname "$0")/../lib/doc_blocks.sh"
source "$(dirname "$0")/../lib/path_without.sh"
source "$(dirname "$0")/../lib/records.sh"
source "$(dirname "$0")/../lib/release_guide.sh"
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
# The tests' releases are made by a maintainer of their own.
maintainer='tester <tester@posneg.test>'

"$cmake" --preset release -DPOSNEG_DEBIAN11_CACHE="$cache" -DPOSNEG_MAINTAINER="$maintainer" >"$log" 2>&1 ||
    { cat "$log"; exit 1; }
checks() { "$cmake" --build build/release --target release_checks >"$log" 2>&1; }
# As a maintainer makes a release: configured anew, then built.
workflow() { "$cmake" --workflow --preset release >"$log" 2>&1; }
refused() { # WHY TEXT...: the checks (or $try) must fail, and the log hold every TEXT
    local why=$1 earlier words
    shift
    for earlier in "" posneg-of-an-earlier-build.zip; do
        [ -z "$earlier" ] || touch "build/release/dist/$earlier"
        if "${try:-checks}"; then
            cat "$log"
            echo "a release was made $why"
            exit 1
        fi
        # Stopped by the refusal itself, not by an error on its way.
        if grep "CMake Error" "$log" | grep -v -q "(message):$"; then
            cat "$log"
            echo "refused $why by an error, not with its reason${earlier:+, over $earlier}"
            exit 1
        fi
        # CMake wraps a message's lines: the words are looked for with blanks folded.
        words=$(tr -s ' \n' '  ' <"$log")
        for text in "$@"; do
            grep -q -F -e "$text" <<<"$words" ||
                { cat "$log"; echo "$why${earlier:+, over $earlier}: no word of '$text'"; exit 1; }
        done
        [ -z "$(ls -A build/release/dist)" ] || { ls build/release/dist; echo "refused $why, files stay"; exit 1; }
    done
    echo "ok: no release $why, twice"
}
allowed() { # WHY
    touch build/release/dist/stray.txt
    checks || { cat "$log"; echo "refused $1"; exit 1; }
    [ ! -e build/release/dist/stray.txt ] || { echo "a file that is no part of the release stays"; exit 1; }
    echo "ok: a release $1"
}

try=workflow refused "at a commit without its tag" "v$version" "git tag -a v$version"
branch=$(git symbolic-ref --short HEAD)
git commit -q --allow-empty -m "the tagged commit"
git tag -a "v$version" -m "posneg $version"
git checkout -q HEAD~1
refused "at a commit before its tag" "git checkout v$version" "git tag -f -a v$version"
git checkout -q "$branch"
allowed "at the tagged commit"
# Nor, from its configure on, while the maintainer's address is the
# placeholder of the facts.
placeholder() { "$cmake" --preset release -DPOSNEG_MAINTAINER= >"$log" 2>&1; }
try=placeholder refused "by the facts' placeholder maintainer" "is a placeholder" "cmake/modules/facts.cmake" \
    "-DPOSNEG_MAINTAINER="
"$cmake" --preset release -DPOSNEG_MAINTAINER="$maintainer" >"$log" 2>&1 || { cat "$log"; exit 1; }
git commit -q --allow-empty -m "after the tag"
refused "at a commit after its tag" "git checkout v$version" "git tag -f -a v$version"
git reset -q --hard HEAD~1

echo "a change" >>README.md
try=workflow refused "from a changed tree" "uncommitted changes" README.md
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

# A build given a signing key checks for the tools that sign with it before
# it builds anything.
PATH=$(path_without "$work/without-gpg" gpg) POSNEG_RELEASE_GPG_KEY=0123456789abcdef0123456789abcdef01234567 \
    refused "with an OpenPGP key and no gpg" "gpg is not found (Debian: gnupg)"
PATH=$(path_without "$work/without-gpgv" gpgv) POSNEG_RELEASE_GPG_KEY=0123456789abcdef0123456789abcdef01234567 \
    refused "with an OpenPGP key and no gpgv" "gpgv is not found (Debian: gpgv)"
PATH=$(path_without "$work/without-minisign" minisign) POSNEG_RELEASE_MINISIGN_KEY=$work/minisign.key \
    refused "with a minisign key and no minisign" "minisign is not found (Debian: minisign)"

# A worktree and a submodule are checkouts too (their .git is a file): an
# untagged commit and a changed tree are refused there as in a clone.
git worktree add -q --detach "$work/worktree"
git -C "$work/worktree" commit -q --allow-empty -m "in a worktree"
git -c protocol.file.allow=always clone -q "$work/src" "$work/submodule-origin"
git init -q "$work/super"
git -C "$work/super" -c protocol.file.allow=always submodule --quiet add "$work/submodule-origin" posneg
git -C "$work/super/posneg" commit -q --allow-empty -m "in a submodule"
for checkout in "$work/worktree" "$work/super/posneg"; do
    [ -f "$checkout/.git" ] || { echo "$checkout/.git is no file"; exit 1; }
    (
        cd "$checkout"
        "$cmake" --preset release -DPOSNEG_DEBIAN11_CACHE="$cache" -DPOSNEG_MAINTAINER="$maintainer" >"$log" 2>&1 ||
            { cat "$log"; exit 1; }
        refused "in ${checkout##*/}'s checkout at a commit without its tag" "v$version"
        git reset -q --hard HEAD~1
        echo "a change" >>README.md
        refused "in ${checkout##*/}'s checkout from a changed tree" "uncommitted changes" README.md
    )
done
git worktree remove --force "$work/worktree"

# Each tool that the configure checks for the release, hidden in turn, stops
# it before anything is built, naming the tool and its packages: the
# configure's own list, which is also all that the packing steps may run.
tools=$(cut -d ' ' -f 1 build/release/release-work/tools.list | sort -u)
[ -n "$tools" ] || { echo "the configure lists no tool it checks for"; exit 1; }
# One folder of every program, each hidden in turn by taking its link out.
bare=$(path_without "$work/every-program" "")
for tool in $tools; do
    hidden=$(readlink "$bare/$tool") || { echo "$tool is on no folder of PATH"; exit 1; }
    rm "$bare/$tool"
    if env PATH="$bare" "$cmake" --preset release -B "$work/build-without-$tool" -DPOSNEG_DEBIAN11_CACHE="$cache" \
        -DPOSNEG_MAINTAINER="$maintainer" -DCMAKE_IGNORE_PATH="$system_program_folders" >"$log" 2>&1; then
        cat "$log"
        echo "the release was configured without $tool"
        exit 1
    fi
    # The error's words: the tool by its name, and a package that the list names for it.
    words=$(sed -n '/CMake Error/,$p' "$log" | tr -s ' \n' '  ')
    grep -q -E "(^|[ (,])$(sed 's/[.+]/\\&/g' <<<"$tool")([ ),]|\$)" <<<"$words" ||
        { cat "$log"; echo "without $tool, the release does not name it"; exit 1; }
    install=" $(grep -o -E "\(apt-get install [^)]*\)" <<<"$words" | head -n 1 | sed 's/^(apt-get install //; s/)$//' || true) "
    packaged=false
    for package in $(awk -v tool="$tool" '$1 == tool { $1 = ""; print }' build/release/release-work/tools.list); do
        [[ $install != *" $package "* ]] || packaged=true
    done
    $packaged || { cat "$log"; echo "without $tool, the release names none of its packages"; exit 1; }
    [ ! -e "$work/build-without-$tool/dist" ] || [ -z "$(ls -A "$work/build-without-$tool/dist")" ] ||
        { echo "without $tool, files were made"; exit 1; }
    rm -rf "$work/build-without-$tool"
    ln -s "$hidden" "$bare/$tool"
done
echo "ok: without any of" $tools "the release stops at once, naming it and its packages"

# Keys in the environment whose public halves the tagged commit does not
# hold: refused before anything is built, the keys copied into the tree too.
throwaway_keys
cp "$throwaway_gpg_key" doc/keys/posneg-release.gpg
cp "$throwaway_minisign_public" doc/keys/posneg-release.pub
signed_workflow() { env "${throwaway_key_settings[@]}" "$cmake" --workflow --preset release >"$log" 2>&1; }
try=signed_workflow refused "signed with keys that the tagged commit does not hold" \
    "holds no doc/keys/posneg-release.gpg" "step 3"
built=$(find build/release/release-work \( -name posneg -o -name posneg.exe -o -name '*.tar.gz' \) -print)
[ -z "$built" ] || { echo "$built"; echo "built before the keys were refused"; exit 1; }
# Committed, with their fingerprints in README.md in place of its words that
# there is none, and the tag moved to that commit.
KEYS="$throwaway_fingerprint and $(sed -n 2p "$throwaway_minisign_public")" \
    perl -0 -pi -e 's/no\s+key\s+is\s+committed\s+yet/the keys are $ENV{KEYS}/i' README.md doc/keys/README.md
git add doc/keys README.md
git commit -q -m "the release's keys"
git tag -f -a "v$version" -m "posneg $version" >/dev/null

# The release itself, signed with throwaway keys.
download_url='https://downloads.example.org/posneg/{version}/'
env "${throwaway_key_settings[@]}" POSNEG_DOWNLOAD_URL="$download_url" "$cmake" --build --preset release >"$log" 2>&1 ||
    { tail -n 40 "$log"; echo "the signed release failed"; exit 1; }
! grep -q "doc/keys has no" "$log" || { grep "doc/keys has no" "$log"; echo "the signed release found no committed key"; exit 1; }
if grep -q -F -e "PRIVATE KEY" -e "$(sed -n 2p "$GNUPGHOME/authenticode.key")" "$log"; then
    echo "the release's log shows the Authenticode key"
    exit 1
fi
dist=build/release/dist
zip=posneg-$version-win64.zip
unzip -p "$dist/$zip" "*/posneg.exe" >"$work/signed.exe"
msis=()
for msi in "$dist"/*.msi; do
    [ -e "$msi" ] && msis+=("$msi")
done
for program in "$work/signed.exe" "${msis[@]}"; do
    osslsigncode verify -CAfile "$throwaway_authenticode_cert" -in "$program" >"$work/verified" 2>&1 ||
        { cat "$work/verified"; echo "$(basename "$program") of the signed release does not verify"; exit 1; }
done
osslsigncode remove-signature -in "$work/signed.exe" -out "$work/removed.exe" >/dev/null
cmp "$work/removed.exe" build/release/release-work/win64/posneg.exe ||
    { echo "the release's posneg.exe without its signature is not the unsigned build"; exit 1; }
echo "ok: the release's Windows programs are signed and verify (${#msis[@]} MSI); without it, posneg.exe is the unsigned build's"
if [ -n "$python" ]; then
    msi_option=()
    [ ${#msis[@]} = 0 ] || msi_option=(--msi "${msis[0]}")
    "$python" "$here/manifests.py" build/release "$dist" "$version" "$download_url" "${msi_option[@]}" ||
        { echo "the signed release's manifests"; exit 1; }
fi
# Signed anew with the same pair: the same bytes, as SHA256SUMS lists them
# (the OpenPGP signature carries its own time).
before=$(cat "$dist/SHA256SUMS")
rm build/release/release-work/win64-signed/posneg.exe
env "${throwaway_key_settings[@]}" POSNEG_DOWNLOAD_URL="$download_url" "$cmake" --build --preset release >"$log" 2>&1 ||
    { tail -n 40 "$log"; echo "the release signed again failed"; exit 1; }
[ "$(cat "$dist/SHA256SUMS")" = "$before" ] || { echo "signed again with the same pair, the release differs"; exit 1; }
echo "ok: signed again with the same pair, the release's files are the same bytes"
if [ -n "$signed" ]; then
    rm -rf "$signed"
    mkdir -p "$signed"
    unzip -q "$dist/$zip" -d "$signed"
fi
guide=$source/doc/guide.md
guide_checks_download "$dist" "$guide" "$throwaway_gpg_key" "$throwaway_minisign_public" ||
    { echo "the signed release does not verify as the guide checks it"; exit 1; }
echo "ok: the release made with keys is signed, and verifies with gpgv and minisign"
# Its guide says so, and that it has the manifests (guide_of_release.cmake).
release_guide_true "$cmake" "$source" "$PWD/build/release" "$work/guide" ||
    { echo "the signed release's guide does not say what it is"; exit 1; }
echo "ok: the signed release's guide says that it is signed"
# Signed with one key alone, OpenPGP's or minisign's: its guide is true of
# it, and the guide's check verifies it.
for one_key in "${throwaway_key_settings[0]}" "${throwaway_key_settings[1]}"; do
    env "$one_key" "${throwaway_key_settings[@]:2}" POSNEG_DOWNLOAD_URL="$download_url" \
        "$cmake" --build --preset release >"$log" 2>&1 ||
        { tail -n 40 "$log"; echo "the release signed with ${one_key%%=*} alone failed"; exit 1; }
    guide_checks_download "$dist" "$guide" "$throwaway_gpg_key" "$throwaway_minisign_public" ||
        { echo "the release signed with ${one_key%%=*} alone does not verify as the guide checks it"; exit 1; }
    release_guide_true "$cmake" "$source" "$PWD/build/release" "$work/guide" ||
        { echo "the guide of the release signed with ${one_key%%=*} alone does not say what it is"; exit 1; }
    echo "ok: signed with ${one_key%%=*} alone, the release's guide says so, and its check verifies it"
done
bash "$(dirname "$0")/release_dates.sh" build/release/dist "$(dpkg-parsechangelog -l debian/changelog -S Timestamp)" \
    build/release/release-records.txt
# The release names its maintainer: each changelog's newest trailer, where
# a file's record names its changelog, and the packages' own fields, the
# Debian package's Maintainer and the RPMs' Packager and %changelog.
read_records build/release/release-records.txt
"$cmake" -Dunpacked="$work/maintainer-files" -Drecords="$PWD/build/release/release-records.txt" \
    -P "$(dirname "$0")/unpack.cmake" >"$log" 2>&1 || { cat "$log"; exit 1; }
rpm_field() { rpm -qp --nosignature --dbpath "$work/rpmdb" --qf "%{$1}" "$2"; }
names=()
for file in "${record_files[@]}"; do
    path=$(record "$file" PATH) changelog=$(record "$file" CHANGELOG)
    if [ -n "$changelog" ]; then
        changelog=$work/maintainer-files/$(record "$file" FOLDER)/$changelog
        case $changelog in *.gz) trailer=$(gzip -dc "$changelog") ;; *) trailer=$(cat "$changelog") ;; esac
        names+=("$file's changelog: $(grep -m 1 '^ -- ' <<<"$trailer")")
    fi
    kind=$(record "$file" KIND)
    case $kind in
    deb) names+=("$file's Maintainer: $(dpkg-deb -f "$path" Maintainer)") ;;
    rpm | srpm) names+=("$file's Packager: $(rpm_field PACKAGER "$path")"
        "$file's %changelog: $(rpm_field CHANGELOGNAME "$path")") ;;
    source | tarball | zip | msi | buildinfo | sbom | sums) ;;
    *) echo "$file: its format, $kind, names its maintainer in a way not known here"; exit 1 ;;
    esac
done
for name in "${names[@]}"; do
    [[ $name == *": $maintainer" || $name == *": $maintainer - "* || $name == *" -- $maintainer  "* ]] ||
        { echo "the release made by $maintainer names another in $name"; exit 1; }
done
echo "ok: the release names its maintainer in ${#names[@]} places"

# A maintainer's SOURCE_DATE_EPOCH, given to the configure alone, makes
# every file anew with its time, the builds in the Debian 11 root too: the
# build that would follow (ninja's dry run) makes each file of the release
# with it. That they carry it, the snapshot below shows, made with one.
maintainers_time=$(($(dpkg-parsechangelog -l debian/changelog -S Timestamp) - 3 * 86400 - 3601))
SOURCE_DATE_EPOCH=$maintainers_time "$cmake" --preset release -DPOSNEG_DEBIAN11_CACHE="$cache" >"$log" 2>&1 ||
    { cat "$log"; echo "the release with a SOURCE_DATE_EPOCH was not configured"; exit 1; }
"$cmake" --build --preset release -- -n -v >"$work/dry-run" 2>&1 || { cat "$work/dry-run"; exit 1; }
read_records "$PWD/build/release/release-records.txt"
for file in "${record_files[@]}"; do
    path=$(record "$file" PATH)
    # The step that makes it: the one whose OUT it is, or its kind's step,
    # which writes into its folder.
    made_by=$(grep -F -e "-DOUT=$path " "$work/dry-run" ||
        grep -F -e "-DSTEP=$(record "$file" KIND) " "$work/dry-run" | grep -F -e "-DDIST=${path%/*} " || true)
    [ -n "$made_by" ] || { echo "with another SOURCE_DATE_EPOCH, $file would not be made anew"; exit 1; }
    # With the new time, where its step takes one; else of the files that do.
    ! grep -q -F -e "-DEPOCH=" <<<"$made_by" || grep -q -F -e "-DEPOCH=$maintainers_time " <<<"$made_by" ||
        { echo "with another SOURCE_DATE_EPOCH, $file would not be made anew with it"; exit 1; }
done
# grep -q would stop reading at its first match, which fails the pipe under pipefail.
grep -F in_debian11.sh "$work/dry-run" | grep -F "SOURCE_DATE_EPOCH=$maintainers_time " >/dev/null ||
    { echo "with another SOURCE_DATE_EPOCH, the Debian 11 root's builds would not take it"; exit 1; }
echo "ok: a SOURCE_DATE_EPOCH given to the configure makes every file anew with it"

# A snapshot, one commit after the release, made with the maintainer's
# SOURCE_DATE_EPOCH given to its configure alone: every file carries that
# time, the builds in the Debian 11 root too. Made where the release is
# published, it gets no manifests, and its guide says so.
git commit -q --allow-empty -m "after the release"
commit=$(git rev-parse --short=12 HEAD)
echo "not tracked" >untracked.txt
{ SOURCE_DATE_EPOCH=$maintainers_time "$cmake" --preset snapshot -DPOSNEG_DEBIAN11_CACHE="$cache" &&
    env "${throwaway_key_settings[@]}" POSNEG_DOWNLOAD_URL="$download_url" "$cmake" --build --preset snapshot; } \
    >"$log" 2>&1 || { tail -n 40 "$log"; echo "the snapshot failed"; exit 1; }
release_guide_true "$cmake" "$source" "$PWD/build/snapshot" "$work/guide" ||
    { echo "the snapshot's guide does not say what it is"; exit 1; }
bash "$(dirname "$0")/release_dates.sh" build/snapshot/dist "$maintainers_time" build/snapshot/release-records.txt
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
# As the snapshot's own build's records unpack them.
"$cmake" -Dunpacked="$work/snapshot-files" -Drecords="$PWD/build/snapshot/release-records.txt" \
    -P "$(dirname "$0")/unpack.cmake"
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
unzip -p "build/snapshot/dist/posneg-$snapshot_version-win64.zip" "*/posneg.exe" >"$work/snapshot.exe"
if osslsigncode verify -CAfile "$throwaway_authenticode_cert" -in "$work/snapshot.exe" >/dev/null 2>&1 ||
    [ -e build/snapshot/dist/SHA256SUMS.asc ]; then
    echo "the snapshot is signed"
    exit 1
fi
if tar -tzf "build/snapshot/dist/posneg-$snapshot_version.tar.gz" | grep untracked.txt >/dev/null; then
    echo "the snapshot's source archive holds an untracked file"
    exit 1
fi
echo "ok: the snapshot is $snapshot_version, after $version, and its source archive holds what git tracks"
