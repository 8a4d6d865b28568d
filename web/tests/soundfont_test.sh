#!/bin/sh
# The page's soundfont plays the game's music exactly as the whole one does:
# every piece rendered by FluidSynth with each, sample for sample.
#   web/tests/soundfont_test.sh GAME_DIR SHIPPED_SOUNDFONT
set -eu
game=$1
shipped=$2
whole=/usr/share/sounds/sf2/TimGM6mb.sf2
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for piece in "$game"/gxm/*.gxm; do
    name=$(basename "$piece" .gxm)
    fluidsynth -q -ni -r 22050 -T raw -F "$out/whole.raw" "$whole" "$piece" >/dev/null 2>&1
    fluidsynth -q -ni -r 22050 -T raw -F "$out/shipped.raw" "$shipped" "$piece" >/dev/null 2>&1
    if ! cmp -s "$out/whole.raw" "$out/shipped.raw"; then
        echo "soundfont_test: FAILED: $name sounds different with $shipped" >&2
        exit 1
    fi
done
echo "soundfont_test: passed ($(stat -c %s "$shipped") of $(stat -c %s "$whole") bytes)"
