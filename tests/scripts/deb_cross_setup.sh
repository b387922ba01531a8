#!/usr/bin/env bash
# The guide's steps before a cross-built package, for each ARCH, run with a
# sudo that only writes down what it is asked, and a dpkg and an apt that
# refuse to run without it: ARCH is added, then apt's lists are updated, and
# only then does apt install ARCH's packages, which no list held before.
# usage: deb_cross_setup.sh GUIDE WORKDIR ARCH...
set -euo pipefail
guide=$1 work=$(realpath -m "$2")
shift 2
source "$(dirname "$0")/../lib/work_folder.sh"
source "$(dirname "$0")/../lib/doc_blocks.sh"
fresh_work_folder "$work"
setup=$(doc_block "$guide" deb-cross-setup)

mkdir "$work/bin"
export asked="$work/asked"
# shellcheck disable=SC2016 # expanded when the stand-ins run
printf '#!/bin/sh\nprintf "%%s\\n" "$*" >> "$asked"\n' > "$work/bin/sudo"
for tool in dpkg apt apt-get; do
    # shellcheck disable=SC2016
    printf '#!/bin/sh\nprintf "without sudo: %%s\\n" "$0 $*" >> "$asked"\n' > "$work/bin/$tool"
done
chmod +x "$work/bin"/*

failed=false
for arch in "$@"; do
    : > "$asked"
    PATH="$work/bin:$PATH" bash -e -c "${setup//ARCH/$arch}"
    step() { grep -n -m 1 -E "$1" "$asked" | cut -d: -f1 || true; }
    added=$(step "^dpkg --add-architecture $arch\$")
    installed=$(step "^apt(-get)? .*install .*crossbuild-essential-$arch( |\$)")
    updated=$(tail -n "+${added:-1}" "$asked" | grep -n -m 1 -E '^apt(-get)? (-[^ ]+ )*update$' | cut -d: -f1 || true)
    if grep '^without sudo: ' "$asked"; then
        echo "FAILED: $arch: these ran without sudo"
        failed=true
    elif [ -z "$added" ] || [ -z "$installed" ] || ! grep -q -E "^apt(-get)? .*install .*libstdc\+\+6:$arch( |\$)" "$asked"; then
        cat "$asked"
        echo "FAILED: $arch: no step adds $arch, or none installs crossbuild-essential-$arch and libstdc++6:$arch"
        failed=true
    elif [ -z "$updated" ] || [ $((added + updated - 1)) -ge "$installed" ]; then
        cat "$asked"
        echo "FAILED: $arch: apt's lists are not updated between adding $arch and installing its packages"
        failed=true
    else
        echo "ok: $arch is added, apt's lists updated, then its packages installed"
    fi
done
if $failed; then exit 1; fi
rm -rf "$work"
