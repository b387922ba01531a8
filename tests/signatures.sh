#!/usr/bin/env bash
# Signs a copy of the release's SHA256SUMS with throwaway keys with the
# release's own signing step, then checks it as the guide says: gpgv and
# minisign verify it, and each refuses a changed SHA256SUMS; a changed
# release file fails the hashes. Where the source's doc/keys holds the
# project's public keys, a signature by another key is refused. A snapshot
# is never signed, and a release without keys says it is unsigned and
# makes no signature. (A whole release made with such keys is
# release_refusals.sh's.)
# usage: signatures.sh CMAKE SOURCE_DIR DIST GUIDE VERSION WORKDIR
set -euo pipefail
cmake=$1 source_dir=$(realpath "$2") dist=$(realpath "$3") guide=$(realpath "$4") version=$5
work=$(realpath -m "$6")

here=$(dirname "$0")
source "$here/work_folder.sh"
source "$here/doc_blocks.sh"
source "$here/throwaway_keys.sh"
fresh_work_folder "$work"
trap forget_throwaway_keys EXIT
throwaway_keys
failed=false
fail() { echo "FAILED: $*"; failed=true; }
ok() { echo "ok: $*"; }

zip=posneg-$version-win64.zip
sign() { # KIND FOLDER [VARIABLE=VALUE...]: the release's signing step, on FOLDER, of the source $keys_source
    local kind=$1 folder=$2
    shift 2
    env -u POSNEG_RELEASE_GPG_KEY -u POSNEG_RELEASE_MINISIGN_KEY "$@" "$cmake" -DSTEP=sign -DKIND="$kind" \
        -DDIST="$folder" -DVERSION="$version" -DSOURCE_DIR="$keys_source" -DEPOCH=0 \
        -P "$source_dir/cmake/pack_release.cmake" 2>&1
}
keys_source=$source_dir
copy() { # FOLDER: SHA256SUMS and one release file, as a user downloads them
    mkdir -p "$1"
    cp "$dist/SHA256SUMS" "$dist/$zip" "$1/"
}
keys=("${throwaway_key_settings[@]}")

release="$work/a release"
copy "$release"
sign release "$release" "${keys[@]}" >"$work/log" || { cat "$work/log"; fail "signing"; }
# The log names the keys, and shows neither secret.
secret=$(sed -n 2p "$GNUPGHOME/test.key")
if grep -q -F -e "$secret" -e "PRIVATE KEY" "$work/log"; then fail "the log shows a secret key"; fi
[ -f "$release/SHA256SUMS.asc" ] && [ -f "$release/SHA256SUMS.minisig" ] || fail "no SHA256SUMS.asc and .minisig"
grep -q -- "-----BEGIN PGP SIGNATURE-----" "$release/SHA256SUMS.asc" || fail "SHA256SUMS.asc is not armored"
# The project's public keys, as the guide names them.
cp "$throwaway_gpg_key" "$release/posneg-release.gpg"
cp "$throwaway_minisign_public" "$release/posneg-release.pub"
check=$(doc_block "$guide" check-signature)
(cd "$release" && bash -e -c "$check") >"$work/log" 2>&1 && ok "the guide's check of a signed release" ||
    { cat "$work/log"; fail "the guide's check of the signed release"; }

# A changed SHA256SUMS: each signature check refuses it on its own.
changed="$work/changed sums"
cp -r "$release" "$changed"
sed -i '1s/^./0/; 1s/^00/11/' "$changed/SHA256SUMS"
while IFS= read -r command; do
    case $command in sha256sum*) continue ;; esac
    if (cd "$changed" && bash -e -c "$command") >/dev/null 2>&1; then
        fail "a changed SHA256SUMS passed: $command"
    else
        ok "refused, a changed SHA256SUMS: ${command%% *}"
    fi
done <<<"$check"
# A changed release file: the signatures hold, its hash does not.
changed="$work/changed file"
cp -r "$release" "$changed"
printf 'x' >>"$changed/$zip"
if (cd "$changed" && bash -e -c "$check") >/dev/null 2>&1; then fail "a changed $zip passed"; else ok "refused, a changed $zip"; fi

# The project's keys in the source: its own signatures verify with them,
# and another key's are refused.
keys_source="$work/a source with keys"
mkdir -p "$keys_source/doc/keys"
cp "$throwaway_gpg_key" "$keys_source/doc/keys/posneg-release.gpg"
cp "$throwaway_minisign_public" "$keys_source/doc/keys/posneg-release.pub"
published="$work/signed with the project's keys"
copy "$published"
if sign release "$published" "${keys[@]}" >"$work/log" && ! grep -q "doc/keys has no" "$work/log"; then
    ok "signed with the keys that doc/keys holds"
else
    cat "$work/log"
    fail "a release signed with the project's own keys"
fi
minisign -G -W -p "$GNUPGHOME/other.pub" -s "$GNUPGHOME/other.key" >/dev/null
gpg --batch --quiet --passphrase '' --quick-gen-key "another key <other@example.org>" ed25519 sign never
other_fingerprint=$(gpg --batch --with-colons --list-secret-keys "other@example.org" | awk -F: '$1 == "fpr" { print $10; exit }')
for other in POSNEG_RELEASE_MINISIGN_KEY="$GNUPGHOME/other.key" POSNEG_RELEASE_GPG_KEY="$other_fingerprint"; do
    foreign="$work/signed by another key"
    rm -rf "$foreign"
    copy "$foreign"
    if sign release "$foreign" "${keys[@]}" "$other" >"$work/log"; then
        fail "signed by a key that doc/keys does not hold: ${other%%=*}"
    elif ! tr -s ' \n' '  ' <"$work/log" | grep -q "is not the project's doc/keys"; then # CMake wraps its words
        cat "$work/log"
        fail "refused, but not for the key: ${other%%=*}"
    else
        ok "refused, a signature by another key than doc/keys's: ${other%%=*}"
    fi
done
keys_source=$source_dir

# Never a snapshot; and without keys, a release says it is unsigned.
snapshot="$work/a snapshot"
copy "$snapshot"
sign snapshot "$snapshot" "${keys[@]}" >"$work/log"
[ ! -e "$snapshot/SHA256SUMS.asc" ] && [ ! -e "$snapshot/SHA256SUMS.minisig" ] && ok "a snapshot is not signed" ||
    fail "a snapshot was signed"
unsigned="$work/unsigned"
copy "$unsigned"
touch "$unsigned/SHA256SUMS.asc" # an earlier build's
sign release "$unsigned" >"$work/log"
grep -q "The release is unsigned" "$work/log" || { cat "$work/log"; fail "a release without keys does not say it is unsigned"; }
[ ! -e "$unsigned/SHA256SUMS.asc" ] && [ ! -e "$unsigned/SHA256SUMS.minisig" ] && ok "without keys, no signature" ||
    fail "a release without keys has a signature file"

$failed && exit 1
echo "the signed SHA256SUMS verifies with gpgv and minisign, and refuses a change"
rm -rf "$work"
