#!/bin/sh
# Packs the portable zip: a folder "Wendrix2" with the programs, the game's
# data, the licence notice of everything in it and the README, in Windows'
# line ends.
#   pack_zip.sh ZIP WORK_DIR GAME_DIR PROJECT_LICENCE SDL_LICENCE README PROGRAM...
set -eu
zip=$1
work=$2
game=$3
project_licence=$4
sdl_licence=$5
readme=$6
shift 6
folder=$work/Wendrix2
rm -rf "$work"
mkdir -p "$work"
cp -R "$game" "$folder"
cp "$@" "$folder/"

crlf() { sed 's/\r*$/\r/'; }
section() { printf '\n======== %s\n\n' "$1"; }
{
    echo "Wendrix2 for Windows carries the following. Each part keeps its own licence."
    section "Wendrix2: the programs, pictures, stages, effects and music"
    cat "$project_licence"
    section "Simple DirectMedia Layer 2 (compiled into wendrix2.exe and wendrix2-setup.exe)"
    cat "$sdl_licence"
    section "MinGW-w64 runtime and winpthreads (compiled into every .exe)"
    cat /usr/share/doc/mingw-w64-common/copyright
    section "GCC runtime libraries libgcc and libstdc++ (compiled into every .exe, under the GCC Runtime Library Exception)"
    cat /usr/share/doc/gcc-mingw-w64-base/copyright
} | crlf >"$folder/LICENSES.txt"
crlf <"$readme" >"$folder/README.txt"

rm -f "$zip"
(cd "$work" && zip -q -r -X "$zip" Wendrix2)
