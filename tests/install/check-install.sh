#!/usr/bin/env bash
# Installs into a scratch folder, never the real home or /usr/local, and checks that every piece
# lands where hosts, desktops and the shell look for it and works from there.
#   user:   cmake --install --prefix ~   (the scratch folder is HOME)
#   system: cmake --install --prefix P   (any prefix other than the home folder)
set -euo pipefail

build_dir="$1"
uri="$2"
layout="$3"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
export HOME="$scratch/home"
mkdir -p "$HOME"

case "$layout" in
    user)
        prefix="$HOME"
        vst3_dir="$prefix/.vst3" lv2_dir="$prefix/.lv2" bin_dir="$prefix/.local/bin"
        presets_dir="$prefix/.vst3/presets/Ostrane/Ostrane Zirel"
        data_dir="$prefix/.local/share" icon="$data_dir/icons/hicolor/256x256/apps/ostrane-zirel.png"
        ;;
    system)
        prefix="$scratch/usr"
        vst3_dir="$prefix/lib/vst3" lv2_dir="$prefix/lib/lv2" bin_dir="$prefix/bin"
        presets_dir="$prefix/share/vst3/presets/Ostrane/Ostrane Zirel"
        data_dir="$prefix/share" icon="$data_dir/icons/hicolor/256x256/apps/ostrane-zirel.png"
        ;;
    *) echo "unknown layout $layout"; exit 2 ;;
esac

cmake --install "$build_dir" --prefix "$prefix" > /dev/null

vst3="$vst3_dir/Ostrane Zirel.vst3"
expected=(
    "$vst3/Contents/x86_64-linux/Ostrane Zirel.so"
    "$lv2_dir/Ostrane Zirel.lv2/manifest.ttl"
    "$lv2_dir/Ostrane Zirel.lv2/presets.ttl"
    "$bin_dir/zirel-render"
    "$bin_dir/ostrane-zirel"
    "$data_dir/applications/ostrane-zirel.desktop"
    "$icon"
    "$data_dir/man/man1/zirel-render.1.gz"
    "$data_dir/man/man1/ostrane-zirel.1.gz"
    "$data_dir/doc/ostrane-zirel/copyright"
)
for f in "${expected[@]}"; do
    test -f "$f" || { echo "missing after a $layout install: $f"; find "$scratch" | sort; exit 1; }
done
presets="$(find "$presets_dir" -name '*.vstpreset' 2> /dev/null | wc -l)"
[ "$presets" -ge 8 ] || { echo "$presets factory presets under $presets_dir"; exit 1; }
test -x "$bin_dir/zirel-render" -a -x "$bin_dir/ostrane-zirel" || { echo "programs not executable"; exit 1; }

# Nothing of the other layout: no per-user folders under a system prefix and the reverse.
if [ "$layout" = system ]; then
    leftovers="$(find "$scratch" -name .vst3 -o -name .lv2 -o -name .local)"
else
    leftovers="$(find "$scratch" -path '*/lib/vst3' -o -path '*/lib/lv2' -o -path '*/bin' ! -path '*/.local/bin')"
fi
[ -z "$leftovers" ] || { echo "the $layout install also wrote: $leftovers"; exit 1; }

desktop_exec="$(sed -n 's/^Exec=//p' "$data_dir/applications/ostrane-zirel.desktop")"
[ -x "$bin_dir/$desktop_exec" ] || { echo "the desktop entry starts '$desktop_exec', which was not installed"; exit 1; }

listed="$(LV2_PATH="$lv2_dir" lv2ls)"
[ "$listed" = "$uri" ] || { echo "lv2ls on the installed folder lists '$listed'"; exit 1; }

# The installed renderer with the installed module.
sox -n -r 44100 -c 1 -b 16 "$scratch/tone.wav" synth 0.5 sine 300 gain -6
"$bin_dir/zirel-render" --plugin "$vst3" --quiet "$scratch/tone.wav" "$scratch/tone-doubled.wav" > /dev/null
channels="$(soxi -c "$scratch/tone-doubled.wav")"
[ "$channels" = 2 ] || { echo "the installed zirel-render wrote $channels channels"; exit 1; }

echo "$layout install: every piece in place and working"
