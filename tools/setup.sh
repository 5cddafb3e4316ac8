#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the tools need.
# Unattended and idempotent: only missing packages are installed.
set -euo pipefail

packages=(
    # toolchain and test frameworks
    build-essential cmake ninja-build pkg-config ccache
    googletest libgtest-dev libbenchmark-dev
    clang-14 libclang-rt-14-dev clang-format-14
    # RealtimeSanitizer (tools/sanitize.sh rtsan, from bookworm-security) and the symbolizer
    # that makes every sanitizer report readable
    clang-22 libclang-rt-22-dev llvm-14
    # lld links the sanitizer builds in seconds where GNU ld takes minutes
    lld-14
    # JUCE 7.0.5 with what its Linux build needs
    juce-modules-source libxcursor-dev libasound2-dev libjack-jackd2-dev
    libfreetype-dev libfontconfig1-dev libx11-dev libxext-dev libxinerama-dev libxrandr-dev
    libflac-dev libvorbis-dev libogg-dev
    # text rendering and headless display for editor tests
    fonts-dejavu-core fontconfig-config xvfb xauth
    # LV2 validation, demo audio and measurement
    lilv-utils sordi espeak-ng sox
    # the LV2 test host: lilv and libsndfile, as lv2apply uses them
    liblilv-dev libsndfile1-dev
    # the Windows build (tools/build-windows.sh): MinGW-w64 with posix threads, zlib for Windows,
    # dpkg-source for Debian's libpng and libjpeg sources, Wine to run the Windows tests
    g++-mingw-w64-x86-64-posix mingw-w64-tools libz-mingw-w64-dev dpkg-dev wine64 wine python3
)

sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
apt_get() { DEBIAN_FRONTEND=noninteractive $sudo apt-get -o DPkg::Lock::Timeout=600 "$@"; }

# The Windows build compiles libpng and libjpeg from Debian's source packages: make sure the
# machine's apt sources include deb-src entries for the same archive.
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
if [ $sources_changed -eq 1 ] || ! apt-cache showsrc libpng1.6 2>/dev/null | grep '^Package:' >/dev/null; then
    echo "setup: enabling Debian source packages"
    apt_get update -qq
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    echo "setup: all packages present"
    exit 0
fi

echo "setup: installing ${missing[*]}"
apt_get update -qq
apt_get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
echo "setup: done"
