# Sourced by the test scripts: throwaway_keys makes an OpenPGP key (with a
# subkey, as a maintainer's key has) and a minisign key that sign nothing
# but a test's release, in a short temporary GNUPGHOME (gpg's agent fails on a long socket path), and a self-signed
# code-signing certificate with its key for Authenticode; it sets
# throwaway_key_settings to the environment that gives them to the release,
# throwaway_gpg_key and throwaway_minisign_public to the public halves, and
# throwaway_authenticode_cert to the certificate. throwaway_certificate
# makes another pair, with the extended key usage it is given.
# forget_throwaway_keys stops the agent and deletes them.
throwaway_keys() {
    export GNUPGHOME
    GNUPGHOME=$(mktemp -d /tmp/pg-XXXXXX)
    gpg --batch --quiet --passphrase '' --quick-gen-key "posneg test key <posneg-test@example.org>" ed25519 sign never
    throwaway_fingerprint=$(gpg --batch --with-colons --list-secret-keys | awk -F: '$1 == "fpr" { print $10; exit }')
    gpg --batch --quiet --passphrase '' --quick-add-key "$throwaway_fingerprint" cv25519 encr never
    minisign -G -W -p "$GNUPGHOME/test.pub" -s "$GNUPGHOME/test.key" >/dev/null
    throwaway_certificate codeSigning "$GNUPGHOME/authenticode"
    throwaway_authenticode_cert=$GNUPGHOME/authenticode.crt
    throwaway_key_settings=(POSNEG_RELEASE_GPG_KEY="$throwaway_fingerprint"
                            POSNEG_RELEASE_MINISIGN_KEY="$GNUPGHOME/test.key"
                            POSNEG_RELEASE_AUTHENTICODE_CERT="$throwaway_authenticode_cert"
                            POSNEG_RELEASE_AUTHENTICODE_KEY="$GNUPGHOME/authenticode.key")
    throwaway_gpg_key=$GNUPGHOME/test.gpg
    gpg --batch --export "$throwaway_fingerprint" >"$throwaway_gpg_key"
    throwaway_minisign_public=$GNUPGHOME/test.pub
}
throwaway_certificate() { # USAGE NAME: NAME.crt and NAME.key, an RSA pair without a password
    openssl req -x509 -newkey rsa:2048 -noenc -days 3650 -keyout "$2.key" -out "$2.crt" -subj "/CN=posneg test $1" \
        -addext "basicConstraints=critical,CA:FALSE" -addext "keyUsage=critical,digitalSignature" \
        -addext "extendedKeyUsage=$1" 2>/dev/null
}
forget_throwaway_keys() {
    [ -n "${GNUPGHOME:-}" ] || return 0
    gpgconf --kill gpg-agent 2>/dev/null || true
    rm -rf "$GNUPGHOME"
}
