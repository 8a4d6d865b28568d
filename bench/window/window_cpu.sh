#!/bin/sh
# The real game in a full-screen window of a 1920 x 1080 virtual X server
# (Mesa's software OpenGL: there is no GPU) against the bare SDL loop beside
# it (bare_sdl_loop.c, the texture path as the game had it): processor time
# per second of each, from /proc/PID/stat, and flips per second, counted by
# flip_counter.c preloaded. The game is measured at the title and in play
# (the first stage, standing), with the sound switch off and on (SDL's disk
# audio driver into /dev/null, so the mixing and the synth run as with a
# sound card), and once at the title forced onto the texture path with
# nearest scaling, the same work as the bare loop's. Every
# round measures every case once, in turn; the rounds interleave them.
# Prints one line per case and round: CASE CPU_SHARE FLIPS_PER_SECOND.
# Usage: sh window_cpu.sh BUILD_DIR [ROUNDS [SECONDS]]
set -eu

build=$(cd "$1" && pwd)
rounds=${2:-3}
seconds=${3:-6}
game="$build/wendrix2"
bare="$build/bare_sdl_loop"
counter="$build/libflip_counter.so"
for program in "$game" "$bare" "$counter" "$build/game/dat/stg0.std"; do
    [ -e "$program" ] || { echo "window_cpu.sh: $program is missing" >&2; exit 1; }
done

work=$(mktemp -d "${TMPDIR:-/tmp}/wendrix2-window-cpu-XXXXXX")
server=""
pid=""
cleanup() {
    [ -z "$pid" ] || kill "$pid" 2>/dev/null || true
    [ -z "$server" ] || kill "$server" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM  # so that the cleanup runs when the benchmark is stopped

# A free display number, and the server on it.
display=90
while [ -e "/tmp/.X11-unix/X$display" ] || [ -e "/tmp/.X$display-lock" ]; do display=$((display + 1)); done
Xvfb ":$display" -screen 0 1920x1080x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
server=$!
export DISPLAY=":$display"
tries=0
until xdpyinfo >/dev/null 2>&1; do
    tries=$((tries + 1))
    [ "$tries" -lt 600 ] || { echo "window_cpu.sh: the X server did not start" >&2; exit 1; }
    sleep 0.1
done

# Two game directories: the sound switch (settings byte 5) off and on.
for sound in 0 1; do
    cp -R "$build/game" "$work/game$sound"
    printf "\\$(printf %o "$sound")" | dd of="$work/game$sound/dat/wdcnf.gxf" bs=1 seek=5 conv=notrunc 2>/dev/null
done
export SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null

ticks_of() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
flips_of() { od -An -tu8 "$work/flips" | tr -d ' '; }
hz=$(getconf CLK_TCK)

# wait_for_window: polls up to 60 s for a window of $pid.
wait_for_window() {
    tries=0
    until xdotool search --sync --onlyvisible --pid "$pid" >/dev/null 2>&1; do
        tries=$((tries + 1))
        [ "$tries" -lt 600 ] && kill -0 "$pid" 2>/dev/null || { echo "window_cpu.sh: no window" >&2; exit 1; }
        sleep 0.1
    done
}

# measure CASE: the program $pid settles, then its processor time and flips
# over $seconds seconds.
measure() {
    sleep 2
    ticks=$(ticks_of "$pid")
    flips=$(flips_of)
    start=$(date +%s.%N)
    sleep "$seconds"
    ticks=$(($(ticks_of "$pid") - ticks))
    flips=$(($(flips_of) - flips))
    end=$(date +%s.%N)
    awk -v c="$1" -v t="$ticks" -v f="$flips" -v hz="$hz" -v s="$start" -v e="$end" \
        'BEGIN { printf "%s %.4f %.2f\n", c, t / hz / (e - s), f / (e - s) }'
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    pid=""
}

# run CASE DIR [PRESENT [OPTION]]: the game in DIR; a case named play-* first
# presses fire at the title and waits for the first stage's play.
run_game() {
    head -c 8 /dev/zero >"$work/flips"
    (cd "$2" && WENDRIX2_PRESENT="${3:-}" WENDRIX2_FLIP_COUNT="$work/flips" LD_PRELOAD="$counter" exec "$game" ${4:+"$4"}) \
        >"$work/$1.log" 2>&1 &
    pid=$!
    wait_for_window
    case $1 in
    play-*)
        sleep 2
        xdotool search --pid "$pid" windowfocus >/dev/null 2>&1 || true
        xdotool keydown KP_1; sleep 0.2; xdotool keyup KP_1
        sleep 6
        ;;
    esac
    measure "$1"
}

run_bare() {
    head -c 8 /dev/zero >"$work/flips"
    WENDRIX2_FLIP_COUNT="$work/flips" LD_PRELOAD="$counter" "$bare" >"$work/bare.log" 2>&1 &
    pid=$!
    wait_for_window
    measure bare-loop
}

round=0
while [ "$round" -lt "$rounds" ]; do
    round=$((round + 1))
    run_bare
    run_game title-sound-off "$work/game0"
    run_game title-sound-on "$work/game1"
    run_game play-sound-off "$work/game0"
    run_game play-sound-on "$work/game1"
    run_game title-texture-path "$work/game0" texture --scale=nearest
done
