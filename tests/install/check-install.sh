#!/usr/bin/env bash
# Installs into a scratch home folder, never the real one, and checks that every piece lands
# where hosts and the shell look for it and works from there.
set -euo pipefail

build_dir="$1"
uri="$2"

home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT

cmake --install "$build_dir" --prefix "$home" > /dev/null

vst3="$home/.vst3/Ostrane Zirel.vst3"
test -f "$vst3/Contents/x86_64-linux/Ostrane Zirel.so" || { echo "no VST3 module under $vst3"; exit 1; }
test -f "$home/.lv2/Ostrane Zirel.lv2/manifest.ttl" || { echo "no LV2 bundle under $home/.lv2"; exit 1; }
test -x "$home/.local/bin/zirel-render" || { echo "no zirel-render in $home/.local/bin"; exit 1; }

listed="$(LV2_PATH="$home/.lv2" lv2ls)"
[ "$listed" = "$uri" ] || { echo "lv2ls on the installed folder lists '$listed'"; exit 1; }

# The installed renderer with the installed module.
sox -n -r 44100 -c 1 -b 16 "$home/tone.wav" synth 0.5 sine 300 gain -6
HOME="$home" "$home/.local/bin/zirel-render" --plugin "$vst3" --quiet "$home/tone.wav" "$home/tone-doubled.wav" > /dev/null
channels="$(soxi -c "$home/tone-doubled.wav")"
[ "$channels" = 2 ] || { echo "the installed zirel-render wrote $channels channels"; exit 1; }

echo "installed and working under a scratch home folder"
