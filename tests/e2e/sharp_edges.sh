#!/bin/sh
# Sharp scaling on the screens of laptops, where the picture is less than
# twice its size: the real game full screen on virtual screens of 1366x768
# and 1600x900, through the texture path, shows the title with its edges
# blurred over less than a pixel against nearest-neighbour (counted by
# wendrix2-screen-check against the headless runner's frames). The last
# screenshot of each size is kept in the build folder to look at.
# Usage: sh sharp_edges.sh BUILD_DIR SOURCE_DIR [CASE]
# CASE is one screen size below (one test of each); without it, both run.
# e2e cases: 1366x768 1600x900
set -eu

build=$(cd "$1" && pwd)
. "$(dirname "$0")/lib/common.sh"

if outside_virtual_x && [ -z "${WENDRIX2_SHARP_SCREEN:-}" ]; then
    require_tools Xvfb xdotool import identify
    [ -f "$build/game/dat/stg0.std" ] || { echo "sharp_edges.sh: $build/game is missing; build the game_data target" >&2; exit 1; }
    for screen in ${3:-1366x768 1600x900}; do
        WENDRIX2_SHARP_SCREEN=$screen sh "$0" "$1" "$2" || exit 1
    done
    exit 0
fi
enter_virtual_x "${WENDRIX2_SHARP_SCREEN}x24" "$0" "$@"

screen=$WENDRIX2_SHARP_SCREEN
begin_work "sharp_edges.sh"
check="$build/tests/helpers/wendrix2-screen-check"
export SDL_AUDIODRIVER=dummy WENDRIX2_PRESENT=texture

cp -R "$build/game" "$work/game"
# The title blinks: it shows one of two frames.
(cd "$work/game" && "$build/tools/headless/wendrix2-headless" --calls 102 --snapshot 100,101 \
    --snapshot-dir "$work/frames" >/dev/null) || fail "the headless runner could not make the title's frames"

(cd "$work/game" && exec "$build/wendrix2" --scale=sharp) >"$work/game.log" 2>&1 &
pid=$!
game_window >/dev/null
until_time=$(deadline)
until import -window root "$work/shot.png" && "$check" sharp "$work/shot.png" "$work"/frames/*.png >"$work/check.txt"; do
    seconds_left "$until_time" || fail "$screen: $(cat "$work/check.txt")"
    kill -0 "$pid" 2>/dev/null || fail "$screen: the game ended: $(tail -n 5 "$work/game.log")"
    sleep 0.5
done
cp "$work/shot.png" "$build/sharp-$screen.png"
echo "sharp_edges.sh: $screen: $(cat "$work/check.txt")"
