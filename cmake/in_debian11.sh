#!/usr/bin/env bash
# Runs a command inside the Debian 11 root, in /posneg/build, with SOURCE
# read-only at /posneg/source and BUILD at /posneg/build: what is built
# there names those paths, wherever the folders are on this machine. The
# mounts are the command's own; nothing of them is seen outside. Not run
# as root, it runs as root of a user namespace of its own, and what it
# writes is the user's. Only SOURCE_DATE_EPOCH comes in from the
# environment.
# usage: in_debian11.sh ROOT SOURCE BUILD COMMAND...
set -euo pipefail
root=$(realpath "$1") source=$(realpath "$2")
mkdir -p "$3"
build=$(realpath "$3")
shift 3
# chroot and mount are in sbin, which a user's PATH may leave out.
export PATH=$PATH:/usr/sbin:/sbin

as_root=()
[ "$(id -u)" = 0 ] || as_root=(--user --map-root-user)
environment=(PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LC_ALL=C.UTF-8 TZ=UTC0)
[ -z "${SOURCE_DATE_EPOCH:-}" ] || environment+=("SOURCE_DATE_EPOCH=$SOURCE_DATE_EPOCH")

# shellcheck disable=SC2016 # expanded by the inner shell
exec unshare "${as_root[@]}" --mount --propagation private -- bash -c '
    set -euo pipefail
    root=$1 source=$2 build=$3
    shift 3
    mount --bind -o ro "$source" "$root/posneg/source"
    mount --bind "$build" "$root/posneg/build"
    mount --rbind /dev "$root/dev"
    mount --rbind /proc "$root/proc"
    mount -t tmpfs tmpfs "$root/tmp"
    exec chroot "$root" /usr/bin/env -i -C /posneg/build "$@"
' in_debian11 "$root" "$source" "$build" "${environment[@]}" "$@"
