#!/bin/sh
# Wendrix2 won by play, headless, from the scripts in content/playthrough, in a
# copy of the game directory: the title, stages 0 to 6, the boss, the ending
# and back to the title, with every stage-clear tally as the scripts recorded
# it and the boss shot down; the corner exit of stage 5 and the larger boss it
# brings; a stage lost on purpose and continued, then won; and a stage lost
# and given up, through the game-over picture back to the title. Every run's
# pictures, call by call, are those listed in tests/e2e/playthrough_pictures
# (WENDRIX2_RECORD_PICTURES=1 writes the lists anew instead).
# Usage: sh playthrough.sh BUILD_DIR SOURCE_DIR [CASE] (the content build must have made BUILD_DIR/game)
# CASE is one of the runs below: the whole game, the corner exit, or the stage
# lost, continued and given up (the test registration makes one test of each,
# so that they run in parallel); without it, all of them run.
# e2e cases: game corner lose
# WENDRIX2_RUNNER, when set, is the runner in place of BUILD_DIR's, and
# WENDRIX2_EMULATOR what runs it (the Windows runner under Wine).
set -eu

build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
. "$(dirname "$0")/lib/common.sh"
runner=${WENDRIX2_RUNNER:-$build/tools/headless/wendrix2-headless}
scripts="$source/content/playthrough"
pictures="$source/tests/e2e/playthrough_pictures"
emulator=${WENDRIX2_EMULATOR:-}
[ -f "$runner" ] || { echo "playthrough.sh: $runner is missing" >&2; exit 1; }
[ -f "$build/game/dat/stg0.std" ] || { echo "playthrough.sh: $build/game is missing; build the game_data target" >&2; exit 1; }

case_name=${3:-all}
case $case_name in
    all | game | corner | lose) ;;
    *) echo "playthrough.sh: no case $case_name" >&2; exit 1 ;;
esac
# wanted CASE: true when the run covers CASE.
wanted() { [ "$case_name" = all ] || [ "$case_name" = "$1" ]; }

begin_work playthrough.sh "${3:-}"
cp -R "$build/game" "$work/game"
# The boss's random draws follow from the start tick the scripts were found with.
tick=$(sed -n 's/.*--start-tick \([0-9]*\).*/\1/p' "$scripts/stg0.txt" | head -n 1)

header() { sed -n "s/^# $2: *//p" "$1"; }

# join NAME PIECE...: lays the pieces end to end into the script NAME.in, all
# keys released after the last one, and lists in NAME.ends each piece's last
# call and recorded tally. Prints the number of calls.
join() {
    name=$1
    shift
    : >"$work/$name.in"
    : >"$work/$name.ends"
    offset=0
    for piece in "$@"; do
        grep -v '^#' "$scripts/$piece.txt" | awk -v offset="$offset" 'NF { $1 += offset; print }' >>"$work/$name.in"
        offset=$((offset + $(header "$scripts/$piece.txt" calls)))
        echo "$piece $((offset - 1)) $(header "$scripts/$piece.txt" clear)" >>"$work/$name.ends"
    done
    echo "$offset" >>"$work/$name.in"
    echo "$offset"
}

# check_pictures NAME: the digests of NAME's pictures, listed from each call
# whose picture differs from the one before, are the recorded ones.
check_pictures() {
    awk 'NR == 1 || $2 != last { print; last = $2 }' "$work/$1.digests" >"$work/$1.pictures"
    if [ "${WENDRIX2_RECORD_PICTURES:-0}" = 1 ]; then
        cp "$work/$1.pictures" "$pictures/$1.digests"
        return
    fi
    cmp -s "$work/$1.pictures" "$pictures/$1.digests" ||
        fail "$1: the pictures differ from the recorded ones, first at call $(diff "$work/$1.pictures" "$pictures/$1.digests" | sed -n 's/^[<>] \([0-9]*\) .*/\1/p' | head -n 1)"
}

# run NAME CALLS: plays the script NAME.in and writes NAME.out, one line per
# call: call scene step stage corner_exit energy play_clock boss_life x
# posture, the play clock most significant digit first, boss_life the life of
# record 0 ("-" when there are no records), x and posture the player's.
run() {
    $emulator "$runner" --dir "$work/game" --start-tick "$tick" --input "$work/$1.in" --calls "$2" --dump all --dump-file "$work/$1.jsonl" \
        --snapshot all --snapshot-digests "$work/$1.digests" || fail "$1: the runner failed"
    sed -e 's/"objects":\[{[^}]*"life":\([0-9-]*\)[^]]*/"life0":\1,/' -e 's/"objects":\[\]/"life0":-,/' "$work/$1.jsonl" |
        sed -n 's/^{"call":\([0-9]*\),.*"scene":\([0-9]*\),"scene_step":\([0-9-]*\),.*"Stage":{"number":\([0-9-]*\),.*"corner_exit_taken":\([0-9]*\)},.*"Player":{"energy":\([0-9-]*,"x":[0-9-]*\),.*"posture":\([0-9-]*\),.*"play_clock":\[\([0-9,]*\)\],"life0":\([0-9-]*\),.*/\1 \2 \3 \4 \5 \6 \8 \9 \7/p' |
        awk '{ split($6, e, ",\"x\":"); n = split($7, d, ","); c = ""; for (i = n; i >= 1; --i) c = c d[i]
               print $1, $2, $3, $4, $5, e[1], c, $8, e[2], $9 }' >"$work/$1.out"
    [ "$(wc -l <"$work/$1.out")" -eq "$2" ] || fail "$1: the dump has $(wc -l <"$work/$1.out") calls, not $2"
    check_pictures "$1"
}

# scenes NAME: the scenes the run went through, each once per visit.
scenes() { awk 'NR == 1 || $2 != last { printf "%s%s", sep, $2; sep = " "; last = $2 }' "$work/$1.out"; }

# at NAME CALL: the fields of that call.
at() { awk -v call="$2" '$1 == call' "$work/$1.out"; }

# check_clears NAME: every piece's last call is the one after which its stage
# clear has begun, in its stage, with the recorded tally (not zero), after a
# play frame.
check_clears() {
    name=$1
    stage=0
    while read -r piece last clear; do
        set -- $(at "$name" "$last")
        [ "$2" = 5 ] && [ "$4" = "$stage" ] || fail "$name: $piece does not end with the clear of stage $stage: $*"
        [ "$7" = "$clear" ] && [ "$7" != 00000000 ] || fail "$name: $piece clears at play clock $7, recorded $clear"
        set -- $(at "$name" $((last - 1)))
        [ "$2" = 3 ] || fail "$name: $piece: the call before the clear is not play: $*"
        stage=$((stage + 1))
    done <"$work/$name.ends"
}

# The whole game, and the ending back to the title.
if wanted game; then
    calls=$(join game stg0 stg1 stg2 stg3 stg4 stg5 stg6)
    run game $((calls + 3000))
    expected="0 1 2 3 5 1 2 3 5 1 2 3 5 1 2 3 5 1 2 3 5 1 2 3 5 1 2 7 3 5 6 0"
    [ "$(scenes game)" = "$expected" ] || fail "game: scenes $(scenes game), expected $expected"
    check_clears game
    set -- $(at game $((calls - 1)))
    [ "$4" = 6 ] && [ "$8" = 0 ] || fail "game: the boss is not destroyed at the clear of stage 6: $*"
    [ "$5" = 0 ] || fail "game: the corner exit was taken on the way"
    beam=$(grep -c '"scene":3,.*"objects":\[{"x":[0-9-]*,"y":[0-9-]*,"type":9,"param":16,' "$work/game.jsonl" || true)
    [ "$beam" -gt 0 ] || fail "game: the boss never fires its beam in the winning fight"
    echo "playthrough.sh: a whole game won in $calls calls, the ending back to the title"

    # The figures of each stage on the winning route, as content/README.md lists
    # them: screens of map, kills needed (the boss's hit points in stage 6), play
    # frames to the clear and hits taken. Stages 0 to 5 last 1800 frames (30 s) or more,
    # the boss fight 1200 (20 s) or more.
    field() { sed -n "s/^$2 = *\([0-9-]*\).*/\1/p" "$source/content/stages/stg$1.txt"; }
    echo "playthrough.sh: | stage | screens | kills | play frames | seconds | hits taken |"
    first=0
    total=0
    while read -r piece last clear; do
        stage=${piece#stg}
        stage=${stage%%-*}
        screens=$(awk -v w="$(field "$stage" width_tiles)" -v h="$(field "$stage" height_tiles)" 'BEGIN { printf "%.1f", w * h / 300 }')
        kills=$(field "$stage" kills_to_clear)
        [ "$stage" = 6 ] && kills="boss, 30 hits"
        frames=$(echo "$clear" | sed 's/^0*//')
        hits=$(awk -v from="$first" -v to="$last" '$1 >= from && $1 <= to { if ($10 == 3 && down != 1) n++; down = $10 == 3 } END { print n + 0 }' "$work/game.out")
        seconds=$(awk -v f="$frames" 'BEGIN { printf "%.1f", f / 60 }')
        echo "playthrough.sh: | $stage | $screens | $kills | $frames | $seconds | $hits |"
        least=1800
        [ "$stage" = 6 ] && least=1200
        [ "$frames" -ge "$least" ] || fail "game: stage $stage is won in $frames play frames, under $least"
        total=$((total + frames))
        first=$((last + 1))
    done <"$work/game.ends"
    echo "playthrough.sh: $total play frames in all ($(awk -v f="$total" 'BEGIN { printf "%.1f", f / 3600 }') minutes at 60 frames a second)"
fi

# Stage 5 left by the corner exit, and the larger boss it brings.
if wanted corner; then
    calls=$(join corner stg0 stg1 stg2 stg3 stg4 stg5-corner stg6-large)
    run corner "$calls"
    expected="0 1 2 3 5 1 2 3 5 1 2 3 5 1 2 3 5 1 2 3 5 1 2 3 5 1 2 7 3 5"
    [ "$(scenes corner)" = "$expected" ] || fail "corner: scenes $(scenes corner), expected $expected"
    check_clears corner
    set -- $(at corner "$(awk '$1 == "stg5-corner" { print $2 }' "$work/corner.ends")")
    [ "$5" = 1 ] || fail "corner: stage 5 ends without the corner exit: $*"
    set -- $(at corner $((calls - 1)))
    [ "$8" = 0 ] || fail "corner: the larger boss is not destroyed: $*"
    large_boss_frames=$(header "$scripts/stg6-large.txt" clear | sed 's/^0*//')
    [ "$large_boss_frames" -ge 1200 ] || fail "corner: the larger boss is shot down in $large_boss_frames play frames, under 1200"
    echo "playthrough.sh: stage 5 left by its corner exit, the larger boss won, in $calls calls"
fi

wanted lose || exit 0

# Losing stage 0: stg0 until the player stands on the floor before the first
# pit, then only right, into the pit.
stg0_calls=$(join stg0 stg0)
run stg0 "$stg0_calls"
play=$(header "$scripts/stg0.txt" play)
turn=$(awk '$2 == 3 && $10 == 0 && $9 >= 1200 && $9 <= 1440 { print $1; exit }' "$work/stg0.out")
[ -n "$turn" ] || fail "lose: stg0 never stands on the floor before the first pit"
awk -v turn="$turn" '$1 < turn' "$work/stg0.in" >"$work/lose.in"
echo "$turn RIGHT" >>"$work/lose.in"
run lose $((turn + 600))
choice=$(awk '$2 == 4 && $3 == 5 { print $1; exit }' "$work/lose.out")
[ -n "$choice" ] || fail "lose: running right never reached the continue choice: $(scenes lose)"
set -- $(at lose "$choice")
[ "$4" = 0 ] || fail "lose: the continue choice came in stage $4"

# Continue, the default choice, with fire; then stg0's play again from the
# restart: the same stage from its start, won with the same tally.
cp "$work/lose.in" "$work/continue.in"
printf '%s\n' "$((choice + 1))" "$((choice + 5)) NUMPAD1" "$((choice + 6))" >>"$work/continue.in"
run continue $((choice + 200))
# The first play frame follows the call after which the scene is play again.
restart=$(awk -v from="$choice" '$1 > from && $2 == 3 { print $1 + 1; exit }' "$work/continue.out")
[ -n "$restart" ] || fail "continue: play did not begin again: $(scenes continue)"
set -- $(at continue "$restart")
[ "$4" = 0 ] && [ "$6" = 100 ] && [ "$7" = 00000001 ] || fail "continue: stage 0 did not restart with full energy and a new clock: $*"
awk -v restart="$restart" '$1 < restart' "$work/continue.in" >"$work/won_again.in"
grep -v '^#' "$scripts/stg0.txt" |
    awk -v play="$play" -v shift=$((restart - play)) 'NF && $1 >= play { $1 += shift; print }' >>"$work/won_again.in"
won=$((restart + stg0_calls - play - 1))
echo "$((won + 1))" >>"$work/won_again.in"
run won_again $((won + 1))
set -- $(at won_again "$won")
[ "$2" = 5 ] && [ "$7" = "$(header "$scripts/stg0.txt" clear)" ] || fail "continue: stage 0 was not won again as recorded: $*"
[ "$(scenes won_again)" = "0 1 2 3 4 3 5" ] || fail "continue: scenes $(scenes won_again)"
echo "playthrough.sh: stage 0 lost at call $choice, continued and won again"

# Giving up: right moves the choice, fire confirms; the game-over picture, then the title.
cp "$work/lose.in" "$work/give_up.in"
printf '%s\n' "$((choice + 1)) RIGHT" "$((choice + 3))" "$((choice + 5)) NUMPAD1" "$((choice + 6))" >>"$work/give_up.in"
run give_up $((choice + 300))
[ "$(scenes give_up)" = "0 1 2 3 4 0" ] || fail "give up: scenes $(scenes give_up)"
steps=$(awk '$2 == 4 && $3 != last { printf " %s", $3; last = $3 }' "$work/give_up.out")
case "$steps " in *" 6 10 11 12 13 ") ;; *) fail "give up: no game-over picture (steps$steps)" ;; esac
echo "playthrough.sh: stage 0 lost and given up, the game-over picture, back to the title"
