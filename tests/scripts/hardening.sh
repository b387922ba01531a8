#!/usr/bin/env bash
# The release's programs are hardened: each Linux program passes
# hardening-check (but for its control-flow check, which wants every linked
# object built for CET, Debian's own start files too), the hardening flags
# hold every one that dpkg-buildflags gives with hardening=+all for each
# Debian architecture of the release, and
# posneg.exe keeps ASLR, high-entropy ASLR and DEP; the control-flow
# protection is in each program: landing pads at its indirect branch
# targets (ENDBR64 on x86_64, PACIASP and BTI on aarch64; 32-bit ARM has
# none), read off its instructions, since Debian 12's start files carry no
# property note that the program's could show. A program given as
# nofortify:PROGRAM is built with _FORTIFY_SOURCE=2 by a compiler that
# leaves no checked call in it for hardening-check to find.
# usage: hardening.sh HARDENING_CMAKE MINGW_OBJDUMP POSNEG_EXE "ARCH..." [nofortify:]LINUX_PROGRAM...
set -euo pipefail
flags_file=$1 objdump=$2 exe=$3 architectures=$4
shift 4
failed=false

for program in "$@"; do
    options=(--nocfprotection)
    case $program in nofortify:*) program=${program#nofortify:} options+=(--nofortify) ;; esac
    if ! hardening-check "${options[@]}" "$program"; then
        failed=true
    fi
    # The start files bring two ENDBR64 of their own; the program's own
    # functions bring some thirty.
    case $(readelf -h "$program" | sed -n 's/^ *Machine: *//p') in
    *X86-64) pads=(endbr64) least=10 disassemble=(objdump -d) ;;
    AArch64) pads=(paciasp bti) least=1 disassemble=(aarch64-linux-gnu-objdump -d) ;;
    *) pads=(); echo " Landing pads: none: its processor has no control-flow protection" ;;
    esac
    for pad in "${pads[@]}"; do
        count=$("${disassemble[@]}" "$program" | grep -c -w "$pad" || true)
        echo " Landing pads, $pad: $count"
        [ "$count" -ge "$least" ] || { echo "  fewer than $least: its control-flow protection is lost"; failed=true; }
    done
done

for arch in $architectures; do
    for kind in CPPFLAGS CXXFLAGS LDFLAGS; do
        for flag in $(DEB_HOST_ARCH=$arch DEB_BUILD_MAINT_OPTIONS=hardening=+all dpkg-buildflags --get "$kind"); do
            case $flag in
            -g | -O? | -ffile-prefix-map=* | -Wdate-time) ;; # the build type, the build machine and reproducibility: no hardening
            *)
                # LDFLAGS come as -Wl,-z,relro; the file writes them so too.
                grep -q -F -e "$flag" "$flags_file" || { echo "$arch: $kind $flag is not in $flags_file"; failed=true; } ;;
            esac
        done
    done
done

characteristics=$("$objdump" -p "$exe" | sed -n '/^DllCharacteristics/,/^[A-Z]/p')
echo "$characteristics"
for flag in HIGH_ENTROPY_VA DYNAMIC_BASE NX_COMPAT; do
    grep -q -w "$flag" <<<"$characteristics" || { echo "posneg.exe lacks $flag"; failed=true; }
done
! $failed
