#!/usr/bin/env bash
# Prints one table of real-time factors: the doubler chain (Drift and Static, 48 and 192 kHz, mono in
# and stereo out, 512-sample blocks, 60 s of voice) next to two peer plug-ins run by lv2bench in the
# same minutes (Calf Multi Chorus and MDA Detune, 512-sample blocks, 60 s at 48 kHz). Each figure is
# the best of ROUNDS interleaved runs (default 3), so every row sees the same machine load.
# Installs nothing: tools/setup.sh brings lilv-utils, calf-plugins and mda-lv2.
#   tools/bench-peers.sh [BUILD_DIR]     (default: build; the script builds bench_chain_realtime there)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
rounds="${ROUNDS:-3}"
seconds=60
block=512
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
cmake --build "$build" --target bench_chain_realtime >/dev/null
chain="$build/bench/bench_chain_realtime"

declare -A best
keep_best() { # row factor
    if [ -z "${best[$1]:-}" ] || awk -v a="$2" -v b="${best[$1]}" 'BEGIN { exit !(a > b) }'; then
        best[$1]="$2"
    fi
}

peer() { # uri -> real-time factor at lv2bench's 48 kHz
    local frames=$((seconds * 48000)) time
    time=$(lv2bench -b "$block" -n "$frames" "$1" | awk -v uri="$1" '$2 == uri { print $1 }')
    [ -n "$time" ] || fail "lv2bench gave no figure for $1"
    awk -v f="$frames" -v t="$time" 'BEGIN { printf "%.1f", f / 48000 / t }'
}

rows=("Ostrane Zirel, Drift|48000|drift 48000" "Ostrane Zirel, Static|48000|static 48000"
      "Ostrane Zirel, Drift|192000|drift 192000" "Ostrane Zirel, Static|192000|static 192000")
load_before=$(cut -d' ' -f1-3 /proc/loadavg)

for ((round = 1; round <= rounds; ++round)); do
    for row in "${rows[@]}"; do
        IFS='|' read -r name rate args <<<"$row"
        # shellcheck disable=SC2086
        keep_best "$name|$rate" "$("$chain" $args "$seconds" "$block")"
    done
    keep_best "Calf Multi Chorus|48000" "$(peer "$calf")"
    keep_best "MDA Detune|48000" "$(peer "$detune")"
done

calf_factor="${best[Calf Multi Chorus|48000]}"
printf "%-24s %8s %12s %16s\n" "Processor" "Rate" "Real time" "vs Multi Chorus"
for key in "Ostrane Zirel, Drift|48000" "Ostrane Zirel, Static|48000" "Ostrane Zirel, Drift|192000" \
    "Ostrane Zirel, Static|192000" "Calf Multi Chorus|48000" "MDA Detune|48000"; do
    IFS='|' read -r name rate <<<"$key"
    printf "%-24s %8s %11sx %15sx\n" "$name" "$rate" "${best[$key]}" \
        "$(awk -v a="${best[$key]}" -v b="$calf_factor" 'BEGIN { printf "%.2f", a / b }')"
done
echo "blocks of $block samples, ${seconds} s of audio per run, best of $rounds rounds;" \
    "load average before: $load_before, after: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
