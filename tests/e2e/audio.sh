#!/bin/sh
# The real game with its shipped content, its sound recorded by SDL's
# file-writing audio driver: the title is silent, starting a game sounds its
# effect, and the first stage's music keeps sounding. With the sound switch
# off no audio device is opened at all.
# Usage: sh audio.sh BUILD_DIR SOURCE_DIR (the content build must have made BUILD_DIR/game)
set -eu

build=$(cd "$1" && pwd)

if [ "${AUDIO_TEST_INSIDE_X:-}" != 1 ]; then
    for tool in xvfb-run xauth xdotool sox; do
        if ! command -v "$tool" >/dev/null 2>&1; then
            echo "audio.sh: $tool is missing; scripts/install-deps installs it" >&2
            exit 1
        fi
    done
    [ -d "$build/game/gxw" ] || { echo "audio.sh: $build/game is missing; build the game_data target" >&2; exit 1; }
    # Start the search for a free display number away from 99, where every
    # plain "xvfb-run -a" of a parallel test run starts.
    AUDIO_TEST_INSIDE_X=1 exec xvfb-run -a -n $((100 + $$ % 800)) -s "-screen 0 1024x768x24" sh "$0" "$@"
fi

game="$build/wendrix2"
work=$(mktemp -d "${TMPDIR:-/tmp}/wendrix2-audio-XXXXXX")
pid=""
cleanup() {
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid"; fi
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "audio.sh: FAIL: $*" >&2
    exit 1
}

export SDL_AUDIODRIVER=disk
frame_bytes=4  # 16-bit stereo, as the game asks for

# start_game DIR: runs the game in DIR, recording into DIR.raw, into $pid.
start_game() {
    (cd "$1" && SDL_DISKAUDIOFILE="$1.raw" exec "$game") >"$1.log" 2>&1 &
    pid=$!
}

focus_window() {
    tries=0
    while [ $tries -lt 100 ]; do
        window=$(xdotool search --name '^Wendrix2$' 2>/dev/null | head -n 1 || true)
        if [ -n "$window" ]; then
            xdotool windowfocus --sync "$window"
            return 0
        fi
        kill -0 "$pid" 2>/dev/null || fail "the game ended before its window appeared"
        sleep 0.1
        tries=$((tries + 1))
    done
    fail "no window titled Wendrix2 within 10 s"
}

press() {
    xdotool keydown "$1"
    sleep 0.2
    xdotool keyup "$1"
}

stop_game() {
    press Escape
    tries=0
    while kill -0 "$pid" 2>/dev/null; do
        [ $tries -lt 100 ] || fail "$1: the game still runs 10 s after Escape"
        sleep 0.1
        tries=$((tries + 1))
    done
    code=0
    wait "$pid" || code=$?
    pid=""
    [ "$code" -eq 0 ] || fail "$1: exit code $code"
}

frames_in() { echo $(($(wc -c <"$1" | tr -d ' ') / frame_bytes)); }

# stat_of FILE FIRST COUNT FIELD: a sox statistic ("Maximum amplitude",
# "RMS     amplitude") of COUNT frames from frame FIRST, as a fraction of full scale.
stat_of() {
    sox -t raw -r 22050 -e signed-integer -b 16 -c 2 -L "$1" -n trim "$2s" "$3s" stat 2>&1 |
        sed -n "s/^$4: *//p"
}

louder_than() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }

# Sound on: a copy of the shipped game directory.
dir="$work/on"
cp -R "$build/game" "$dir"
start_game "$dir"
focus_window
sleep 2
raw="$dir.raw"
[ -f "$raw" ] || fail "sound on: no audio device was opened"
before_fire=$(frames_in "$raw")
press KP_1  # fire: a new game starts with its effect, then stage 0 and its music
sleep 6
end=$(frames_in "$raw")
stop_game "sound on"

quiet=$(stat_of "$raw" 0 $((before_fire - 2205)) "Maximum amplitude")
[ "$quiet" = "0.000000" ] || fail "sound on: the title is not silent (peak $quiet)"
effect=$(stat_of "$raw" "$before_fire" 16538 "Maximum amplitude")
louder_than "$effect" 0.005 || fail "sound on: no effect after fire (peak $effect)"
# Music: every quarter second of the last two is sounding.
first=$((end - 44100))
while [ "$first" -lt "$end" ]; do
    level=$(stat_of "$raw" "$first" 5512 "RMS     amplitude")
    louder_than "$level" 0.001 || fail "sound on: music gap at frame $first (RMS $level)"
    first=$((first + 5512))
done
echo "audio.sh: sound on: silent title, effect peak $effect, music sounding to the end"

# Sound off (byte 5 of the settings file): the game never opens the device.
dir="$work/off"
cp -R "$build/game" "$dir"
printf '\000' | dd of="$dir/dat/wdcnf.gxf" bs=1 seek=5 conv=notrunc 2>/dev/null
start_game "$dir"
focus_window
sleep 1
press KP_1
sleep 2
stop_game "sound off"
[ ! -e "$dir.raw" ] || fail "sound off: an audio device was opened"
echo "audio.sh: sound off: no audio device"

echo "audio.sh: 2 passed, 0 failed"
