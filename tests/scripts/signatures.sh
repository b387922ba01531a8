#!/usr/bin/env bash
# Signs a copy of the release's SHA256SUMS with throwaway keys with the
# release's own signing step, then checks it as the guide says: gpgv and
# minisign verify it, and each refuses a changed SHA256SUMS; a changed
# release file fails the hashes. Where the source's doc/keys holds the
# project's public keys, a signature by another key is refused. In a
# checkout, the release's checks read the keys and README.md of the tagged
# commit, a table of cases: keys not committed there, documents that say
# otherwise than doc/keys holds, a fingerprint missing, a minisign key with
# a password, a key that is not the committed one; and the signing step
# checks against the committed keys, not the tree's. A snapshot
# is never signed, and a release without keys says it is unsigned and
# makes no signature. Then posneg.exe's Authenticode signature, by the
# release's own steps. (A whole release made with such keys is
# release_signed.sh's.) The release's files are found by their records
# (RECORDS, tests/lib/records.sh): SHA256SUMS, and the one file that ships
# the Windows program of its own.
# usage: signatures.sh CMAKE SOURCE_DIR RECORDS GUIDE WORKDIR
set -euo pipefail
cmake=$1 source_dir=$(realpath "$2") records=$(realpath "$3") guide=$(realpath "$4") work=$(realpath -m "$5")

here=$(dirname "$0")
source "$here/../lib/work_folder.sh"
source "$here/../lib/records.sh"
source "$here/../lib/doc_blocks.sh"
source "$here/../lib/throwaway_keys.sh"
source "$here/../lib/step_settings.sh"
fresh_work_folder "$work"
trap forget_throwaway_keys EXIT
throwaway_keys
failed=false
fail() { echo "FAILED: $*"; failed=true; }
ok() { echo "ok: $*"; }

read_records "$records"
sums=$(record "$(record_where KIND sums)" PATH)
windows=$(record_where HARDENING pe SAME_PROGRAM "")
version=$(record "$windows" VERSION) windows_program=$(record "$windows" PROGRAM) windows=$(record "$windows" PATH)
zip=${windows##*/}
sign() { # KIND FOLDER [VARIABLE=VALUE...]: the release's signing step, on FOLDER, of the source $keys_source
    local kind=$1 folder=$2
    shift 2
    step_settings "$work/sign.settings" kind="$kind" dist="$folder" version="$version" source_dir="$keys_source" \
        work="$work/step-work"
    env -u POSNEG_RELEASE_GPG_KEY -u POSNEG_RELEASE_MINISIGN_KEY "$@" "$cmake" -DSTEP=sign \
        -DRELEASE_SETTINGS="$work/sign.settings" -DSTEP_MODULE="$source_dir/cmake/steps/sign_sums.cmake" -P "$source_dir/cmake/scripts/release_step.cmake" 2>&1
}
# A source without keys, whatever the tree under test holds.
keys_source="$work/a source without keys"
mkdir -p "$keys_source"
copy() { # FOLDER: SHA256SUMS and one release file, as a user downloads them
    mkdir -p "$1"
    cp "$sums" "$windows" "$1/"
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
# The first digit of the first sum, whatever it is, made another.
sed -i '1{s/^0/x/; s/^[1-9a-f]/0/; s/^x/1/}' "$changed/SHA256SUMS"
cmp -s "$release/SHA256SUMS" "$changed/SHA256SUMS" && fail "SHA256SUMS was not changed"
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
keys_source="$work/a source without keys"

# In a checkout, the keys and the README that count are those of the commit
# tagged vVERSION, read before anything is built: a checkout of the
# release's documents, its keys committed or not as each case says.
printf 'secret\nsecret\n' | minisign -G -p "$GNUPGHOME/locked.pub" -s "$GNUPGHOME/locked.key" >/dev/null 2>&1
export GIT_CONFIG_GLOBAL=$work/gitconfig GIT_CONFIG_NOSYSTEM=1
git config --global user.name tester
git config --global user.email tester@example.org
minisign_line=$(sed -n 2p "$throwaway_minisign_public")
checked() { # STATE: $work/checkout, whose tagged commit holds what STATE says
    local repo=$work/checkout keys=false readme=false keys_readme=false
    rm -rf "$repo"
    mkdir -p "$repo/debian" "$repo/doc/keys"
    cp "$source_dir/debian/changelog" "$repo/debian/"
    # The source's own documents and keys, or documents that say there is no key.
    if [ "$1" = as-in-the-source ]; then
        cp "$source_dir/README.md" "$repo/"
        cp -r "$source_dir/doc/keys/." "$repo/doc/keys/"
    else
        printf '# posneg\n\n## Release keys\n\nNo key is committed yet.\n' >"$repo/README.md"
        echo "The public keys of the release. No key is committed yet." >"$repo/doc/keys/README.md"
    fi
    case $1 in
        committed | changed-in-tree | no-fingerprint) keys=true readme=true keys_readme=true ;;
        committed-readme) keys=true ;;
        keys-readme) keys=true readme=true ;;
        claimed) readme=true ;;
    esac
    if $keys; then
        cp "$throwaway_gpg_key" "$repo/doc/keys/posneg-release.gpg"
        cp "$throwaway_minisign_public" "$repo/doc/keys/posneg-release.pub"
    fi
    if $readme; then
        local fingerprints="$throwaway_fingerprint (OpenPGP) and $minisign_line (minisign)"
        [ "$1" != no-fingerprint ] || fingerprints="$minisign_line (minisign)"
        [ "$1" != claimed ] || fingerprints="in doc/keys"
        printf '# posneg\n\n## Release keys\n\nThe keys: %s.\n' "$fingerprints" >"$repo/README.md"
    fi
    ! $keys_readme || echo "The public keys of the release." >"$repo/doc/keys/README.md"
    git -C "$repo" init -q
    git -C "$repo" add -A
    git -C "$repo" commit -q -m "the release"
    git -C "$repo" tag -a "v$version" -m "posneg $version"
    case $1 in
        untracked)
            cp "$throwaway_gpg_key" "$repo/doc/keys/posneg-release.gpg"
            cp "$throwaway_minisign_public" "$repo/doc/keys/posneg-release.pub" ;;
        changed-in-tree) cp "$GNUPGHOME/other.pub" "$repo/doc/keys/posneg-release.pub" ;;
        no-checkout) rm -rf "$repo/.git" ;;
    esac
}
checks() { # [VARIABLE=VALUE...]: the release's checks on $work/checkout, of a project at $homepage (where set)
    rm -rf "$work/dist" && mkdir -p "$work/dist"
    step_settings "$work/checks.settings" kind=release version="$version" source_dir="$work/checkout" \
        dist="$work/dist" epoch=0 work="$work/step-work" homepage="${homepage-https://posneg.example.org/}"
    env -u POSNEG_RELEASE_GPG_KEY -u POSNEG_RELEASE_MINISIGN_KEY -u POSNEG_RELEASE_ALLOW_DIRTY -u SOURCE_DATE_EPOCH \
        "$@" "$cmake" -DSTEP=checks -DRELEASE_SETTINGS="$work/checks.settings" -DPROJECT_VERSION="$version" \
        -DMANIFESTS="$work/manifests" -DFILES= \
        -DSTEP_MODULE="$source_dir/cmake/steps/release_checks.cmake" -P "$source_dir/cmake/scripts/release_step.cmake" 2>&1
}
gpg_key=POSNEG_RELEASE_GPG_KEY=$throwaway_fingerprint
minisign_key=POSNEG_RELEASE_MINISIGN_KEY=$GNUPGHOME/test.key
while IFS='|' read -r why state settings words; do
    checked "$state"
    read -r -a variables <<<"$settings"
    if checks "${variables[@]}" >"$work/log"; then
        [ "$words" = ok ] && ok "the checks pass $why" || { cat "$work/log"; fail "the checks passed $why"; }
    elif [ "$words" = ok ]; then
        cat "$work/log"
        fail "the checks refused $why"
    elif ! tr -s ' \n' '  ' <"$work/log" | grep -q -F -e "$words"; then # CMake wraps its words
        cat "$work/log"
        fail "refused $why, but not for it"
    else
        ok "refused $why"
    fi
done <<CASES
an unsigned release with the source's documents and keys|as-in-the-source||ok
an unsigned release without keys|none||ok
a signed release whose keys are not committed|none|$gpg_key $minisign_key|holds no doc/keys/posneg-release.gpg
a minisign key not committed, with step 3 named|none|$minisign_key|doc/keys/posneg-release.pub, which its signature must verify with: commit the public key there, and its fingerprint into README.md, before the tag (doc/DEVELOPING.md, Release, step 3)
keys in the tree but not in the tagged commit|untracked|$gpg_key $minisign_key|holds no doc/keys/posneg-release.gpg
a signed release with its keys and fingerprints committed|committed|$gpg_key $minisign_key|ok
a key committed while README.md says there is none|committed-readme||README.md of the commit tagged v$version says "no key is committed yet"
a key committed while doc/keys/README.md says there is none|keys-readme||doc/keys/README.md of the commit tagged v$version says
no key while README.md says one is committed|claimed||README.md of the commit tagged v$version does not say
a README without the signing key's fingerprint|no-fingerprint|$gpg_key|does not give the fingerprint of doc/keys/posneg-release.gpg, $throwaway_fingerprint
a minisign key with a password|committed|POSNEG_RELEASE_MINISIGN_KEY=$GNUPGHOME/locked.key|\`minisign -G -W\` makes
a minisign public key for the secret one|committed|POSNEG_RELEASE_MINISIGN_KEY=$throwaway_minisign_public|is a minisign public key: it must name the secret key
a minisign key that is not the committed one, although the tree's is|changed-in-tree|POSNEG_RELEASE_ALLOW_DIRTY=1 POSNEG_RELEASE_MINISIGN_KEY=$GNUPGHOME/other.key|is not the project's doc/keys/posneg-release.pub
an OpenPGP key that is not the committed one|committed|POSNEG_RELEASE_GPG_KEY=$other_fingerprint|is not the project's doc/keys/posneg-release.gpg
a source that is no checkout, without keys, as before|no-checkout|$gpg_key $minisign_key|ok
CASES
# A signed release's guide sends its users to the project's address for the keys.
checked committed
if homepage='' checks "$gpg_key" >"$work/log" ||
    ! tr -s ' \n' '  ' <"$work/log" | grep -q -F "the project has no address"; then
    cat "$work/log"
    fail "a signed release of a project without an address was not refused for it"
else
    ok "refused a signed release of a project without an address"
fi
signed_here="$work/signed in a checkout"
copy "$signed_here"
keys_source=$work/checkout
if sign release "$signed_here" "${keys[@]}" >"$work/log" && ! grep -q "doc/keys has no" "$work/log"; then
    ok "signed in a checkout, checked against the tagged commit's keys"
else
    cat "$work/log"
    fail "a release signed in a checkout with its keys committed"
fi
checked changed-in-tree
rm -rf "$signed_here"
copy "$signed_here"
if sign release "$signed_here" "${keys[@]}" >"$work/log"; then
    ok "signed in a checkout whose tree holds another key: the tagged commit's counts"
else
    cat "$work/log"
    fail "the sign step read the tree's key, not the tagged commit's"
fi
checked no-checkout
rm -rf "$signed_here"
copy "$signed_here"
sign release "$signed_here" "${keys[@]}" >"$work/log" && tr -s ' \n' '  ' <"$work/log" | grep -q "no checkout, so its tree's doc/keys is read" &&
    ok "outside a checkout, the tree's doc/keys, and the warning says so" ||
    { cat "$work/log"; fail "outside a checkout without keys, no warning that says why"; }
keys_source="$work/a source without keys"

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

# Authenticode: the release's steps sign the zip's posneg.exe with the
# throwaway pair at the release's time; it verifies against the
# certificate, the same pair gives the same bytes, and without its
# signature it is the unsigned program again. A certificate that is not
# for code signing, a key that is not the certificate's or has a password,
# and half a pair are refused; a snapshot and the tests' releases are not
# signed, and a release without the pair says so.
authenticode="$work/authenticode"
mkdir -p "$authenticode"
unzip -p "$windows" "$windows_program" >"$authenticode/unsigned.exe"
step() { # STEP [VARIABLE=VALUE...] -- [SETTING...]: a release step, with only the given pair in its environment
    local name=$1 variables=()
    shift
    while [ "$1" != -- ]; do variables+=("$1"); shift; done
    shift
    env -u POSNEG_RELEASE_AUTHENTICODE_CERT -u POSNEG_RELEASE_AUTHENTICODE_KEY -u POSNEG_RELEASE_TIMESTAMP_URL \
        "${variables[@]}" "$cmake" -DSTEP="$name" \
        -DSTEP_MODULE="$source_dir/cmake/steps/authenticode.cmake" "$@" -P "$source_dir/cmake/scripts/release_step.cmake" 2>&1
}
pair=(POSNEG_RELEASE_AUTHENTICODE_CERT="$throwaway_authenticode_cert"
      POSNEG_RELEASE_AUTHENTICODE_KEY="$GNUPGHOME/authenticode.key")
signed_as() { # KIND SIGNED [VARIABLE=VALUE...]: the settings step for KIND, then the program signed as it says
    local kind=$1 signed=$2
    shift 2
    step_settings "$authenticode/$kind.settings" kind="$kind" epoch=1797795729
    step authenticode_settings "$@" -- -DRELEASE_SETTINGS="$authenticode/$kind.settings" -DOUT="$authenticode/settings" &&
        step authenticode -- -DRELEASE_SETTINGS="$authenticode/$kind.settings" -DSETTINGS="$authenticode/settings" \
            -DNAME=posneg -DIN="$authenticode/unsigned.exe" -DOUT="$signed"
}
if signed_as release "$authenticode/signed.exe" "${pair[@]}" >"$work/log"; then
    if grep -q -F -e "PRIVATE KEY" -e "$(sed -n 2p "$GNUPGHOME/authenticode.key")" "$work/log"; then
        fail "the signing's log shows the key"
    fi
    osslsigncode verify -CAfile "$throwaway_authenticode_cert" -in "$authenticode/signed.exe" >"$work/verified" 2>&1 &&
        grep -q "Signing time: Dec 20 19:42:09 2026 GMT" "$work/verified" &&
        ok "posneg.exe signed at the release's time verifies" ||
        { cat "$work/verified"; fail "the signed posneg.exe does not verify, or not at the release's time"; }
    signed_as release "$authenticode/again.exe" "${pair[@]}" >"$work/log" &&
        cmp -s "$authenticode/signed.exe" "$authenticode/again.exe" && ok "the same pair gives the same bytes" ||
        fail "signed twice with the same pair, posneg.exe differs"
    osslsigncode remove-signature -in "$authenticode/signed.exe" -out "$authenticode/removed.exe" >/dev/null &&
        cmp -s "$authenticode/removed.exe" "$authenticode/unsigned.exe" &&
        ok "without its signature, the unsigned program" ||
        fail "posneg.exe without its signature is not the unsigned program"
else
    cat "$work/log"
    fail "signing posneg.exe with the throwaway pair"
fi
throwaway_certificate serverAuth "$GNUPGHOME/tls"
throwaway_certificate codeSigning "$GNUPGHOME/other"
openssl pkey -in "$GNUPGHOME/authenticode.key" -aes256 -passout pass:secret -out "$GNUPGHOME/locked.key"
while IFS='|' read -r why cert key words; do
    rm -f "$authenticode/refused.exe"
    settings=()
    [ -z "$cert" ] || settings+=(POSNEG_RELEASE_AUTHENTICODE_CERT="$GNUPGHOME/$cert")
    [ -z "$key" ] || settings+=(POSNEG_RELEASE_AUTHENTICODE_KEY="$GNUPGHOME/$key")
    if signed_as release "$authenticode/refused.exe" "${settings[@]}" >"$work/log"; then
        fail "signed with $why"
    elif ! tr -s ' \n' '  ' <"$work/log" | grep -q -F "$words"; then # CMake wraps its words
        cat "$work/log"
        fail "refused $why, but not for it"
    elif [ -e "$authenticode/refused.exe" ]; then
        fail "refused $why, and a program is there"
    else
        ok "refused: $why"
    fi
done <<'CASES'
a certificate for servers, not code|tls.crt|tls.key|is not a code-signing certificate
a key that is not the certificate's|authenticode.crt|other.key|is not the key of the certificate
a key with a password|authenticode.crt|locked.key|is not a PEM private key without a password
a certificate alone|authenticode.crt||set both, or neither
a key that is not there|authenticode.crt|missing.key|which is no file
CASES
for kind in snapshot test; do
    signed_as $kind "$authenticode/$kind.exe" "${pair[@]}" >"$work/log" &&
        cmp -s "$authenticode/$kind.exe" "$authenticode/unsigned.exe" && ok "a $kind's posneg.exe is not signed" ||
        { cat "$work/log"; fail "a $kind's posneg.exe was signed"; }
done
signed_as release "$authenticode/unpaired.exe" >"$work/log" &&
    grep -q "The Windows programs are unsigned" "$work/log" &&
    cmp -s "$authenticode/unpaired.exe" "$authenticode/unsigned.exe" &&
    ok "without the pair, unsigned, and it says so" || { cat "$work/log"; fail "a release without the pair"; }

$failed && exit 1
echo "the signed SHA256SUMS verifies with gpgv and minisign, and refuses a change; posneg.exe's signature verifies"
rm -rf "$work"
