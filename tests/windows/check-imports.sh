#!/usr/bin/env bash
# Every DLL that the given Windows binaries import must be one that Windows itself provides (Wine
# ships its own build of each): no MinGW runtime DLL, nothing that needs installing.
set -euo pipefail

system_dlls=/usr/lib/x86_64-linux-gnu/wine/x86_64-windows
status=0
for binary in "$@"; do
    imports=$(x86_64-w64-mingw32-objdump -p "$binary" | sed -n 's/^\s*DLL Name: //p' | sort -fu)
    echo "$(basename "$binary"): $(echo $imports)"
    for dll in $imports; do
        if [ ! -e "$system_dlls/${dll,,}" ]; then
            echo "  not a Windows system DLL: $dll"
            status=1
        fi
    done
done
exit $status
