#!/usr/bin/env bash
# Fuzzes setStateInformation for the given number of inputs (default 20000): builds the StateFuzzer
# target with clang-14, libFuzzer, ASan and UBSan in its own build folder, runs it from the saved-state
# corpus in tests/data/state and prints how many inputs ran, how long it took and how fast.
# Exits non-zero when the fuzzer finds a crash; the input that caused it is kept in the build folder.
# ZIREL_JOBS sets the parallel build jobs, ZIREL_FUZZ_BUILD_DIR the build folder.
set -euo pipefail

runs="${1:-20000}"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${ZIREL_FUZZ_BUILD_DIR:-$root/build-fuzz}"
jobs="${ZIREL_JOBS:-$(nproc)}"

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14 \
    -DZIREL_BUILD_TESTS=OFF -DZIREL_BUILD_FUZZERS=ON >/dev/null
cmake --build "$build" --target StateFuzzer -j "$jobs"

# libFuzzer adds the inputs it finds to the first corpus folder; the checked-in corpus stays untouched.
corpus="$build/state-corpus"
artifacts="$build/state-artifacts"
log="$build/state-fuzz.log"
mkdir -p "$corpus" "$artifacts"

start=$(date +%s%N)
status=0
# A restore must return promptly: an input that takes seconds is reported as a hang.
"$build/tests/fuzz/StateFuzzer" -runs="$runs" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$artifacts/" "$corpus" "$root/tests/data/state" >"$log" 2>&1 || status=$?
end=$(date +%s%N)

executed=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
ms=$(((end - start) / 1000000))
seconds="$((ms / 1000)).$(printf '%03d' $((ms % 1000)))"
rate=$((${executed:-0} * 1000 / (ms > 0 ? ms : 1)))

if [ "$status" -ne 0 ]; then
    grep -E "ERROR|SUMMARY|StateFuzzer:|Test unit written" "$log" || tail -40 "$log"
    echo "fuzz-state: FAILED after ${executed:-?} runs in ${seconds} s; see $log and $artifacts"
    exit "$status"
fi

echo "fuzz-state: $executed runs in $seconds s ($rate exec/s), no crash"
