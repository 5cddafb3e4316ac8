#!/usr/bin/env bash
# Cross-builds the Windows x86-64 module, zirel-render.exe, the factory presets, the Windows tests,
# the release archive and the setup program (NSIS) into build-windows/ with Debian's MinGW-w64.
# Installs what it needs first (tools/setup-windows.sh). The presets are written by the Windows module
# itself, under Wine.
#
# Debian ships zlib for MinGW but not libpng or libjpeg, which Debian's JUCE takes from the
# system: they are built once from Debian's own source packages (pinned below) into a cache
# folder outside the clone, which every later run and every clone reuses.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/setup-windows.sh

build_dir="${ZIREL_WINDOWS_BUILD_DIR:-build-windows}"
jobs="${ZIREL_JOBS:-$(nproc)}"
toolchain="$PWD/cmake/mingw-w64-x86_64.cmake"

png_source=libpng1.6
png_version=1.6.39-2+deb12u5
jpeg_source=libjpeg-turbo
jpeg_version=1:2.1.5-2

cache_root="${ZIREL_CACHE_DIR:-${XDG_CACHE_HOME:-$HOME/.cache}/ostrane-zirel}"
deps="$cache_root/mingw-w64/${png_source}_${png_version}-${jpeg_source}_${jpeg_version/:/_}"

build_dependencies() {
    work="$(mktemp -d "$cache_root/mingw-w64/.build.XXXXXX")"
    trap 'rm -rf "$work"' EXIT
    echo "build-windows: building $png_source $png_version and $jpeg_source $jpeg_version for Windows"
    (
        cd "$work"
        apt-get source -qq "$png_source=$png_version" "$jpeg_source=$jpeg_version" >/dev/null 2>&1 ||
            apt-get source "$png_source=$png_version" "$jpeg_source=$jpeg_version"
    )
    local common=(-G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_TOOLCHAIN_FILE="$toolchain"
        -DCMAKE_INSTALL_PREFIX="$work/prefix" -DCMAKE_POSITION_INDEPENDENT_CODE=ON)
    cmake -S "$work"/libjpeg-turbo-*/ -B "$work/jpeg-build" "${common[@]}" \
        -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=OFF >/dev/null
    cmake --build "$work/jpeg-build" -j "$jobs" --target install >/dev/null
    # JUCE reads libjpeg's internal declarations too, as Debian's libjpeg-dev installs them.
    cp "$work"/libjpeg-turbo-*/jpegint.h "$work/prefix/include/"
    # JUCE includes jpeglib.h inside a namespace of its own, after <windows.h>: the "boolean"
    # typedef (unsigned char, the same as rpcndr.h's) must be declared there too, not skipped.
    sed -i 's|^#ifndef __RPCNDR_H__.*|#if 1|' "$work/prefix/include/jconfig.h"
    cmake -S "$work"/libpng1.6-*/ -B "$work/png-build" "${common[@]}" \
        -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
        -DZLIB_LIBRARY=/usr/x86_64-w64-mingw32/lib/libz.a \
        -DZLIB_INCLUDE_DIR=/usr/x86_64-w64-mingw32/include >/dev/null
    cmake --build "$work/png-build" -j "$jobs" --target install >/dev/null
    rm -rf "$deps"
    mv "$work/prefix" "$deps"
}

mkdir -p "$cache_root/mingw-w64"
(
    # Another run may be filling the same cache.
    flock 9
    if [ ! -f "$deps/lib/libpng16.a" ] || [ ! -f "$deps/lib/libjpeg.a" ] || [ ! -f "$deps/include/jpegint.h" ] ||
        grep -q __RPCNDR_H__ "$deps/include/jconfig.h"; then
        build_dependencies
    fi
) 9>"$cache_root/mingw-w64/.lock"

# As in the Linux build, any compiler warning in our sources fails the build under CI.
werror=()
if [ "${CI:-}" = true ]; then werror=(-DZIREL_WERROR=ON); fi

cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release "${werror[@]}" \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DZIREL_WINDOWS_DEPS="$deps"
cmake --build "$build_dir" -j "$jobs" ${ZIREL_WINDOWS_TARGETS:+--target $ZIREL_WINDOWS_TARGETS}
