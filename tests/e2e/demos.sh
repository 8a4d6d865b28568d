#!/bin/sh
# Demos: the shipped demos of tests/demos (made by scripts/make-demos from the
# winning pieces) play in the headless runner and in the real game, without
# waits and at the game's speed, to the last lines that make-demos kept, and
# the runner's pictures of each are those the playthrough recorded. A demo
# made on other data is refused with the file's name; a demo cut at half plays
# what it holds, and so does a recording killed in play. Then a game recorded
# as a person plays it, with the sound off: start, run, jump, fire, lose,
# continue, Escape; played back with the sound on by --demo, --playdemo and
# --timedemo to the recording's last line.
# Usage: sh demos.sh BUILD_DIR SOURCE_DIR [CASE] (the content build must have made BUILD_DIR/game)
# CASE is one shipped demo by name, or changed, cut, killed or live (the test
# registration makes one test of each, so that they run in parallel); without
# it, all of them run.
# e2e cases: stg0 game corner changed cut killed live
set -eu

build=$(cd "$1" && pwd)
source=$(cd "$2" && pwd)
. "$(dirname "$0")/lib/common.sh"
if outside_virtual_x; then
    require_tools Xvfb xdotool import identify timeout od
    for file in wendrix2 tools/headless/wendrix2-headless game/dat/wdcnf.gxf game/dat/stg0.std; do
        [ -e "$build/$file" ] || { echo "demos.sh: $build/$file is missing; build the game, wendrix2-headless and game_data" >&2; exit 1; }
    done
fi
enter_virtual_x 1024x768x24 "$0" "$@"

case_name=${3:-all}
cases=$(sed -n 's/^# e2e cases: //p' "$0")
case " all $cases " in
    *" $case_name "*) ;;
    *) echo "demos.sh: no case $case_name" >&2; exit 1 ;;
esac
# wanted CASE: true when the run covers CASE.
wanted() { [ "$case_name" = all ] || [ "$case_name" = "$1" ]; }

begin_work demos.sh "${3:-}"
runner="$build/tools/headless/wendrix2-headless"
demos="$source/tests/demos"
pictures="$source/tests/e2e/playthrough_pictures"
cp -R "$build/game" "$work/game"
export SDL_AUDIODRIVER=dummy

# game ARGS...: the real game in $work/game; its standard output.
game() { (cd "$work/game" && timeout $((5 * e2e_limit)) "$build/wendrix2" --window "$@"); }
without_rate() { sed 's/, [0-9.]* fps$//'; }

# started_stage DEMO: true once the demo being recorded holds a stage start,
# which flushes it to the disk: the runner plays what the file holds so far.
started_stage() {
    rm -f "$work/so-far.w2demo" "$work/so-far.jsonl"
    cp "$1" "$work/so-far.w2demo" 2>/dev/null || return 1
    "$runner" --dir "$work/game" --demo "$work/so-far.w2demo" --dump all --dump-file "$work/so-far.jsonl" \
        >/dev/null 2>&1 || return 1
    grep -q '"scene":2,' "$work/so-far.jsonl"
}

# start_recorded_game DEMO: fire, pressed as a person would until the title
# gives way, starts a game in the game being recorded into DEMO.
start_recorded_game() {
    until_time=$(deadline)
    until started_stage "$1"; do
        seconds_left "$until_time" || fail "$1: fire never started a game"
        hold KP_1 0.3
        sleep 0.5
    done
}

# The shipped demos, in the runner (with its pictures) and the real game;
# each is a case of its own.
while read -r name expected; do
    case " $cases " in *" $name "*) ;; *) fail "$name: the shipped demo is not a case in the header of $e2e_script" ;; esac
    wanted "$name" || continue
    demo="$demos/$name.w2demo"
    code=0
    line=$("$runner" --dir "$work/game" --demo "$demo" --snapshot all --snapshot-digests "$work/$name.digests" \
        2>"$work/$name.err") || code=$?
    if grep -q "made on other data\|made on another version" "$work/$name.err"; then
        fail "$name: demo made on other data: run scripts/make-demos ($(cat "$work/$name.err"))"
    fi
    [ "$code" -eq 0 ] || fail "$name: the runner ended with $code: $(cat "$work/$name.err")"
    [ "$line" = "$expected" ] || fail "$name: the runner played '$line', recorded '$expected'"
    awk 'NR == 1 || $2 != last { print; last = $2 }' "$work/$name.digests" >"$work/$name.pictures"
    cmp -s "$work/$name.pictures" "$pictures/$name.digests" || fail "$name: the runner's pictures are not the playthrough's"
    line=$(game --timedemo "$demo") || fail "$name: the game's --timedemo ended with $?"
    case $line in *" fps") ;; *) fail "$name: --timedemo gives no frames per second: $line" ;; esac
    [ "$(echo "$line" | without_rate)" = "$expected" ] || fail "$name: the game played '$line', recorded '$expected'"
    echo "demos.sh: $name plays to its last line in the runner and the game: $line"
done <"$demos/lines.txt"

# A changed stage file: refused by name, by the runner and the game; played when forced.
if wanted changed; then
    expected=$(sed -n 's/^stg0 //p' "$demos/lines.txt")
    cp -R "$work/game" "$work/changed"
    printf '\0' >>"$work/changed/dat/stg3.std"
    code=0
    "$runner" --dir "$work/changed" --demo "$demos/stg0.w2demo" >"$work/changed.out" 2>"$work/changed.err" || code=$?
    [ "$code" -eq 5 ] && grep -q 'made on other data: dat\\stg3.std differs' "$work/changed.err" ||
        fail "changed stage: the runner ended with $code: $(cat "$work/changed.err")"
    [ ! -s "$work/changed.out" ] || fail "changed stage: the runner played it: $(cat "$work/changed.out")"
    code=0
    (cd "$work/changed" && timeout "$e2e_limit" "$build/wendrix2" --window --timedemo "$demos/stg0.w2demo") \
        >"$work/changed.out" 2>"$work/changed.err" || code=$?
    [ "$code" -eq 1 ] && grep -q 'dat\\stg3.std differs' "$work/changed.err" ||
        fail "changed stage: the game ended with $code: $(cat "$work/changed.err")"
    line=$("$runner" --dir "$work/changed" --demo "$demos/stg0.w2demo" --demo-force 2>/dev/null) ||
        fail "changed stage: --demo-force did not play"
    [ "$line" = "$expected" ] || fail "changed stage: forced, stage 0 played '$line'"
    echo "demos.sh: a changed stage file is refused by name and played with --demo-force"
fi

# Cut at half: plays what it holds, says so, and ends cleanly in both.
if wanted cut; then
    size=$(wc -c <"$demos/game.w2demo")
    head -c $((size / 2)) "$demos/game.w2demo" >"$work/cut.w2demo"
    line=$("$runner" --dir "$work/game" --demo "$work/cut.w2demo" 2>"$work/cut.err") || fail "cut: the runner ended with $?"
    grep -q "is cut at byte" "$work/cut.err" && grep -q "ended where it was cut" "$work/cut.err" ||
        fail "cut: the runner did not say where: $(cat "$work/cut.err")"
    frames=$(echo "$line" | sed -n 's/^demo: \([0-9]*\) frames.*/\1/p')
    whole=$(sed -n 's/^game demo: \([0-9]*\) frames.*/\1/p' "$demos/lines.txt")
    [ -n "$frames" ] && [ "$frames" -gt 0 ] && [ "$frames" -lt "$whole" ] || fail "cut: played '$line'"
    game_line=$(game --timedemo "$work/cut.w2demo" 2>/dev/null | without_rate) || fail "cut: the game ended with $?"
    [ "$game_line" = "$line" ] || fail "cut: the game played '$game_line', the runner '$line'"
    echo "demos.sh: a demo cut at half plays its $frames frames"
fi

# A recording killed in play keeps what it flushed at the stage start, and plays it.
if wanted killed; then
    (cd "$work/game" && exec timeout $((5 * e2e_limit)) "$build/wendrix2" --window --record "$work/killed.w2demo") \
        >"$work/killed.out" 2>&1 &
    pid=$!
    focus_game_window
    start_recorded_game "$work/killed.w2demo"
    kill -KILL "$pid"
    wait "$pid" 2>/dev/null || true
    pid=""
    line=$("$runner" --dir "$work/game" --demo "$work/killed.w2demo" 2>"$work/killed.err") ||
        fail "killed: the runner ended with $?: $(cat "$work/killed.err")"
    grep -q "no end record" "$work/killed.err" || fail "killed: the cut was not reported: $(cat "$work/killed.err")"
    echo "demos.sh: a recording killed in play plays to its last stage start: $line"
fi

# Recorded as a person plays, with the sound switched off (byte 5 of the settings).
if wanted live; then
    cp -R "$work/game" "$work/quiet"
    printf '\0' | dd of="$work/quiet/dat/wdcnf.gxf" bs=1 seek=5 conv=notrunc 2>/dev/null
    (cd "$work/quiet" && exec timeout $((5 * e2e_limit)) "$build/wendrix2" --window --record "$work/live.w2demo") \
        >"$work/live.out" 2>"$work/live.err" &
    pid=$!
    focus_game_window
    start_recorded_game "$work/live.w2demo"
    # Run right, jumping, into the first patroller and the pit; Right also moves
    # the continue choice to giving up, and Left back.
    # A longer run does no harm: jumping does nothing at the continue choice.
    xdo keydown Right
    for _ in $(seq 40); do
        hold KP_2 0.2
        sleep 0.3
    done
    xdo keyup Right
    hold Left 0.3
    # Continue with fire; then run and fire in the stage again, and Escape.
    for _ in 1 2 3; do
        hold KP_1 0.3
        sleep 0.7
    done
    xdo keydown Right
    for _ in 1 2 3; do
        hold KP_1 0.2
        sleep 0.2
    done
    xdo keyup Right
    hold Escape 0.3
    wait_for_clean_exit live
    recorded=$(grep '^demo:' "$work/live.out") || fail "live: no last line: $(cat "$work/live.err")"
    "$runner" --dir "$work/game" --demo "$work/live.w2demo" --dump all --dump-file "$work/live.jsonl" >"$work/live.runner" ||
        fail "live: the runner ended with $?"
    scenes=$(sed -n 's/.*"scene":\([0-9]\),.*/\1/p' "$work/live.jsonl" | awk 'NR == 1 || $1 != last { printf "%s ", $1; last = $1 }')
    reached=$(sed -n 's/.*"Player":{"energy":\([0-9-]*\),"x":\([0-9-]*\),.*"action_state":\(\[[0-9,]*\]\).*/\1@\2\3/p' "$work/live.jsonl" | awk 'NR % 60 == 0' | tr '\n' ' ')
    case "$scenes" in *"3 4 3 ") ;; *) fail "live: the recording did not lose, continue and play on: scenes $scenes; energy@x[actions] each second: $reached" ;; esac
    grep -q '"effects":\["gun"' "$work/live.jsonl" || fail "live: no shot was fired"
    [ "$(cat "$work/live.runner")" = "$recorded" ] || fail "live: the runner played '$(cat "$work/live.runner")', recorded '$recorded'"
    line=$(game --timedemo "$work/live.w2demo" | without_rate) || fail "live: --timedemo ended with $?"
    [ "$line" = "$recorded" ] || fail "live: --timedemo played '$line', recorded '$recorded'"
    line=$(game --playdemo "$work/live.w2demo") || fail "live: --playdemo ended with $?"
    [ "$line" = "$recorded" ] || fail "live: --playdemo played '$line', recorded '$recorded'"
    echo "demos.sh: a game recorded by key presses with the sound off (scenes $scenes) plays back with it on: $recorded"
fi
