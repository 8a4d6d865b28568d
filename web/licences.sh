#!/bin/sh
# Writes the licence notice of everything the site bundles:
#   licences.sh OUT SDL_LICENCE FLUIDSYNTH_LICENCE
set -eu
out=$1
sdl_licence=$2
fluidsynth_licence=$3
section() { printf '\n======== %s\n\n' "$1"; }
{
    echo "Wendrix2 for web browsers bundles the following. Each part keeps its own licence."
    section "Wendrix2: the game, its pictures, stages, effects and music (wendrix2.wasm, wendrix2.js, wendrix2.data)"
    echo "Made by the Wendrix2 project. The game is compiled with emscripten; its C and C++"
    echo "runtime libraries (musl, libc++, libc++abi, compiler-rt) and JavaScript glue come"
    echo "under emscripten's licences, below."
    section "Simple DirectMedia Layer 2 (compiled into wendrix2.wasm)"
    cat "$sdl_licence"
    section "FluidSynth, as WebAssembly from fluidsynth-emscripten via the npm package js-synthesizer 1.11.0 (libfluidsynth.js)"
    echo "Its source is the npm package js-synthesizer 1.11.0 and FluidSynth 2.4.6."
    cat "$fluidsynth_licence"
    section "TimGM6mb General MIDI soundfont (in wendrix2.data as TimGM6mb.sf2)"
    echo "Debian's timgm6mb-soundfont, with the sample data of the instruments the game's music"
    echo "does not play left out (web/soundfont_subset.py in the Wendrix2 source); nothing else changed."
    echo
    cat /usr/share/doc/timgm6mb-soundfont/copyright
    echo
    cat /usr/share/common-licenses/GPL-2
    section "emscripten 3.1.6 runtime"
    cat /usr/share/doc/emscripten/copyright
} >"$out"
