#!/usr/bin/env bash
# Runs a Windows program under Wine in the given prefix, without Wine's debug output and without
# the Mono and Gecko installers a new prefix would otherwise offer.
#   wine-run.sh PREFIX PROGRAM [ARGS...]    run PROGRAM (a .exe, or a Wine program such as wineboot)
#   wine-run.sh PREFIX --stop               end the prefix's wineserver
# Every run gets a display (a virtual one when none is set) and its own wineserver, which is
# waited for at the end: Wine's desktop process keeps the display it started with.
set -euo pipefail

if [ "${2:-}" != "--stop" ] && [ -z "${DISPLAY:-}" ]; then
    exec xvfb-run -a -s "-screen 0 1280x800x24" "$0" "$@"
fi

export WINEPREFIX="$1"
shift
export WINEDEBUG=-all WINEARCH=win64 WINEDLLOVERRIDES="mscoree,mshtml="

if [ "$1" = "--stop" ]; then
    wineserver -k 2>/dev/null || true
    exit 0
fi

# A server left by a run on another display is ended first.
wineserver -k 2>/dev/null || true

status=0
wine "$@" || status=$?
wineserver -w
exit $status
