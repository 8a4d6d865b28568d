#!/bin/sh
# The real game with its shipped content, its sound recorded by SDL's
# file-writing audio driver: the title is silent, starting a game sounds its
# effect, and the first stage's music keeps sounding. With the sound switch
# off no audio device is opened at all.
# Usage: sh audio.sh BUILD_DIR SOURCE_DIR (the content build must have made BUILD_DIR/game)
set -eu

build=$(cd "$1" && pwd)
. "$(dirname "$0")/lib/common.sh"

if outside_virtual_x; then
    require_tools xvfb-run xauth xdotool sox
    [ -d "$build/game/gxw" ] || { echo "audio.sh: $build/game is missing; build the game_data target" >&2; exit 1; }
fi
enter_virtual_x 1024x768x24 "$0" "$@"

game="$build/wendrix2"
work=$(mktemp -d "${TMPDIR:-/tmp}/wendrix2-audio-XXXXXX")
pid=""
cleanup() {
    end_leftover_program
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
    window=$(game_window)
    xdo windowfocus --sync "$window"
}

stop_game() {
    hold Escape 0.2
    wait_for_clean_exit "$1"
}

frames_in() { echo $(($(wc -c <"$1" | tr -d ' ') / frame_bytes)); }

# stat_of FILE FIRST COUNT FIELD: a sox statistic ("Maximum amplitude",
# "RMS     amplitude") of COUNT frames from frame FIRST, as a fraction of full scale.
stat_of() {
    sox -t raw -r 22050 -e signed-integer -b 16 -c 2 -L "$1" -n trim "$2s" "$3s" stat 2>&1 |
        sed -n "s/^$4: *//p"
}

# Sound on: a copy of the shipped game directory.
dir="$work/on"
cp -R "$build/game" "$dir"
start_game "$dir"
focus_window
sleep 2
raw="$dir.raw"
[ -f "$raw" ] || fail "sound on: no audio device was opened"
before_fire=$(frames_in "$raw")
hold KP_1 0.2  # fire: a new game starts with its effect, then stage 0 and its music
sleep 6
end=$(frames_in "$raw")
stop_game "sound on"

quiet=$(stat_of "$raw" 0 $((before_fire - 2205)) "Maximum amplitude")
[ "$quiet" = "0.000000" ] || fail "sound on: the title is not silent (peak $quiet)"
effect=$(stat_of "$raw" "$before_fire" 16538 "Maximum amplitude")
more_than "$effect" 0.005 || fail "sound on: no effect after fire (peak $effect)"
# Music: every quarter second of the last two is sounding.
first=$((end - 44100))
while [ "$first" -lt "$end" ]; do
    level=$(stat_of "$raw" "$first" 5512 "RMS     amplitude")
    more_than "$level" 0.001 || fail "sound on: music gap at frame $first (RMS $level)"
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
hold KP_1 0.2
sleep 2
stop_game "sound off"
[ ! -e "$dir.raw" ] || fail "sound off: an audio device was opened"
echo "audio.sh: sound off: no audio device"

echo "audio.sh: 2 passed, 0 failed"
