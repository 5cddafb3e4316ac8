#!/usr/bin/env bash
# Installs what the Windows cross build and its tests need: MinGW-w64, Wine, NSIS, and Debian's
# source packages enabled (libpng and libjpeg are built from them). Unattended and idempotent;
# tools/setup.sh and tools/build-windows.sh run it.
set -euo pipefail

packages=(
    # MinGW-w64 with posix threads and zlib for Windows
    g++-mingw-w64-x86-64-posix mingw-w64-tools libz-mingw-w64-dev
    # dpkg-source for Debian's libpng and libjpeg sources
    dpkg-dev
    # the Windows tests: Wine, a headless display, the render comparison
    wine64 wine xvfb xauth python3
    # the setup program (NSIS's makensis, with its 64-bit stubs) and its version resource read back
    nsis python3-pefile
)

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
# Other builds on the machine may hold dpkg's lock for a while; wait for it rather than fail.
apt_get() { DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 "$@"; }

# The apt sources need deb-src entries for the same archive.
sources_changed=0
for list in /etc/apt/sources.list.d/*.sources; do
    if [ -f "$list" ] && grep -q '^Types: deb$' "$list"; then
        $sudo sed -i 's/^Types: deb$/Types: deb deb-src/' "$list"
        sources_changed=1
    fi
done
if [ -f /etc/apt/sources.list ] && grep -q '^deb ' /etc/apt/sources.list &&
    ! grep -q '^deb-src ' /etc/apt/sources.list; then
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list | $sudo tee -a /etc/apt/sources.list >/dev/null
    sources_changed=1
fi
# (grep reads the whole listing: with -q it could stop early and fail the pipe.)
if [ $sources_changed -eq 1 ] || ! apt-cache showsrc libpng1.6 2>/dev/null | grep '^Package:' >/dev/null; then
    echo "setup-windows: enabling Debian source packages"
    apt_get update -qq
fi

bash "$(dirname "$0")/install-missing-packages.sh" setup-windows "${packages[@]}"
