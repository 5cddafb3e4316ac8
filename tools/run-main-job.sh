#!/usr/bin/env bash
# Sets up the machine, builds the plug-in in every format and zirel-render, doubles the demo
# voice with it and says where everything is and how to install it.
set -euo pipefail
cd "$(dirname "$0")/.."

source tools/configure.sh
cmake --build "$build_dir" --target OstraneZirel_All zirel-render -j "$jobs"

mkdir -p "$build_dir/demo"
doubled="$build_dir/demo/voice-doubled.wav"
echo
"$build_dir/apps/render/zirel-render" examples/voice.wav "$doubled"

artefacts="$(pwd)/$build_dir/OstraneZirel_artefacts/Release"
echo
echo "Doubled demo:  $(pwd)/$doubled"
echo "VST3 bundle:   $artefacts/VST3/Ostrane Zirel.vst3"
echo "LV2 bundle:    $artefacts/LV2/Ostrane Zirel.lv2"
echo "Standalone:    $artefacts/Standalone/Ostrane Zirel"
echo "Install for the current user (~/.vst3, ~/.lv2, ~/.local/bin) with:"
echo "  cmake --install \"$build_dir\" --prefix ~"
