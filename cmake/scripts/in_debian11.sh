#!/usr/bin/env bash
# Runs a command in the Debian 11 root, through bubblewrap: the root
# read-only, with a /proc, a /dev and a /tmp of its own and no network;
# SOURCE read-only at /posneg/source and BUILD at /posneg/build, where the
# command starts, so that what is built there names those paths wherever
# the folders are. Nothing comes in from the environment: what the build
# takes, the release's time too, is on its command (env SOURCE_DATE_EPOCH=...).
# usage: in_debian11.sh ROOT SOURCE BUILD COMMAND...
set -euo pipefail
root=$1 source=$2 build=$3
shift 3
mkdir -p "$build"
environment=(--setenv PATH /usr/bin:/bin --setenv HOME /posneg/build --setenv LC_ALL C.UTF-8 --setenv TZ UTC0)
exec env -u LD_PRELOAD bwrap --unshare-all --die-with-parent --clearenv "${environment[@]}" \
    --ro-bind "$root" / --proc /proc --dev /dev --tmpfs /tmp \
    --ro-bind "$source" /posneg/source --bind "$build" /posneg/build --chdir /posneg/build \
    -- "$@"
