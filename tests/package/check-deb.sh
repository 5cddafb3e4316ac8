#!/usr/bin/env bash
# Builds the Debian package from the build folder into a scratch folder and checks it as Debian and
# a user would: its name and file list, dependencies computed from the binaries, no lintian
# errors, and its contents, unpacked with dpkg -x, found by lv2ls and loaded by zirel-render.
set -euo pipefail

build_dir="$1"
uri="$2"
version="$3"

scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT

cpack --config "$build_dir/CPackConfig.cmake" -B "$scratch" > "$scratch/cpack.log" ||
    { cat "$scratch/cpack.log"; exit 1; }
deb="$scratch/ostrane-zirel_${version}_amd64.deb"
test -f "$deb" || { echo "cpack made no $deb:"; ls "$scratch"; exit 1; }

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

sox -n -r 48000 -c 1 -b 16 "$scratch/tone.wav" synth 0.5 sine 300 gain -6
HOME="$scratch" "$root/usr/bin/zirel-render" --plugin "$root/usr/lib/vst3/Ostrane Zirel.vst3" --quiet \
    "$scratch/tone.wav" "$scratch/tone-doubled.wav"
channels="$(soxi -c "$scratch/tone-doubled.wav")"
[ "$channels" = 2 ] || { echo "the packaged zirel-render wrote $channels channels"; exit 1; }

echo "the package builds, passes lintian and works unpacked"
