#!/usr/bin/env bash
# Sets up the machine, builds the plug-in and says where it is and how to install it.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${ZIREL_BUILD_DIR:-build}"
jobs="${ZIREL_JOBS:-$(nproc)}"

bash tools/setup.sh
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build_dir" --target OstraneZirel_VST3 -j "$jobs"

bundle="$(pwd)/$build_dir/OstraneZirel_artefacts/Release/VST3/Ostrane Zirel.vst3"
echo
echo "VST3 bundle: $bundle"
echo "Install it for the current user with:"
echo "  mkdir -p ~/.vst3 && cp -r \"$bundle\" ~/.vst3/"
