#!/usr/bin/env bash
# The factory presets that the Windows module wrote under Wine must be the Linux build's, file for
# file and byte for byte: a preset holds the platform-neutral state block. Exits 77 (skipped)
# when there is no Linux build to compare with.
#   compare-presets.sh LINUX_PRESET_FOLDER WINDOWS_PRESET_FOLDER
set -euo pipefail

linux="$1" windows="$2"
if [ ! -d "$linux" ]; then
    echo "skipped: no Linux presets in $linux (build the Linux tree first)"
    exit 77
fi

names() { (cd "$1" && ls -1 -- *.vstpreset); }
if [ "$(names "$linux")" != "$(names "$windows")" ]; then
    diff <(names "$linux") <(names "$windows") || true
    echo "the two builds write different presets"
    exit 1
fi
count=0
while IFS= read -r name; do
    cmp -- "$linux/$name" "$windows/$name"
    count=$((count + 1))
done < <(names "$linux")
echo "$count presets, the same bytes on both platforms"
