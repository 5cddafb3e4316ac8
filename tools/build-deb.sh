#!/usr/bin/env bash
# Builds the Debian package ostrane-zirel_0.0.1_amd64.deb with CPack from a Release build:
#   bash tools/build-deb.sh [OUTPUT_FOLDER]      (default: the build folder)
# Only what the package takes is built (the target ZirelProduct); dpkg-shlibdeps computes the
# runtime dependencies.
set -euo pipefail
cd "$(dirname "$0")/.."

source tools/configure.sh > /dev/null
output_dir="$(realpath -m "${1:-$build_dir}")"
cmake --build "$build_dir" -j "$jobs" --target ZirelProduct
mkdir -p "$output_dir"
log="$output_dir/cpack.log"
cpack --config "$build_dir/CPackConfig.cmake" -B "$output_dir" > "$log" 2>&1 || { cat "$log" >&2; exit 1; }
rm -rf "$output_dir/_CPack_Packages" "$log"
ls "$output_dir"/ostrane-zirel_*.deb
