#!/usr/bin/env bash
# Builds and runs the tests under a sanitizer, each in its own build folder:
#   asan   AddressSanitizer + UndefinedBehaviorSanitizer (clang-14) over every test_* executable
#   tsan   ThreadSanitizer (clang-14) over the concurrency suites: the tests labelled "threads"
#   rtsan  RealtimeSanitizer (clang-22) over test_realtime, which runs processBlock as nonblocking
# Only test executables and what they need are built (no Standalone or benchmarks, and LV2 and
# zirel-render only because their tests run them). Every sanitizer stops at its first report, so any
# report fails the run.
# ZIREL_SANITIZE_JOBS sets the parallel jobs (default 2), ZIREL_SANITIZE_BUILD_DIR the build folder.
set -euo pipefail

main() {
    local mode="${1:-}"
    local root
    root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
    local jobs="${ZIREL_SANITIZE_JOBS:-2}"
    local cc cxx sanitizers extra="" runtime=""

    case "$mode" in
        asan)
            cc=clang-14 cxx=clang++-14
            sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=all"
            extra="-fsanitize-ignorelist=$root/tools/sanitize-ignorelist.txt"
            # JUCE links the plug-in modules with --no-undefined, so they link against the shared
            # ASan runtime, and so does every executable that may load them.
            local libasan
            libasan="$(clang-14 -print-file-name=libclang_rt.asan-x86_64.so)"
            runtime="-shared-libasan -Wl,-rpath,$(dirname "$libasan")"
            ;;
        tsan)
            cc=clang-14 cxx=clang++-14
            sanitizers="-fsanitize=thread"
            ;;
        rtsan)
            cc=clang-22 cxx=clang++-22
            sanitizers="-fsanitize=realtime"
            # JUCE 7.0.5 has a template constructor that no instantiation could compile
            # (AudioPluginInstance from a layout array); clang 19 and later reject it unless
            # template bodies are parsed only when they are instantiated.
            # clang 22 warns in JUCE 7.0.5's own headers (literal operators spelt the old way,
            # lambda captures that shadow); they are read as the system headers they are to us, so
            # the log shows only what concerns our code.
            extra="-fdelayed-template-parsing -isystem /usr/share/juce/modules"
            ;;
        *)
            echo "usage: $0 asan|tsan|rtsan" >&2
            exit 2
            ;;
    esac

    local build="${ZIREL_SANITIZE_BUILD_DIR:-$root/build-$mode}"

    # Unoptimised, JUCE builds four times faster under a sanitizer and the tests still take
    # seconds; ThreadSanitizer slows threads down far more, so its build is optimised. Line tables
    # are enough for symbolised reports.
    local optimise="-O0 -gline-tables-only -DNDEBUG"
    if [ "$mode" = tsan ]; then optimise="-O1 -gline-tables-only -DNDEBUG"; fi

    # GNU ld takes minutes of CPU for each instrumented JUCE binary; lld takes seconds.
    local linker="--ld-path=/usr/lib/llvm-14/bin/ld.lld $runtime"

    local start
    start=$(date +%s)
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" \
        -DCMAKE_C_FLAGS="$sanitizers -fno-omit-frame-pointer $extra" \
        -DCMAKE_CXX_FLAGS="$sanitizers -fno-omit-frame-pointer $extra" \
        -DCMAKE_C_FLAGS_RELWITHDEBINFO="$optimise" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$optimise" \
        -DCMAKE_EXE_LINKER_FLAGS="$sanitizers $linker" -DCMAKE_SHARED_LINKER_FLAGS="$sanitizers $linker" \
        -DCMAKE_MODULE_LINKER_FLAGS="$sanitizers $linker" \
        -DZIREL_BUILD_TESTS=ON -DZIREL_BUILD_FUZZERS=OFF >/dev/null

    local targets label="" skipped_label=""
    case "$mode" in
        asan)
            mapfile -t targets < <(ninja -C "$build" -t targets all |
                sed -n 's/^\(test_[a-z0-9_]*\): phony$/\1/p')
            # The install and package tests install the whole product, standalone application and
            # manual pages included, which this build leaves out.
            skipped_label=install
            ;;
        tsan)
            # The tests of the plug-in's own code, of which ctest runs those labelled "threads".
            targets=(zirel_code_tests)
            label=threads
            ;;
        rtsan)
            targets=(test_realtime)
            ;;
    esac

    if [ ${#targets[@]} -eq 0 ]; then
        echo "sanitize $mode: no test executables found" >&2
        exit 1
    fi

    cmake --build "$build" --target "${targets[@]}" -j "$jobs"
    local build_seconds=$(($(date +%s) - start))

    # grep reads all of nm's output: with -q it could stop early and fail the pipe under pipefail.
    if [ "$mode" = rtsan ] && ! nm "$build/tests/test_realtime" | grep __rtsan_realtime_enter >/dev/null; then
        echo "sanitize rtsan: no nonblocking function is instrumented in test_realtime" >&2
        exit 1
    fi

    local symbolizer=""
    if [ -x /usr/lib/llvm-14/bin/llvm-symbolizer ]; then
        symbolizer=":external_symbolizer_path=/usr/lib/llvm-14/bin/llvm-symbolizer"
    fi
    export ASAN_OPTIONS="halt_on_error=1:abort_on_error=1:detect_leaks=1$symbolizer${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
    export UBSAN_OPTIONS="halt_on_error=1:abort_on_error=1:print_stacktrace=1$symbolizer${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
    export TSAN_OPTIONS="halt_on_error=1:abort_on_error=1$symbolizer${TSAN_OPTIONS:+:$TSAN_OPTIONS}"
    export RTSAN_OPTIONS="halt_on_error=1:abort_on_error=1$symbolizer${RTSAN_OPTIONS:+:$RTSAN_OPTIONS}"

    # Executables that were not built appear in ctest as *_NOT_BUILT; they are not part of the run.
    local ctest_args=(--test-dir "$build" --output-on-failure -j "$jobs" -E '_NOT_BUILT$')
    if [ -n "$label" ]; then ctest_args+=(-L "^$label\$"); fi
    if [ -n "$skipped_label" ]; then ctest_args+=(-LE "^$skipped_label\$"); fi

    start=$(date +%s)
    local status=0
    if [ "$mode" = rtsan ]; then
        "$build/tests/test_realtime" || status=$?
    else
        ctest "${ctest_args[@]}" || status=$?
    fi
    local run_seconds=$(($(date +%s) - start))

    echo "sanitize $mode: built ${targets[*]} in ${build_seconds} s; tests ran in ${run_seconds} s"
    return "$status"
}

# Everything runs from main, so the whole script is read before it starts: editing it during a
# run cannot change what the run does.
main "$@"
