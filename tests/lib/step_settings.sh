# Sourced by the test scripts that run a release step alone: what every
# step of a release shares, which the release's configure writes once
# (posneg_step_settings() in cmake/release/steps.cmake).
#   step_settings FILE NAME=VALUE...   writes FILE, for -DRELEASE_SETTINGS=FILE;
#                                      NAME in lower case: kind, version, epoch, ...
step_settings() {
    local file=$1 setting
    shift
    : >"$file"
    for setting in "$@"; do
        printf 'set(release_%s [==[%s]==])\n' "${setting%%=*}" "${setting#*=}" >>"$file"
    done
}
