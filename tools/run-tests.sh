#!/usr/bin/env bash
# Sets up the machine, builds everything and runs every test through ctest.
set -euo pipefail
cd "$(dirname "$0")/.."

source tools/configure.sh
cmake --build "$build_dir" -j "$jobs"
ctest --test-dir "$build_dir" --output-on-failure -j "$jobs"
