#!/usr/bin/env bash
# Debian's Ardour 7.3 loads every factory preset into the VST3 plug-in, headless, and reads the
# values back, then saves and reopens the session; each value must be the preset's. Ardour 7.3
# froze on the first preset of a plug-in that calls restartComponent from inside
# setComponentState. It also reports, without judging, what Ardour's controls show of the LV2's
# parameters and whether the LV2 state it saves is the preset's. Run by hand after a build, never
# in CI:
#     apt-get install ardour
#     bash tools/hosts/ardour-check.sh
# The plug-in is installed the README's way (cmake --install --prefix ~) into a scratch home folder
# that Ardour runs in; the build folder is ZIREL_BUILD_DIR (build). Exit code 0 when every VST3
# value reads back, 1 when one does not, 2 when Ardour froze or failed.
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
python3 - "$scratch" "$preset_dir" "$HOME/.lv2/Ostrane Zirel.lv2/presets.ttl" source/plugin/ParameterTable.h << 'EOF'
import re
import sys
from pathlib import Path

scratch, preset_dir, lv2_presets, table = (Path(a) for a in sys.argv[1:])

# {ParameterIds::detune, "Detune", ParameterKind::continuous, 0.0f, 50.0f, 0.1f, 0.7f, 10.0f, ...
number = r"\s*(-?[\d.]+)f"
entry = re.compile(r"\{ParameterIds::(\w+), \"([^\"]+)\", ParameterKind::\w+," + ",".join([number] * 5))
parameters = [(m[1], m[2], float(m[3]), float(m[4]), float(m[6]), float(m[7])) for m in entry.finditer(table.read_text())]


def normalised(value, low, high, skew):
    proportion = (value - low) / (high - low)
    return proportion if skew == 1 else proportion ** skew


def file_values(name):
    text = (preset_dir / f"{name}.vstpreset").read_bytes().decode("latin-1")
    return {m[1]: float(m[2]) for m in re.finditer(r'<PARAM id="(\w+)" value="([^"]*)"', text)}


read, loaded = {}, {}
for line in (scratch / "ardour.txt").read_text().splitlines():
    fields = line.split("\t")
    if fields[0] == "LOADED":
        loaded[fields[1]] = fields[2]
    elif fields[0] == "VALUE":
        read.setdefault(fields[1], {})[int(fields[2])] = (fields[3], float(fields[4]))


def wrong_vst3(stage, preset):
    expected = file_values(preset)
    wrong = []
    for index, (ident, name, low, high, skew, _) in enumerate(parameters):
        label, value = read.get(stage, {}).get(index, ("(none)", float("nan")))
        want = normalised(expected[ident], low, high, skew)
        if label != name or not abs(value - want) <= 1e-4:
            wrong.append(f"{name}: read {label} {value:.6f}, preset {expected[ident]:g} is {want:.6f}")
    return wrong


def report(title, wrong):
    print(f"{title}, {len(parameters) - len(wrong):2} of {len(parameters)} values read back")
    for line in wrong:
        print(f"    {line}")
    return bool(wrong)


failures = 0
for preset, time in loaded.items():
    failures += report(f"{preset:<20} loaded in {time:>9}", wrong_vst3(preset, preset))
last = list(loaded)[-1]
reopened = report(f"session saved after {last}, reopened", wrong_vst3("reopened", last))
print(f"Ardour 7.3 (VST3): {len(loaded) - failures} of {len(loaded)} presets load with every value read back;"
      f" the reopened session {'lost values' if reopened else 'holds every value'}")

# The LV2, reported only: Ardour 7.3 shows its parameters' values through controls of its own.
first = list(loaded)[0]
for stage, meaning in (("lv2 added", "after adding the plug-in (defaults)"), ("lv2 preset", f"after loading {first}"),
                       ("lv2 reopened", f"after reopening the session saved with {first}")):
    values = [value for _, value in sorted(read.get(stage, {}).values())]
    zeros = sum(value == 0 for value in values)
    print(f"Ardour 7.3 (LV2): its controls read 0 for {zeros} of {len(values)} parameters {meaning}")


def state_strings(text):
    return re.findall(r'zirel:StateString> "([^"]*)"', text)


presets = lv2_presets.read_text()
wanted = presets[presets.index(f'rdfs:label "{first}"'):]
saved = [s for f in sorted((scratch / "session/plugins").glob("*/state*/state.ttl")) for s in state_strings(f.read_text())]
same = bool(saved) and saved[-1] == state_strings(wanted)[0]
print(f"Ardour 7.3 (LV2): the plug-in state it saved with the session {'is' if same else 'is NOT'} {first}'s")

sys.exit(1 if failures or reopened or not loaded else 0)
EOF
