#!/usr/bin/env bash
# Builds the Debian package ostrane-zirel_0.0.1_amd64.deb with CPack from a Release build:
#   bash tools/build-deb.sh [OUTPUT_FOLDER]      (default: the build folder)
# Only the packaged targets are built; dpkg-shlibdeps computes the runtime dependencies.
set -euo pipefail
cd "$(dirname "$0")/.."

source tools/configure.sh > /dev/null
output_dir="$(realpath -m "${1:-$build_dir}")"
cmake --build "$build_dir" -j "$jobs" --target OstraneZirel_VST3 OstraneZirel_LV2 OstraneZirel_Standalone \
    zirel-render ZirelPackageDocs
cpack --config "$build_dir/CPackConfig.cmake" -B "$output_dir" > /dev/null
rm -rf "$output_dir/_CPack_Packages"
ls "$output_dir"/ostrane-zirel_*.deb
