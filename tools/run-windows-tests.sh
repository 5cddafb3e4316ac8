#!/usr/bin/env bash
# Builds the Windows module, zirel-render.exe, the Windows tests and the release archive
# (tools/build-windows.sh), then runs the tests under Wine. The comparison with the Linux build's
# zirel-render needs the Linux tree built first (tools/run-tests.sh); without it that test is skipped.
set -euo pipefail
cd "$(dirname "$0")/.."

bash tools/build-windows.sh
ctest --test-dir "${ZIREL_WINDOWS_BUILD_DIR:-build-windows}" --output-on-failure
