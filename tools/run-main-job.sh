#!/usr/bin/env bash
# Sets up the machine, builds the plug-in in every format, zirel-render, the factory presets and
# the rest of what the install takes, doubles the demo voice with zirel-render and says where
# everything is and how to install it.
set -euo pipefail
cd "$(dirname "$0")/.."

source tools/configure.sh
cmake --build "$build_dir" --target ZirelProduct -j "$jobs"

build="$(realpath -m "$build_dir")"
mkdir -p "$build/demo"
doubled="$build/demo/voice-doubled.wav"
echo
"$build/apps/render/zirel-render" examples/voice.wav "$doubled"

artefacts="$build/OstraneZirel_artefacts/Release"
echo
echo "Doubled demo:    $doubled"
echo "VST3 bundle:     $artefacts/VST3/Ostrane Zirel.vst3"
echo "LV2 bundle:      $artefacts/LV2/Ostrane Zirel.lv2 (the factory presets inside, in presets.ttl)"
echo "Standalone:      $artefacts/Standalone/Ostrane Zirel"
echo "VST3 presets:    $build/presets/vst3"
echo "Install for the current user, presets included (~/.vst3, ~/.vst3/presets, ~/.lv2, ~/.local/bin) with:"
echo "  cmake --install \"$build\" --prefix ~"
