#!/usr/bin/env bash
# Debian's Ardour 7.3 loads every factory preset into the VST3 plug-in, headless, and reads the
# values back; each must be the preset's. Ardour 7.3 froze on the first preset of a plug-in that
# calls restartComponent from inside setComponentState. Run by hand after a build, never in CI:
#     apt-get install ardour
#     bash tools/hosts/ardour-check.sh
# The plug-in is installed the README's way (cmake --install --prefix ~) into a scratch home folder
# that Ardour runs in; the build folder is ZIREL_BUILD_DIR (build). Exit code 0 when every value
# reads back, 1 when one does not, 2 when Ardour froze or failed.
set -euo pipefail
cd "$(dirname "$0")/../.."

build_dir="${ZIREL_BUILD_DIR:-build}"
timeout_seconds="${ZIREL_ARDOUR_TIMEOUT:-120}"

command -v ardour7-lua > /dev/null || { echo "ardour-check: needs Ardour 7 (apt-get install ardour)" >&2; exit 2; }

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
export HOME="$scratch"

cmake --install "$build_dir" --prefix "$HOME" > /dev/null
bundle="$HOME/.vst3/Ostrane Zirel.vst3"
preset_dir="$HOME/.vst3/presets/Ostrane/Ostrane Zirel"

# Ardour's window scans new VST3 bundles when it starts; its Lua interpreter reads only that scan's
# cache, so the scan is run as the window would run it.
LD_LIBRARY_PATH=/usr/lib/ardour7 /usr/lib/ardour7/ardour-vst3-scanner -q "$bundle"

presets=()
for file in "$preset_dir"/*.vstpreset; do presets+=("$(basename "$file" .vstpreset)"); done

status=0
timeout "$timeout_seconds" ardour7-lua tools/hosts/ardour-load-presets.lua "$scratch/session" "${presets[@]}" \
    > "$scratch/ardour.txt" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
    grep -E "^(LOADED|Error)" "$scratch/ardour.txt" >&2 || true
    if [ "$status" -eq 124 ]; then
        loaded=$(grep -c "^LOADED" "$scratch/ardour.txt" || true)
        echo "ardour-check: Ardour froze after loading $loaded of ${#presets[@]} presets" \
            "(no answer in $timeout_seconds s)" >&2
    else
        echo "ardour-check: ardour7-lua failed ($status)" >&2
    fi
    exit 2
fi

# What Ardour read against each preset file's own values, through the parameters' ranges.
python3 - "$scratch/ardour.txt" "$preset_dir" source/plugin/ParameterTable.h << 'EOF'
import re
import sys
from pathlib import Path

report, preset_dir, table = sys.argv[1:]

# {ParameterIds::detune, "Detune", ParameterKind::continuous, 0.0f, 50.0f, 0.1f, 0.7f, ...
number = r"\s*(-?[\d.]+)f"
entry = re.compile(r"\{ParameterIds::(\w+), \"([^\"]+)\", ParameterKind::\w+," + ",".join([number] * 4))
parameters = [(m[1], m[2], float(m[3]), float(m[4]), float(m[6])) for m in entry.finditer(Path(table).read_text())]


def normalised(value, low, high, skew):
    proportion = (value - low) / (high - low)
    return proportion if skew == 1 else proportion ** skew


def file_values(name):
    text = (Path(preset_dir) / f"{name}.vstpreset").read_bytes().decode("latin-1")
    return {m[1]: float(m[2]) for m in re.finditer(r'<PARAM id="(\w+)" value="([^"]*)"', text)}


read = {}
times = {}
for line in Path(report).read_text().splitlines():
    fields = line.split("\t")
    if fields[0] == "LOADED":
        times[fields[1]] = fields[2]
    elif fields[0] == "VALUE":
        read.setdefault(fields[1], {})[int(fields[2])] = (fields[3], float(fields[4]))

failures = 0
for preset in times:
    expected = file_values(preset)
    wrong = []
    for index, (ident, name, low, high, skew) in enumerate(parameters):
        label, value = read.get(preset, {}).get(index, ("(none)", float("nan")))
        want = normalised(expected[ident], low, high, skew)
        if label != name or not abs(value - want) <= 1e-4:
            wrong.append(f"{name}: read {label} {value:.6f}, preset {expected[ident]:g} is {want:.6f}")
    failures += bool(wrong)
    print(f"{preset:<20} loaded in {times[preset]:>9}, {len(parameters) - len(wrong):2} of {len(parameters)} values read back")
    for line in wrong:
        print(f"    {line}")

print(f"Ardour 7.3 (VST3): {len(times) - failures} of {len(times)} presets load with every value read back")
sys.exit(1 if failures or not times else 0)
EOF
