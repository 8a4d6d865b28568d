#!/bin/sh
# The real game with a cut music piece for stage 0, played with SDL's dummy
# audio driver: starting a game and firing on never freezes it, the refused
# piece is named in one line, and Escape ends the game, which writes its
# settings.
# Usage: sh bad_music.sh BUILD_DIR SOURCE_DIR (the content build must have made BUILD_DIR/game)
set -eu

build=$(cd "$1" && pwd)
. "$(dirname "$0")/lib/common.sh"

if outside_virtual_x; then
    require_tools Xvfb xdotool import identify
    [ -d "$build/game/gxm" ] || { echo "bad_music.sh: $build/game is missing; build the game_data target" >&2; exit 1; }
fi
enter_virtual_x 1024x768x24 "$0" "$@"

begin_work bad_music.sh

dir="$work/game"
cp -R "$build/game" "$dir"
head -c 1987 "$build/game/gxm/stg0.gxm" >"$dir/gxm/stg0.gxm"
# The settings file is made old, so that the write at the end shows.
touch -d 2001-01-01 "$dir/dat/wdcnf.gxf"

export SDL_AUDIODRIVER=dummy
start_game "$dir" "$work/game.log"
game_window >/dev/null
wait_for_title title "$work/title.png"
focus_game_window
# A new game: stage 0 and its (cut) music, which the game names as it refuses it.
until_time=$(deadline)
until grep -q 'gxm/stg0.gxm' "$work/game.log"; do
    seconds_left "$until_time" || fail "fire, pressed for $e2e_limit s, did not reach stage 0's music"
    hold KP_1 0.2
    sleep 0.5
done
hold KP_1 0.2  # a shot, with its effect
sleep 1        # the effect plays for a moment, in which the game must not freeze, before Escape
stop_game "with a cut piece"

[ -n "$(find "$dir/dat/wdcnf.gxf" -newermt 2002-01-01)" ] || fail "the settings were not written"
[ "$(wc -c <"$dir/dat/wdcnf.gxf" | tr -d ' ')" = 70 ] || fail "the settings file lost bytes"
grep -q '^wendrix2: gxm/stg0.gxm: .*; this piece is not played$' "$work/game.log" ||
    fail "no line names the refused piece"
echo "bad_music.sh: ok"
