#!/usr/bin/env bash
# Builds the Windows module, zirel-render.exe, the Windows tests and the release archive
# (tools/build-windows.sh), then runs the tests under Wine. The comparisons with the Linux build
# (rendered audio, state blocks, presets) need the Linux tree built first (tools/run-tests.sh):
# without it they are skipped, and under CI (CI=true) a skipped test fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/build-windows.sh

build_dir="${ZIREL_WINDOWS_BUILD_DIR:-build-windows}"
log="$build_dir/windows-tests.log"
ctest --test-dir "$build_dir" --output-on-failure | tee "$log"

if [ "${CI:-}" = true ] && grep -q '\*\*\*Skipped' "$log"; then
    echo "run-windows-tests: tests were skipped (is the Linux tree built?)" >&2
    exit 1
fi
