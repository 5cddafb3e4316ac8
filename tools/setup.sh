#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the tools need, the Windows cross build's
# included.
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
    # applies tools/lv2/juce-lv2-client.patch to JUCE's LV2 client at build time
    patch
    # text rendering and headless display for editor tests
    fonts-dejavu-core fontconfig-config xvfb xauth
    # LV2 validation, demo audio and measurement
    lilv-utils sordi espeak-ng sox
    # LV2's own schemas, which the bundle is validated against
    lv2-dev
    # peer plug-ins for tools/bench-peers.sh, and profilers
    calf-plugins mda-lv2 linux-perf valgrind
    # the LV2 test host: lilv and libsndfile, as lv2apply uses them
    liblilv-dev libsndfile1-dev
    # the Debian package: dpkg-shlibdeps for its dependencies, file for CPack, lintian to check it
    dpkg-dev file lintian
)

bash "$(dirname "$0")/install-missing-packages.sh" setup "${packages[@]}"

# The Windows cross build and Wine (tools/build-windows.sh).
bash "$(dirname "$0")/setup-windows.sh"
