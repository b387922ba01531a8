# Sourced by the tests that make a release in a clone of the tree under
# test (release_refusals.sh, release_signed.sh, release_snapshot.sh):
#   release_clone SOURCE WORK   clones SOURCE into WORK/src, with the tree as
#                               it stands committed, untagged, and goes there
#   tag_release                 commits and tags vVERSION there
#   configure [SETTING...]      the release preset, by the tests' maintainer;
#                               configured: the same, its status returned
#   checks, workflow            the release's checks; a maintainer's workflow
#   refused WHY TEXT...         the checks (or $try) refuse, saying each TEXT,
#                               on an empty release folder and over an
#                               earlier build's file, and leave no file
#   allowed WHY                 the checks pass, and clear the release folder
#   commit_throwaway_keys       commits the throwaway keys as the release's
# It sets work, log, maintainer and homepage (the clone's address); the caller sets cmake, version and cache.
# Each test has a clone of its own, so that they run side by side.
source "$(dirname "${BASH_SOURCE[0]}")/work_folder.sh"
# The tests' releases are made by a maintainer of their own.
maintainer='tester <tester@posneg.test>'
release_clone() {
    local source=$1
    work=$(realpath -m "$2")
    [ -e "$source/.git" ] || { echo "the source is no git checkout"; exit 77; }
    fresh_work_folder "$work"
    log=$work/log
    # Whatever the machine's git trusts or sets, not this test's.
    export GIT_CONFIG_GLOBAL=$work/gitconfig GIT_CONFIG_NOSYSTEM=1
    git config --global user.name tester
    git config --global user.email tester@example.org
    git clone -q "$source" "$work/src"
    cd "$work/src"
    # The tree as it stands, committed: the test is of the release, not of the tree.
    (cd "$source" && git diff HEAD --binary) | git apply --index --allow-empty
    # A signed release, and one with manifests, names the project's address.
    homepage=https://posneg.example.org/
    sed -i "/^Maintainer:/a Homepage: $homepage" debian/control
    git add debian/control
    git commit -q --allow-empty -m "the tree under test"
    git tag -d "v$version" >/dev/null 2>&1 || true
    unset SOURCE_DATE_EPOCH POSNEG_RELEASE_ALLOW_DIRTY
}
tag_release() {
    git commit -q --allow-empty -m "the tagged commit"
    git tag -a "v$version" -m "posneg $version"
}
configured() {
    "$cmake" --preset release -DPOSNEG_DEBIAN11_CACHE="$cache" -DPOSNEG_MAINTAINER="$maintainer" "$@" >"$log" 2>&1
}
configure() { configured "$@" || { cat "$log"; echo "the release was not configured"; exit 1; }; }
checks() { "$cmake" --build build/release --target release_checks >"$log" 2>&1; }
# As a maintainer makes a release: configured anew, then built.
workflow() { "$cmake" --workflow --preset release >"$log" 2>&1; }
refused() {
    local why=$1 earlier words text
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
allowed() {
    touch build/release/dist/stray.txt
    checks || { cat "$log"; echo "refused $1"; exit 1; }
    [ ! -e build/release/dist/stray.txt ] || { echo "a file that is no part of the release stays"; exit 1; }
    echo "ok: a release $1"
}
# The throwaway keys (tests/lib/throwaway_keys.sh) committed, their
# fingerprints in README.md in place of its words that there is none, and
# the tag moved to that commit.
commit_throwaway_keys() {
    cp "$throwaway_gpg_key" doc/keys/posneg-release.gpg
    cp "$throwaway_minisign_public" doc/keys/posneg-release.pub
    KEYS="$throwaway_fingerprint and $(sed -n 2p "$throwaway_minisign_public")" \
        perl -0 -pi -e 's/no\s+key\s+is\s+committed\s+yet/the keys are $ENV{KEYS}/i' README.md doc/keys/README.md
    git add doc/keys README.md
    git commit -q -m "the release's keys"
    git tag -f -a "v$version" -m "posneg $version" >/dev/null
}
