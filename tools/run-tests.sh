#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test through ctest.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir="${ZIREL_BUILD_DIR:-build}"
jobs="${ZIREL_JOBS:-$(nproc)}"

bash tools/setup.sh
cmake -S . -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build "$build_dir" -j "$jobs"
ctest --test-dir "$build_dir" --output-on-failure -j "$jobs"
