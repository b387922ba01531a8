#!/bin/sh
# Makes the Wine prefix for the Windows cases and keeps a wineserver running
# for them, so that each start of posneg.exe is quick; or stops that server.
# Starting works whatever an interrupted run left behind: a server still
# running, or a prefix whose set-up never finished.
# Wine gets a HOME of its own, the folder wine-home beside the prefix (the
# harness runs posneg.exe with the same), and makes no menu entries: it
# writes nothing into the user's home.
# On a loaded machine a case must never meet Wine starting up: the first
# program of a new server starts Wine's own processes (wineboot, services,
# winedevice, plugplay) beside it, and one run next to them can end with
# status 1 and no word. So the server starts them here, wineboot waited
# for, and lasts for the whole run, never ended by an idle timeout that
# would start them again under a later case: a watchdog ends it when the
# run that started it (this script's parent, ctest) is gone, however it
# ends, and stop ends both at once.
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
watchdog="$WINEPREFIX.watchdog"
. "$(dirname "$0")/../lib/wine_server_folder.sh"
mkdir -p "$(dirname "$WINEPREFIX")" "$HOME"
stop_server() {
    # Only the watchdog that this script started, never a process that
    # took its number since.
    if [ -f "$watchdog" ]; then
        pid=$(cat "$watchdog")
        if tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -q -F " -k watchdog "; then
            kill "$pid" 2>/dev/null || true
        fi
        rm -f "$watchdog"
    fi
    "$wineserver" -k || true
    "$wineserver" -w || true
    [ ! -d "$WINEPREFIX" ] || forget_wine_server "$WINEPREFIX"
}
start_server() {
    if [ "$(cat "$ready" 2>/dev/null || true)" != "$HOME" ]; then
        rm -rf "$WINEPREFIX" && "$wine" wineboot --init && "$wineserver" -w && printf '%s\n' "$HOME" >"$ready" || return 1
    fi
    "$wineserver" --persistent
    "$wine" wineboot
}
case "$4" in
start)
    stop_server </dev/null >/dev/null 2>&1
    if ! start_server </dev/null >"$log" 2>&1; then
        echo "starting Wine failed; it said:"
        cat "$log"
        stop_server </dev/null >/dev/null 2>&1
        exit 1
    fi
    run=$PPID
    # shellcheck disable=SC2016 # expanded by the watchdog's own shell
    setsid sh -c 'while kill -0 "$1" 2>/dev/null; do sleep 5; done; "$2" -k' watchdog "$run" "$wineserver" \
        </dev/null >/dev/null 2>&1 &
    echo $! >"$watchdog"
    ;;
stop)
    stop_server </dev/null >/dev/null 2>&1
    ;;
esac
