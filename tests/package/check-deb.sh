#!/usr/bin/env bash
# Builds the Debian package and checks it as Debian and a user would: its name and file list (every
# factory preset among them), dependencies computed from the binaries, no lintian errors, and its
# contents, unpacked with dpkg -x, found by lv2ls, presets included, and loaded by zirel-render.
#   check-deb.sh HOW LV2_URI VERSION PRESET_COUNT [BUILD_DIR]
#   from-build: CPack on BUILD_DIR as it is
#   build-deb:  what a new user does: tools/build-deb.sh in an empty build folder of its own
#               (build-fresh-deb in the project folder, where it shares the compiler cache)
set -euo pipefail

how="$1"
uri="$2"
version="$3"
preset_count="$4"
build_dir="${5:-}"
project="$(cd "$(dirname "$0")/../.." && pwd)"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

case "$how" in
    from-build)
        cpack --config "$build_dir/CPackConfig.cmake" -B "$scratch" > "$scratch/cpack.log" 2>&1 ||
            { cat "$scratch/cpack.log"; exit 1; }
        ;;
    build-deb)
        build_dir="$project/build-fresh-deb"
        rm -rf "$build_dir"
        ZIREL_BUILD_DIR="$build_dir" bash "$project/tools/build-deb.sh" "$scratch" > "$scratch/build-deb.log" 2>&1 ||
            { cat "$scratch/build-deb.log"; exit 1; }
        ;;
    *) echo "unknown way to build the package: $how"; exit 2 ;;
esac
deb="$scratch/ostrane-zirel_${version}_amd64.deb"
test -f "$deb" || { echo "no $deb was made:"; ls "$scratch"; exit 1; }

echo "== $(basename "$deb"): files"
dpkg-deb -c "$deb" | awk '{ $1 = $2 = $3 = $4 = $5 = ""; sub(/^ +/, ""); print }' | tee "$scratch/files.txt"
expected=(
    "./usr/lib/vst3/Ostrane Zirel.vst3/Contents/x86_64-linux/Ostrane Zirel.so"
    "./usr/lib/lv2/Ostrane Zirel.lv2/manifest.ttl"
    "./usr/lib/lv2/Ostrane Zirel.lv2/presets.ttl"
    "./usr/share/vst3/presets/Ostrane/Ostrane Zirel/Tight Double.vstpreset"
    "./usr/bin/zirel-render"
    "./usr/bin/ostrane-zirel"
    "./usr/share/applications/ostrane-zirel.desktop"
    "./usr/share/icons/hicolor/256x256/apps/ostrane-zirel.png"
    "./usr/share/man/man1/zirel-render.1.gz"
    "./usr/share/doc/ostrane-zirel/copyright"
    "./usr/share/doc/ostrane-zirel/changelog.gz"
)
for f in "${expected[@]}"; do
    grep -qxF "$f" "$scratch/files.txt" || { echo "the package lacks $f"; exit 1; }
done
presets="$(grep -c '^\./usr/share/vst3/presets/Ostrane/Ostrane Zirel/.*\.vstpreset$' "$scratch/files.txt" || true)"
[ "$presets" -eq "$preset_count" ] || { echo "the package holds $presets of $preset_count VST3 presets"; exit 1; }
listed="$(dpkg-deb --fsys-tarfile "$deb" | tar -xO "./usr/lib/lv2/Ostrane Zirel.lv2/manifest.ttl" |
    grep -c "^<$uri/presets#" || true)"
[ "$listed" -eq "$preset_count" ] || { echo "the package's LV2 manifest lists $listed of $preset_count presets"; exit 1; }
grep -q "SIL Open Font License" <(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/ostrane-zirel/copyright) ||
    { echo "the copyright file lacks the fonts' licence"; exit 1; }

echo "== control"
dpkg-deb -f "$deb" Package Version Architecture Depends
depends="$(dpkg-deb -f "$deb" Depends)"
for library in libc6 libstdc++6 libfreetype6; do
    [[ "$depends" == *"$library "* ]] || { echo "Depends lacks $library: $depends"; exit 1; }
done

echo "== lintian"
lintian --fail-on error --no-tag-display-limit "$deb" || { echo "lintian reports errors"; exit 1; }

echo "== unpacked"
root="$scratch/root"
dpkg -x "$deb" "$root"
listed="$(LV2_PATH="$root/usr/lib/lv2" lv2ls)"
[ "$listed" = "$uri" ] || { echo "lv2ls on the unpacked package lists '$listed'"; exit 1; }
# lv2info lists the presets' labels under "Presets:", the program "Default" among them.
lv2_presets="$(LV2_PATH="$root/usr/lib/lv2" lv2info "$uri" |
    awk '/^\tPresets:/ { on = 1; next } on && /^\t +[^ ]/ { if ($1 != "Default") n++; next } { on = 0 } END { print n + 0 }')"
[ "$lv2_presets" -eq "$preset_count" ] ||
    { echo "lv2info finds $lv2_presets of $preset_count presets in the unpacked package"; exit 1; }

sox -n -r 48000 -c 1 -b 16 "$scratch/tone.wav" synth 0.5 sine 300 gain -6
HOME="$scratch" "$root/usr/bin/zirel-render" --plugin "$root/usr/lib/vst3/Ostrane Zirel.vst3" --quiet \
    "$scratch/tone.wav" "$scratch/tone-doubled.wav"
channels="$(soxi -c "$scratch/tone-doubled.wav")"
[ "$channels" = 2 ] || { echo "the packaged zirel-render wrote $channels channels"; exit 1; }

if [ "$how" = build-deb ]; then rm -rf "$build_dir"; fi
echo "the package builds, holds its $preset_count presets, passes lintian and works unpacked"
