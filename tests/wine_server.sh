#!/bin/sh
# Makes the Wine prefix for the Windows cases and keeps a wineserver running
# for them, so that each start of posneg.exe is quick; or stops that server.
# usage: wine_server.sh start|stop PREFIX
set -eu
export WINEPREFIX="$2" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
case "$1" in
start)
    # Wine's background processes must not hold the test runner's pipes.
    if [ ! -d "$WINEPREFIX/dosdevices" ]; then
        wine wineboot --init </dev/null >/dev/null 2>&1
        wineserver -w
    fi
    wineserver -p </dev/null >/dev/null 2>&1
    ;;
stop)
    wineserver -k </dev/null >/dev/null 2>&1 || true
    ;;
esac
