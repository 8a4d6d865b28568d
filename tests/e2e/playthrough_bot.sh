#!/bin/sh
# The simple bot (runs right, jumps at walls and pit edges, fires all the
# time) plays each of stages 0 to 5, sixteen times from the stage's start,
# reached by replaying content/playthrough: it must clear none of stages 2 to
# 5, whose kills wait on ice shelves, past turrets and between hazards.
# Usage: sh playthrough_bot.sh BUILD_DIR SOURCE_DIR (the content build must have made BUILD_DIR/game)
set -eu

build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
search="$build/tools/playthrough/wendrix2-playthrough-search"
scripts="$source/content/playthrough"
[ -x "$search" ] || { echo "playthrough_bot.sh: $search is missing" >&2; exit 1; }
[ -f "$build/game/dat/stg0.std" ] || { echo "playthrough_bot.sh: $build/game is missing; build the game_data target" >&2; exit 1; }

fail() {
    echo "playthrough_bot.sh: FAIL: $*" >&2
    exit 1
}

tick=$(sed -n 's/.*--start-tick \([0-9]*\).*/\1/p' "$scripts/stg0.txt" | head -n 1)
report=$("$search" --game "$build/game" --scripts "$scripts" --start-tick "$tick" --simple-bot) || fail "the bot's run stopped: $report"
echo "$report" | sed 's/^/playthrough_bot.sh: /'
for stage in 0 1 2 3 4 5; do
    line=$(echo "$report" | grep "^simple bot: stage $stage cleared") || fail "no result for stage $stage"
    cleared=$(echo "$line" | sed 's/.* cleared in \([0-9]*\) of .*/\1/')
    if [ "$stage" -ge 2 ] && [ "$cleared" -ne 0 ]; then
        fail "stage $stage: the simple bot cleared it in $cleared runs"
    fi
done
echo "playthrough_bot.sh: the simple bot clears none of stages 2 to 5"
