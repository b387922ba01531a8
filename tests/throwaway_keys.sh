# Sourced by the test scripts: throwaway_keys makes an OpenPGP key and a
# minisign key that sign nothing but a test's release, in a short temporary
# GNUPGHOME (gpg's agent fails on a long socket path), and sets
# throwaway_key_settings to the environment that gives them to the release,
# and throwaway_gpg_key and throwaway_minisign_public to the public halves.
# forget_throwaway_keys stops the agent and deletes them.
throwaway_keys() {
    export GNUPGHOME
    GNUPGHOME=$(mktemp -d /tmp/pg-XXXXXX)
    gpg --batch --quiet --passphrase '' --quick-gen-key "posneg test key <posneg-test@example.org>" ed25519 sign never
    throwaway_fingerprint=$(gpg --batch --with-colons --list-secret-keys | awk -F: '$1 == "fpr" { print $10; exit }')
    minisign -G -W -p "$GNUPGHOME/test.pub" -s "$GNUPGHOME/test.key" >/dev/null
    throwaway_key_settings=(POSNEG_RELEASE_GPG_KEY="$throwaway_fingerprint"
                            POSNEG_RELEASE_MINISIGN_KEY="$GNUPGHOME/test.key")
    throwaway_gpg_key=$GNUPGHOME/test.gpg
    gpg --batch --export "$throwaway_fingerprint" >"$throwaway_gpg_key"
    throwaway_minisign_public=$GNUPGHOME/test.pub
}
forget_throwaway_keys() {
    [ -n "${GNUPGHOME:-}" ] || return 0
    gpgconf --kill gpg-agent 2>/dev/null || true
    rm -rf "$GNUPGHOME"
}
