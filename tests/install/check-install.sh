#!/usr/bin/env bash
# Installs into a scratch folder, never the real home or /usr/local, and checks that every piece
# lands where hosts, desktops and the shell look for it and works from there.
#   check-install.sh LAYOUT LV2_URI PRESET_COUNT [BUILD_DIR]
#   user:     cmake --install BUILD_DIR --prefix ~   (the scratch folder is HOME)
#   system:   cmake --install BUILD_DIR --prefix P   (any prefix other than the home folder)
#   main-job: what a new user does: tools/run-main-job.sh in an empty build folder of its own
#             (build-fresh-main-job in the project folder, where it shares the compiler cache),
#             then the install command it prints, as printed
set -euo pipefail

layout="$1"
uri="$2"
preset_count="$3"
build_dir="${4:-}"
project="$(cd "$(dirname "$0")/../.." && pwd)"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
# The build keeps the user's own home, and with it the compiler cache; the install gets a scratch one.
user_home="$HOME"
export HOME="$scratch/home"
mkdir -p "$HOME"

case "$layout" in
    user | main-job)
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

if [ "$layout" = main-job ]; then
    # An absolute path, as a user may give it.
    build_dir="$project/build-fresh-main-job"
    rm -rf "$build_dir"
    HOME="$user_home" ZIREL_BUILD_DIR="$build_dir" bash "$project/tools/run-main-job.sh" > "$scratch/main-job.log" 2>&1 ||
        { cat "$scratch/main-job.log"; exit 1; }
    # The last line is the install command, to be run as printed.
    command="$(tail -n 1 "$scratch/main-job.log" | sed 's/^ *//')"
    tail -n 9 "$scratch/main-job.log"
    [[ "$command" == "cmake --install "*" --prefix ~" ]] || { echo "the main job ends with '$command'"; exit 1; }
    (cd "$scratch" && bash -c "$command") > "$scratch/install.log" 2>&1 || { cat "$scratch/install.log"; exit 1; }
    grep -qxF "VST3 presets:    $build_dir/presets/vst3" "$scratch/main-job.log" ||
        { echo "the main job does not say where the VST3 presets are"; exit 1; }
else
    cmake --install "$build_dir" --prefix "$prefix" > "$scratch/install.log" 2>&1 || { cat "$scratch/install.log"; exit 1; }
fi

vst3="$vst3_dir/Ostrane Zirel.vst3"
lv2="$lv2_dir/Ostrane Zirel.lv2"
expected=(
    "$vst3/Contents/x86_64-linux/Ostrane Zirel.so"
    "$lv2/manifest.ttl"
    "$lv2/presets.ttl"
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
[ "$presets" -eq "$preset_count" ] || { echo "$presets of $preset_count factory presets under $presets_dir"; exit 1; }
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

# lilv finds the installed plug-in and every factory preset in its bundle.
listed="$(LV2_PATH="$lv2_dir" lv2ls)"
[ "$listed" = "$uri" ] || { echo "lv2ls on the installed folder lists '$listed'"; exit 1; }
# lv2info lists the presets' labels under "Presets:", the program "Default" among them.
lv2_presets="$(LV2_PATH="$lv2_dir" lv2info "$uri" |
    awk '/^\tPresets:/ { on = 1; next } on && /^\t +[^ ]/ { if ($1 != "Default") n++; next } { on = 0 } END { print n + 0 }')"
[ "$lv2_presets" -eq "$preset_count" ] ||
    { echo "lv2info finds $lv2_presets of $preset_count factory presets in the installed bundle"; exit 1; }

# The installed renderer with the installed module.
sox -n -r 44100 -c 1 -b 16 "$scratch/tone.wav" synth 0.5 sine 300 gain -6
"$bin_dir/zirel-render" --plugin "$vst3" --quiet "$scratch/tone.wav" "$scratch/tone-doubled.wav" > /dev/null
channels="$(soxi -c "$scratch/tone-doubled.wav")"
[ "$channels" = 2 ] || { echo "the installed zirel-render wrote $channels channels"; exit 1; }

if [ "$layout" = main-job ]; then rm -rf "$build_dir"; fi
echo "$layout install: every piece in place and working, $preset_count VST3 and $preset_count LV2 presets"
