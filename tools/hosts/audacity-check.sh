#!/usr/bin/env bash
# Debian's Audacity 3.2.4 (which has no VST3 support) applies the LV2 plug-in, driven through its
# scripting module mod-script-pipe on a virtual display, and what it exports must equal
# zirel-render's output for the same input and settings (the defaults), sample for sample. Run by
# hand after a build, never in CI:
#     apt-get install audacity
#     bash tools/hosts/audacity-check.sh
# The plug-in is installed the README's way (cmake --install --prefix ~) into a scratch home folder
# that Audacity runs in; the build folder is ZIREL_BUILD_DIR (build). Audacity's scripting pipes
# are named by the user's id alone, so no other Audacity of the same user may run meanwhile.
# Exit code 0 when both exports match, 1 when one does not, 2 when Audacity failed.
set -euo pipefail
cd "$(dirname "$0")/../.."

build_dir="${ZIREL_BUILD_DIR:-build}"
module=/usr/lib/audacity/modules/mod-script-pipe.so

for program in audacity xvfb-run sox; do
    command -v "$program" > /dev/null || { echo "audacity-check: needs $program" >&2; exit 2; }
done
if pgrep -u "$(id -u)" -x audacity > /dev/null; then
    echo "audacity-check: another Audacity of this user is running; its scripting pipes are the same" >&2
    exit 2
fi

scratch="$(mktemp -d)"
audacity_group=""
start_audacity() {
    setsid xvfb-run -a -s "-screen 0 1280x800x24" audacity >> "$scratch/audacity.log" 2>&1 &
    audacity_group=$!
}
stop_audacity() {
    kill -- "-$audacity_group" 2> /dev/null || true
    wait "$audacity_group" 2> /dev/null || true
    audacity_group=""
}
cleanup() {
    if [ -n "$audacity_group" ]; then stop_audacity; fi
    rm -rf "$scratch"
}
trap cleanup EXIT
export HOME="$scratch"
config="$HOME/.config/audacity"

cmake --install "$build_dir" --prefix "$HOME" > /dev/null

# A stereo voice, and the mono one as Audacity's mono track holds it.
sox examples/voice.wav -b 32 -e floating-point "$scratch/stereo.wav" remix 1 1
sox examples/voice.wav -b 32 -e floating-point "$scratch/mono.wav"
# Audacity runs a mono track through the plug-in's left input alone and keeps the left output.
sox examples/voice.wav -b 32 -e floating-point "$scratch/left-only.wav" remix 1 0
for input in stereo left-only; do
    "$build_dir/apps/render/zirel-render" --float --quiet "$scratch/$input.wav" "$scratch/render-$input.wav" > /dev/null
done

# Unsaved projects stay in the scratch folder (by default they go to /var/tmp/audacity-USER, where
# one left by a stopped Audacity opens a recovery dialog in the next).
mkdir -p "$config"
printf '[Directories]\nTempDir=%s\n' "$scratch/audacity-temp" > "$config/audacity.cfg"

# The first start finds the plug-ins and checks each in a helper process, as on a user's first
# start; an incompatible one is noted as not valid. The scripting module stays off meanwhile: the
# helper would load it too and make its pipes anew, under the running Audacity's feet.
start_audacity
for _ in $(seq 180); do
    grep -q "^Path=https://ostrane.example/plugins/zirel$" "$config/pluginregistry.cfg" 2> /dev/null && break
    sleep 1
done
sleep 5
stop_audacity
entry="$(sed -n '/^Path=https:\/\/ostrane.example\/plugins\/zirel$/,/^\[/p' "$config/pluginregistry.cfg" 2> /dev/null)"
[ -n "$entry" ] || { echo "audacity-check: Audacity did not find the LV2 plug-in" >&2; exit 2; }
echo "Audacity's plug-in registry: $(grep -E '^(Valid|Enabled)=' <<< "$entry" | paste -sd ' ')"

# The second start, scripted: the module switched on (Audacity asks about a module it has not seen,
# unless the file's date is the one it noted) and WAV exported as 32-bit float (SF_FORMAT_FLOAT, 6),
# so that the comparison needs no tolerance. The first start's unsaved project is dropped.
rm -rf "$scratch/audacity-temp"
sed -i '/^\[ActiveProjects\]/,/^\[/{/^\[ActiveProjects\]/d;/^[^[]/d}' "$config/audacity.cfg"
cat >> "$config/audacity.cfg" << EOF
[Module]
mod-script-pipe=1
[ModulePath]
mod-script-pipe=$module
[ModuleDateTime]
mod-script-pipe=$(date -r "$module" +%Y-%m-%dT%H:%M:%S)
[FileFormats]
[FileFormats/ExportFormat_SF1_Type]
WAV_10000=6
EOF
rm -f "/tmp/audacity_script_pipe.to.$(id -u)" "/tmp/audacity_script_pipe.from.$(id -u)"
start_audacity

python3 - "$scratch" << 'EOF'
import os
import signal
import struct
import sys
import time
from pathlib import Path

scratch = Path(sys.argv[1])
uid = os.getuid()
to_pipe, from_pipe = (Path(f"/tmp/audacity_script_pipe.{way}.{uid}") for way in ("to", "from"))


def give_up(message):
    print(f"audacity-check: {message}", file=sys.stderr)
    sys.exit(2)


# The module makes its pipes afresh and then waits for a command: opening ours for writing only
# succeeds once Audacity reads it, so a pipe left by an earlier run is never taken for its own.
deadline = time.monotonic() + 120
while True:
    try:
        to_fd = os.open(to_pipe, os.O_WRONLY | os.O_NONBLOCK)
        break
    except (FileNotFoundError, OSError):
        if time.monotonic() > deadline:
            give_up("Audacity opened no scripting pipe in 120 s")
        time.sleep(0.5)
os.set_blocking(to_fd, True)
# A command sent before Audacity's window is up is never answered, and the pipes come first.
time.sleep(10)
to_audacity = os.fdopen(to_fd, "w")
from_audacity = open(from_pipe)
# Every answer comes within this, or Audacity is stuck (a dialog, a crash).
signal.signal(signal.SIGALRM, lambda *_: give_up("Audacity stopped answering"))


def command(text):
    signal.alarm(300)
    to_audacity.write(text + "\n")
    to_audacity.flush()
    reply = []
    while True:
        line = from_audacity.readline()
        if line == "" or (line == "\n" and reply and reply[-1].startswith("BatchCommand finished")):
            break
        reply.append(line.rstrip("\n"))
    signal.alarm(0)
    if not reply or reply[-1] != "BatchCommand finished: OK":
        give_up(f"Audacity answered {text!r} with:\n" + "\n".join(reply))
    return reply


def read_float_wav(path):
    data = Path(path).read_bytes()
    position, channels, samples = 12, 0, b""
    while position + 8 <= len(data):
        kind, size = data[position:position + 4], struct.unpack("<I", data[position + 4:position + 8])[0]
        body = data[position + 8:position + 8 + size]
        if kind == b"fmt ":
            channels, bits = struct.unpack("<H", body[2:4])[0], struct.unpack("<H", body[14:16])[0]
            assert bits == 32, f"{path}: {bits}-bit, not 32-bit float"
        elif kind == b"data":
            samples = body
        position += 8 + size + (size & 1)
    values = struct.unpack(f"<{len(samples) // 4}f", samples)
    return [values[c::channels] for c in range(channels)]


failures = 0
for track, reference, channels in (("stereo", "render-stereo", 2), ("mono", "render-left-only", 1)):
    exported = scratch / f"audacity-{track}.wav"
    command("SelectAll:")
    command("RemoveTracks:")
    command(f'Import2: Filename="{scratch / (track + ".wav")}"')
    command("SelectAll:")
    command("OstraneZirel:")
    command(f'Export2: Filename="{exported}" NumChannels={channels}')

    source = read_float_wav(scratch / f"{track}.wav")
    ours = read_float_wav(exported)
    theirs = read_float_wav(scratch / f"{reference}.wav")
    frames = len(source[0])
    changed = max(abs(a - b) for a, b in zip(ours[0], source[0]))
    worst = max(abs(a - b) for c in range(channels) for a, b in zip(ours[c], theirs[c][:frames]))
    same = len(ours[0]) == frames and worst == 0
    failures += not same
    print(f"{track} track: {len(ours)} channel(s), {len(ours[0])} of {frames} frames, largest change from the"
          f" input {changed:.3f}, largest difference from zirel-render's {reference}.wav {worst:g}"
          f" ({'equal' if same else 'DIFFERENT'})")

sys.exit(1 if failures else 0)
EOF
