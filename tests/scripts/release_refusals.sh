#!/usr/bin/env bash
# What a checkout refuses to release, one concern a run, each in a clone of
# its own (tests/lib/release_clone.sh). Each refusal gives its reason on an
# empty release folder and again over an earlier build's file, and leaves
# no file there; an allowed one leaves only its own.
#   tag            made only at the commit tagged vVERSION, neither before
#                  it nor after it: where the tag is on another commit, the
#                  advice names it and how to move the tag
#   placeholder    nor, from its configure on, while the maintainer is the
#                  facts' placeholder
#   changed_tree   nor from a changed tree (a staged change counts);
#                  POSNEG_RELEASE_ALLOW_DIRTY=1 lets one build go on, and
#                  the next refuses again
#   epoch          nor with another SOURCE_DATE_EPOCH than it was
#                  configured with
#   changelog      nor without the changelog's newest entry for the version
#   checkouts      a worktree and a submodule, whose .git is a file, are
#                  refused as a clone is; where git refuses the checkout
#                  (as root, another's), git's own words show
#   signers        a missing signer, where a key is given, stops the build
#                  before it builds
#   tools          each tool that the configure checks for, hidden in
#                  turn, stops the configure, naming it and its packages
#   uncommitted_keys  so do keys whose public halves the tagged commit
#                  does not hold
# usage: release_refusals.sh CONCERN CMAKE SOURCE VERSION DEBIAN11_CACHE WORK
set -euo pipefail
concern=$1 cmake=$2 source=$(realpath "$3") version=$4 cache=$5
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../lib/release_clone.sh"
source "$here/../lib/path_without.sh"
release_clone "$source" "$6"

case $concern in
tag)
    # Refused by the configure, before anything is made, and by every build.
    try=configured refused "by the configure at a commit without its tag" "v$version" "git tag -a v$version"
    try=workflow refused "at a commit without its tag" "v$version" "git tag -a v$version"
    branch=$(git symbolic-ref --short HEAD)
    tag_release
    git checkout -q HEAD~1
    try=configured refused "by the configure at a commit before its tag" "git checkout v$version" \
        "git tag -f -a v$version"
    git checkout -q "$branch"
    configure
    git checkout -q HEAD~1
    refused "at a commit before its tag" "git checkout v$version" "git tag -f -a v$version"
    git checkout -q "$branch"
    allowed "at the tagged commit"
    git commit -q --allow-empty -m "after the tag"
    refused "at a commit after its tag" "git checkout v$version" "git tag -f -a v$version"
    ;;
placeholder)
    tag_release
    configure
    placeholder() { "$cmake" --preset release -DPOSNEG_MAINTAINER= >"$log" 2>&1; }
    try=placeholder refused "by the facts' placeholder maintainer" "is a placeholder" "cmake/plain/facts.cmake" \
        "-DPOSNEG_MAINTAINER="
    ;;
changed_tree)
    tag_release
    configure
    echo "a change" >>README.md
    try=workflow refused "from a changed tree" "uncommitted changes" README.md
    POSNEG_RELEASE_ALLOW_DIRTY=1 allowed "from a changed tree with POSNEG_RELEASE_ALLOW_DIRTY=1 for one build"
    refused "from a changed tree by the next build" "uncommitted changes"
    git add README.md
    refused "with a staged change" "uncommitted changes" README.md
    ;;
epoch)
    tag_release
    configure
    SOURCE_DATE_EPOCH=12345 refused "with another SOURCE_DATE_EPOCH than it was configured with" \
        "SOURCE_DATE_EPOCH" "configure it again"
    ;;
changelog)
    tag_release
    configure
    sed -i "1s/($version)/(0.0.1)/" debian/changelog
    git commit -q -am "a changelog without this version"
    git tag -f -a "v$version" -m "posneg $version" >/dev/null
    refused "whose changelog has no entry for the version" "debian/changelog" "$version"
    ;;
checkouts)
    tag_release
    if [ "$(id -u)" = 0 ]; then
        configure
        chown -R 65534:65534 "$work/src"
        refused "where git refuses the checkout" "dubious ownership"
        chown -R 0:0 "$work/src"
    fi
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
            try=configured refused "in ${checkout##*/}'s checkout at a commit without its tag" "v$version"
            git reset -q --hard HEAD~1
            configure
            echo "a change" >>README.md
            refused "in ${checkout##*/}'s checkout from a changed tree" "uncommitted changes" README.md
        )
    done
    git worktree remove --force "$work/worktree"
    ;;
signers)
    # A build given a signing key checks for the tools that sign with it
    # before it builds anything.
    tag_release
    configure
    PATH=$(path_without "$work/without-gpg" gpg) POSNEG_RELEASE_GPG_KEY=0123456789abcdef0123456789abcdef01234567 \
        refused "with an OpenPGP key and no gpg" "gpg is not found (Debian: gnupg)"
    PATH=$(path_without "$work/without-gpgv" gpgv) POSNEG_RELEASE_GPG_KEY=0123456789abcdef0123456789abcdef01234567 \
        refused "with an OpenPGP key and no gpgv" "gpgv is not found (Debian: gpgv)"
    PATH=$(path_without "$work/without-minisign" minisign) POSNEG_RELEASE_MINISIGN_KEY=$work/minisign.key \
        refused "with a minisign key and no minisign" "minisign is not found (Debian: minisign)"
    ;;
tools)
    # Each tool that the configure checks for the release, hidden in turn,
    # stops it before anything is built, naming the tool and its packages:
    # the configure's own list, which is also all that the packing steps
    # may run.
    tag_release
    configure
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
    ;;
uncommitted_keys)
    # Keys in the environment whose public halves the tagged commit does not
    # hold: refused before anything is built, the keys copied into the tree too.
    source "$here/../lib/throwaway_keys.sh"
    trap forget_throwaway_keys EXIT
    tag_release
    configure
    throwaway_keys
    cp "$throwaway_gpg_key" doc/keys/posneg-release.gpg
    cp "$throwaway_minisign_public" doc/keys/posneg-release.pub
    signed_workflow() { env "${throwaway_key_settings[@]}" "$cmake" --workflow --preset release >"$log" 2>&1; }
    try=signed_workflow refused "signed with keys that the tagged commit does not hold" \
        "holds no doc/keys/posneg-release.gpg" "step 3"
    built=$(find build/release/release-work \( -name posneg -o -name posneg.exe -o -name '*.tar.gz' \) -print)
    [ -z "$built" ] || { echo "$built"; echo "built before the keys were refused"; exit 1; }
    ;;
*)
    echo "release_refusals.sh knows no concern '$concern'"
    exit 2
    ;;
esac
rm -rf "$work"
