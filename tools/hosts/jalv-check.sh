#!/usr/bin/env bash
# Debian's jalv 1.6.6 runs the LV2 plug-in with its generic controls (jalv.gtk3 -g) on a virtual
# display, once per preset given on its command line (each factory preset and "Default"), and
# dumps what the plug-in tells those controls; the last value of each parameter must be the
# preset's. Run by hand after a build, never in CI:
#     apt-get install jalv jackd2
#     bash tools/hosts/jalv-check.sh
# The plug-in is installed the README's way (cmake --install --prefix ~) into a scratch home folder;
# jalv plays into a JACK server of the script's own on the dummy driver. The build folder is
# ZIREL_BUILD_DIR (build). Exit code 0 when every value arrives, 1 when one does not, 2 when jalv
# or JACK failed.
set -euo pipefail
cd "$(dirname "$0")/../.."

build_dir="${ZIREL_BUILD_DIR:-build}"
plugin=https://ostrane.example/plugins/zirel

for program in jalv.gtk3 jackd xvfb-run stdbuf; do
    command -v "$program" > /dev/null || { echo "jalv-check: needs $program" >&2; exit 2; }
done

scratch="$(mktemp -d)"
jack_group=""
cleanup() {
    if [ -n "$jack_group" ]; then kill -- "-$jack_group" 2> /dev/null || true; fi
    rm -rf "$scratch"
}
trap cleanup EXIT
export HOME="$scratch"
export JACK_DEFAULT_SERVER="zirel-jalv-check-$$"

cmake --install "$build_dir" --prefix "$HOME" > /dev/null
bundle="$HOME/.lv2/Ostrane Zirel.lv2"

setsid jackd -n "$JACK_DEFAULT_SERVER" -d dummy -r 48000 -p 256 > "$scratch/jackd.log" 2>&1 &
jack_group=$!
sleep 2

# "URI<tab>label" for each preset the bundle publishes.
python3 - "$bundle" > "$scratch/presets.txt" << 'EOF'
import re
import sys
from pathlib import Path

for turtle in ("manifest.ttl", "presets.ttl"):
    text = (Path(sys.argv[1]) / turtle).read_text()
    for uri, body in re.findall(r"^<([^>]+)>\n((?:\t.*\n)+)", text, re.M):
        label = re.search(r'rdfs:label "([^"]*)"', body)
        if "pset:Preset" in body and label:
            print(f"{uri}\t{label[1]}")
EOF

while IFS=$'\t' read -r uri label; do
    # jalv runs until it is stopped; what it dumped by then is kept.
    timeout 10 xvfb-run -a stdbuf -oL jalv.gtk3 -g -d -p "$uri" "$plugin" > "$scratch/$label.log" 2>&1 || true
done < "$scratch/presets.txt"

python3 - "$scratch" "$HOME/.vst3/presets/Ostrane/Ostrane Zirel" source/plugin/ParameterTable.h << 'EOF'
import re
import sys
from pathlib import Path

scratch, preset_dir, table = (Path(a) for a in sys.argv[1:])

# {ParameterIds::detune, "Detune", ParameterKind::continuous, 0.0f, 50.0f, 0.1f, 0.7f, 10.0f, ...
number = r"\s*(-?[\d.]+)f"
entry = re.compile(r"\{ParameterIds::(\w+), \"[^\"]+\", ParameterKind::\w+," + ",".join([number] * 5))
defaults = {m[1]: float(m[6]) for m in entry.finditer(table.read_text())}


def expected(label):
    if label == "Default":
        return defaults
    text = (preset_dir / f"{label}.vstpreset").read_bytes().decode("latin-1")
    return {m[1]: float(m[2]) for m in re.finditer(r'<PARAM id="(\w+)" value="([^"]*)"', text)}


def shown(log):
    # Each "## Plugin => UI ##" patch:Set: the last value of each parameter is what the controls show.
    values = {}
    for block in log.split("## ")[1:]:
        if block.startswith("Plugin => UI") and "a patch:Set" in block:
            prop = re.search(r"patch:property <[^>]*:(\w+)>", block)
            value = re.search(r'patch:value (?:"([^"]*)"(?:\^\^\S+)?|(true|false))', block)
            if prop and value:
                values[prop[1]] = float(value[1]) if value[1] is not None else float(value[2] == "true")
    return values


failures = 0
labels = [line.split("\t")[1] for line in (scratch / "presets.txt").read_text().splitlines()]
for label in labels:
    want, got = expected(label), shown((scratch / f"{label}.log").read_text(errors="replace"))
    wrong = [f"{ident}: shows {got.get(ident, 'nothing')}, preset {value:g}"
             for ident, value in want.items() if got.get(ident) is None or abs(got[ident] - value) > 1e-4]
    failures += bool(wrong)
    print(f"{label:<20} {len(want) - len(wrong):2} of {len(want)} values shown")
    for line in wrong:
        print(f"    {line}")

print(f"jalv 1.6.6 (LV2, generic controls): {len(labels) - failures} of {len(labels)} presets show every value")
sys.exit(1 if failures or not labels else 0)
EOF
