#!/usr/bin/env bash
# Prints one table of real-time factors: the doubler chain alone and the built VST3 module as a host
# runs it (Drift and Static, 48 and 192 kHz, mono in and stereo out, 512-sample blocks, 60 s of voice,
# default settings but the mode) next to two peer plug-ins run by lv2bench in the same minutes (Calf
# Multi Chorus and MDA Detune, 512-sample blocks, 60 s at 48 kHz). Each figure is the best of ROUNDS
# interleaved runs (default 3), so every row sees the same machine load.
# Installs nothing: tools/setup.sh brings lilv-utils, calf-plugins and mda-lv2.
#   tools/bench-peers.sh [BUILD_DIR]     (default: build; the script builds bench_chain_realtime,
#                                         bench_hosted_realtime and the VST3 module there)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
rounds="${ROUNDS:-3}"
seconds=60
block=512
rate=48000 # lv2bench's own sample rate
calf="http://calf.sourceforge.net/plugins/MultiChorus"
detune="http://drobilla.net/plugins/mda/Detune"

fail() {
    echo "bench-peers: $*" >&2
    exit 1
}

command -v lv2bench >/dev/null || fail "lv2bench is missing: run tools/setup.sh"
for uri in "$calf" "$detune"; do
    lv2info "$uri" >/dev/null 2>&1 || fail "$uri is not installed: run tools/setup.sh"
done
[ -f "$build/CMakeCache.txt" ] || fail "no configured build in $build (cmake -S . -B $build -G Ninja -DCMAKE_BUILD_TYPE=Release)"
grep -q "CMAKE_BUILD_TYPE:STRING=Release" "$build/CMakeCache.txt" || fail "$build is not a Release build"
cmake --build "$build" --target bench_chain_realtime bench_hosted_realtime OstraneZirel_VST3 >/dev/null
chain="$build/bench/bench_chain_realtime"
hosted="$build/bench/bench_hosted_realtime"

declare -A best
keep_best() { # key factor
    if [ -z "${best[$1]:-}" ] || awk -v a="$2" -v b="${best[$1]}" 'BEGIN { exit !(a > b) }'; then
        best[$1]="$2"
    fi
}

cpu_seconds() { # command... -> user + system CPU seconds of the command
    local TIMEFORMAT='%3U %3S' times
    times=$({ time "$@" >/dev/null; } 2>&1)
    awk -v t="$times" 'BEGIN { split(t, p, " "); printf "%.3f", p[1] + p[2] }'
}

# lv2bench reports the wall-clock time of the plug-in's run() calls. Its CPU time is the whole
# process's less that of a one-block run, which leaves out loading the LV2 world.
peer() { # name uri
    local frames=$((seconds * rate)) wall cpu startup
    wall=$(lv2bench -b "$block" -n "$frames" "$2" | awk -v uri="$2" '$2 == uri { print $1 }')
    [ -n "$wall" ] || fail "lv2bench gave no figure for $2"
    keep_best "$1|wall" "$(awk -v s="$seconds" -v t="$wall" 'BEGIN { printf "%.1f", s / t }')"
    cpu=$(cpu_seconds lv2bench -b "$block" -n "$frames" "$2")
    startup=$(cpu_seconds lv2bench -b "$block" -n "$block" "$2")
    keep_best "$1|cpu" "$(awk -v s="$seconds" -v c="$cpu" -v b="$startup" \
        'BEGIN { d = c - b; if (d <= 0) d = 0.001; printf "%.1f", s / d }')"
}

# name|rate|program|mode: the chain alone, then the VST3 module through JUCE's VST3 hosting.
ours=()
for program in chain hosted; do
    label="Ostrane Zirel"
    [ "$program" = hosted ] && label="Ostrane Zirel VST3"
    for rateAndMode in "48000 Drift" "48000 Static" "192000 Drift" "192000 Static"; do
        read -r sampleRate mode <<<"$rateAndMode"
        ours+=("$label, $mode|$sampleRate|$program|${mode,,}")
    done
done
load_before=$(cut -d' ' -f1-3 /proc/loadavg)

for ((round = 1; round <= rounds; ++round)); do
    for row in "${ours[@]}"; do
        IFS='|' read -r name sampleRate program mode <<<"$row"
        binary="$chain"
        [ "$program" = hosted ] && binary="$hosted"
        read -r wall cpu < <("$binary" "$mode" "$sampleRate" "$seconds" "$block")
        [ -n "$cpu" ] || fail "$binary gave no figure for $mode at $sampleRate Hz"
        keep_best "$name|$sampleRate|wall" "$wall"
        keep_best "$name|$sampleRate|cpu" "$cpu"
    done
    peer "Calf Multi Chorus|$rate" "$calf"
    peer "MDA Detune|$rate" "$detune"
done

ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }
calf_wall="${best[Calf Multi Chorus|$rate|wall]}"
calf_cpu="${best[Calf Multi Chorus|$rate|cpu]}"

printf "%-28s %7s %11s %9s %11s %9s\n" "Processor" "Rate" "Wall clock" "vs Calf" "CPU time" "vs Calf"
rows=()
for row in "${ours[@]}"; do
    IFS='|' read -r name sampleRate _ <<<"$row"
    rows+=("$name|$sampleRate")
done
for key in "${rows[@]}" "Calf Multi Chorus|$rate" "MDA Detune|$rate"; do
    IFS='|' read -r name sampleRate <<<"$key"
    wall="${best[$key|wall]}"
    cpu="${best[$key|cpu]}"
    printf "%-28s %7s %10sx %8sx %10sx %8sx\n" "$name" "$sampleRate" "$wall" "$(ratio "$wall" "$calf_wall")" \
        "$cpu" "$(ratio "$cpu" "$calf_cpu")"
done
echo "real-time factors, best of $rounds rounds; blocks of $block samples, ${seconds} s of audio per run;" \
    "load average before: $load_before, after: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
