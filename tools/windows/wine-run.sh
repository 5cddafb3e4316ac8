#!/usr/bin/env bash
# Runs a Windows program under Wine in the given prefix, without Wine's debug output and without
# the Mono and Gecko installers a new prefix would otherwise offer.
#   wine-run.sh PREFIX PROGRAM [ARGS...]    run PROGRAM (a .exe, or a Wine program such as wineboot)
#   wine-run.sh PREFIX --stop               end the prefix's wineserver
# Every run gets a display (a virtual one when none is set) and its own wineserver, which is
# waited for at the end: Wine's desktop process keeps the display it started with.
#
# A run never hangs: a crashing program ends instead of starting Wine's debugger (which waits for
# a user), and the program gets ZIREL_WINE_TIMEOUT seconds (300 unless set), then is killed with
# everything else in the prefix; the exit status is then 124, as timeout(1) reports it.
#
# A test program that stops before its end fails the run, whatever exit status Wine reports: the
# program is given GoogleTest's premature-exit file, which a test program makes when it starts and
# removes when it ends normally (other programs never make it).
set -euo pipefail

if [ "${2:-}" != "--stop" ] && [ -z "${DISPLAY:-}" ]; then
    # Large enough that the pointer, which starts in the middle, is beside any test window at the
    # top left and shows no hover tips in it.
    exec xvfb-run -a -s "-screen 0 2400x1500x24" "$0" "$@"
fi

export WINEPREFIX="$1"
shift
export WINEDEBUG=-all WINEARCH=win64 WINEDLLOVERRIDES="mscoree,mshtml=;winedbg.exe=d"
limit="${ZIREL_WINE_TIMEOUT:-300}"

if [ "$1" = "--stop" ]; then
    wineserver -k 2>/dev/null || true
    exit 0
fi

# A server left by a run on another display is ended first.
wineserver -k 2>/dev/null || true

exit_mark_dir=$(mktemp -d)
trap 'rm -rf "$exit_mark_dir"' EXIT
export TEST_PREMATURE_EXIT_FILE="Z:${exit_mark_dir//\//\\}\\premature-exit"

status=0
timeout --kill-after=10 "$limit" wine "$@" || status=$?

if [ -e "$exit_mark_dir/premature-exit" ]; then
    echo "wine-run: $* stopped before the end of its tests (exit status $status)" >&2
    [ $status -ne 0 ] || status=1
fi

if [ "$1" = "wineboot" ] && [ $status -eq 0 ]; then
    # No debugger for crashes in this prefix at all, in case a program starts one another way.
    timeout 60 wine reg delete 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\AeDebug' \
        /v Debugger /f >/dev/null 2>&1 || true
fi

if [ $status -eq 124 ] || [ $status -eq 137 ]; then
    echo "wine-run: $* did not finish within $limit s; ending the prefix" >&2
    wineserver -k 2>/dev/null || true
fi
# Wine's own processes end once the program has; should one not, it is ended too.
if ! timeout 60 wineserver -w; then
    wineserver -k 2>/dev/null || true
fi
exit $status
