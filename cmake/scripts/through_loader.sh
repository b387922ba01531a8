#!/usr/bin/env bash
# Runs a program on the C library of another Debian's root: through that
# root's own copy of the dynamic loader that the program names (readelf
# -l), with the root's libraries for the triplet, so that this machine's
# loader and libraries have no part in the run. The program is read at
# each run: it is built after this command is written down.
# usage: through_loader.sh ROOT TRIPLET PROGRAM [ARG...]
set -euo pipefail
root=$1 triplet=$2 program=$3
shift 3
loader=$(readelf --program-headers --wide "$program" |
    sed -n 's/.*\[Requesting program interpreter: \(.*\)\]$/\1/p')
if [ -z "$loader" ]; then
    echo "through_loader.sh: $program names no dynamic loader" >&2
    exit 127
fi
# Debian keeps each loader in the triplet's folder, whatever path the
# program names it by (/lib64/... on x86_64).
exec "$root/lib/$triplet/${loader##*/}" --library-path "$root/lib/$triplet" "$program" "$@"
