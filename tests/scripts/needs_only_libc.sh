#!/usr/bin/env bash
# The tarballs' programs run on any Linux with glibc 2.17 or newer: each
# needs glibc's libc.so.6, no other shared library but the dynamic loader
# that it names (readelf's program interpreter) and glibc's libm.so.6
# (which the 64-bit POWER link names, for no symbol), and no symbol
# version newer than GLIBC_2.17 (readelf's "Version needs").
# Prints what each needs and its size.
# usage: needs_only_libc.sh PROGRAM...
set -euo pipefail
newest_allowed=2.17
failed=false

for program in "$@"; do
    needed=$(readelf --dynamic --wide "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p')
    loader=$(readelf --program-headers --wide "$program" |
        sed -n 's/.*\[Requesting program interpreter: \(.*\)\]$/\1/p')
    # The versions asked of other objects, GLIBC_2.14 and the like.
    versions=$(readelf --version-info --wide "$program" |
        awk '/^Version needs section/ { on = 1; next } /^Version .* section/ { on = 0 }
             on && /Name:/ { for (i = 1; i < NF; i++) if ($i == "Name:") print $(i + 1) }' | sort -u -V)
    newest=$(grep '^GLIBC_' <<<"$versions" | tail -n 1 || true)
    echo "$program: $(stat -c %s "$program") bytes; NEEDED ${needed//$'\n'/ }; newest symbol version ${newest:-none}"
    # A static glibc is no way out: its licence wants what lets a user relink.
    grep -q -x libc.so.6 <<<"$needed" || { echo "  links glibc statically"; failed=true; }
    [ -n "$loader" ] || { echo "  names no dynamic loader"; failed=true; }
    for library in $needed; do
        [ "$library" = libc.so.6 ] || [ "$library" = libm.so.6 ] || [ "$library" = "${loader##*/}" ] ||
            { echo "  needs $library, which not every system has"; failed=true; }
    done
    for version in $versions; do
        case $version in
        GLIBC_[0-9]*)
            if [ "$(printf '%s\n' "${version#GLIBC_}" "$newest_allowed" | sort -V | tail -n 1)" != "$newest_allowed" ]; then
                echo "  needs $version, newer than GLIBC_$newest_allowed"
                failed=true
            fi ;;
        GLIBC_PRIVATE) echo "  needs GLIBC_PRIVATE, which no other glibc has"; failed=true ;;
        *) echo "  needs $version, which is not glibc's"; failed=true ;;
        esac
    done
done
! $failed
