#!/bin/sh
# Makes the Wine prefix for the Windows cases and keeps a wineserver running
# for them, so that each start of posneg.exe is quick; or stops that server.
# Starting works whatever an interrupted run left behind: a server still
# running, or a prefix whose set-up never finished.
# Wine gets a HOME of its own, the folder wine-home beside the prefix (the
# harness runs posneg.exe with the same), and makes no menu entries: it
# writes nothing into the user's home.
# usage: wine_server.sh WINE WINESERVER PREFIX start|stop
set -eu
wine=$1 wineserver=$2
export WINEPREFIX="$3" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
HOME="$(dirname "$WINEPREFIX")/wine-home"
export HOME
unset XDG_CACHE_HOME XDG_CONFIG_HOME XDG_DATA_HOME
# The prefix is made anew when it was made for another HOME.
ready="$WINEPREFIX/.posneg-ready"
# Wine's background processes must not hold the test runner's pipes.
# What Wine says goes to a log, shown when starting fails.
log="$WINEPREFIX.log"
mkdir -p "$(dirname "$WINEPREFIX")" "$HOME"
start_server() {
    if [ "$(cat "$ready" 2>/dev/null || true)" != "$HOME" ]; then
        rm -rf "$WINEPREFIX" && "$wine" wineboot --init && "$wineserver" -w && printf '%s\n' "$HOME" >"$ready" || return 1
    fi
    # Lasts for the run; should the run be cut short, it ends by itself.
    "$wineserver" --persistent=600
}
case "$4" in
start)
    "$wineserver" -k </dev/null >/dev/null 2>&1 || true
    "$wineserver" -w </dev/null >/dev/null 2>&1 || true
    if ! start_server </dev/null >"$log" 2>&1; then
        echo "starting Wine failed; it said:"
        cat "$log"
        exit 1
    fi
    ;;
stop)
    "$wineserver" -k </dev/null >/dev/null 2>&1 || true
    ;;
esac
