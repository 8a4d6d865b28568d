#!/bin/sh
# The real game with its shipped content, its sound recorded by SDL's
# file-writing audio driver: the title is silent, starting a game sounds its
# effect, the first stage's music keeps sounding, and a fresh install's play
# is loud enough, its effects above the music. With the sound switch
# off no audio device is opened at all.
# Usage: sh audio.sh BUILD_DIR SOURCE_DIR (the content build must have made BUILD_DIR/game)
set -eu

build=$(cd "$1" && pwd)
. "$(dirname "$0")/lib/common.sh"

if outside_virtual_x; then
    require_tools Xvfb xdotool sox import identify
    [ -d "$build/game/gxw" ] || { echo "audio.sh: $build/game is missing; build the game_data target" >&2; exit 1; }
fi
enter_virtual_x 1024x768x24 "$0" "$@"

game="$build/wendrix2"
begin_work audio.sh

export SDL_AUDIODRIVER=disk
frame_bytes=4  # 16-bit stereo, as the game asks for

# start_game DIR: runs the game in DIR, recording into DIR.raw, into $pid.
start_game() {
    (cd "$1" && SDL_DISKAUDIOFILE="$1.raw" exec "$game") >"$1.log" 2>&1 &
    pid=$!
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

# sounding FILE FIRST COUNT: every quarter second of COUNT frames from frame
# FIRST sounds (RMS above 0.001).
sounding() {
    from=$2
    while [ "$from" -lt $(($2 + $3)) ]; do
        level=$(stat_of "$1" "$from" 5512 "RMS     amplitude")
        more_than "$level" 0.001 || return 1
        from=$((from + 5512))
    done
}

# fire_until_effect RAW: fire, pressed as a person presses it until the game
# answers: the title takes fire only once it has faded in. Sets before_fire
# to the frames recorded before the first press and effect to the peak of the
# first sound after it.
fire_until_effect() {
    until_time=$(deadline)
    while [ ! -s "$1" ] || [ "$(frames_in "$1")" -lt 22050 ]; do
        seconds_left "$until_time" || fail "sound on: under a second of audio recorded within $e2e_limit s"
        sleep 0.1
    done
    before_fire=$(frames_in "$1")
    while seconds_left "$until_time"; do
        hold KP_1 0.2
        pressed_at=$(frames_in "$1")
        # Up to a second of the game's sound after the press.
        while [ "$(frames_in "$1")" -lt $((pressed_at + 22050)) ] && seconds_left "$until_time"; do sleep 0.1; done
        effect=$(stat_of "$1" "$before_fire" $(($(frames_in "$1") - before_fire)) "Maximum amplitude")
        more_than "$effect" 0.005 && return 0
    done
    fail "sound on: no effect after fire within $e2e_limit s (peak $effect)"
}

# Sound on: a copy of the shipped game directory.
dir="$work/on"
cp -R "$build/game" "$dir"
start_game "$dir"
focus_game_window
raw="$dir.raw"
fire_until_effect "$raw"
# The first stage's music: three seconds of the recording without a gap.
until_time=$(deadline)
until end=$(frames_in "$raw") && [ "$end" -gt $((before_fire + 66150)) ] && sounding "$raw" $((end - 66150)) 66150; do
    seconds_left "$until_time" || fail "sound on: no three seconds of music without a gap within $e2e_limit s"
    sleep 0.5
done
music_peak=$(stat_of "$raw" $((end - 66150)) 66150 "Maximum amplitude")
# Shots and jumps over the music: two seconds of a player's presses.
shots_from=$(frames_in "$raw")
for press in 1 2 3 4 5; do
    hold KP_1 0.15
    hold KP_2 0.25
done
until_time=$(deadline)
while [ "$(frames_in "$raw")" -lt $((shots_from + 44100)) ] && seconds_left "$until_time"; do sleep 0.1; done
play_peak=$(stat_of "$raw" "$shots_from" $(($(frames_in "$raw") - shots_from)) "Maximum amplitude")
stop_game "sound on"
# A fresh install is mastered to be heard: play peaks between -12 and -1 dBFS
# (0.251 to 0.891 of full scale), and the effects rise 2 dB (x 1.26) or more
# over the music's own peak.
more_than "$play_peak" 0.251 && more_than 0.891 "$play_peak" ||
    fail "sound on: play peaks at $play_peak of full scale, outside -12 to -1 dBFS"
more_than "$play_peak" "$(awk -v m="$music_peak" 'BEGIN { print m * 1.26 }')" ||
    fail "sound on: the effects (peak $play_peak) do not stand out of the music (peak $music_peak)"
echo "audio.sh: music peak $music_peak, peak with shots and jumps $play_peak"

quiet=$(stat_of "$raw" 0 $((before_fire - 2205)) "Maximum amplitude")
[ "$quiet" = "0.000000" ] || fail "sound on: the title is not silent (peak $quiet)"
echo "audio.sh: sound on: silent title, effect peak $effect, music sounding"

# Sound off (byte 5 of the settings file): the game never opens the device,
# which it would have done before it shows the title.
dir="$work/off"
cp -R "$build/game" "$dir"
printf '\000' | dd of="$dir/dat/wdcnf.gxf" bs=1 seek=5 conv=notrunc 2>/dev/null
start_game "$dir"
focus_game_window
wait_until_painted root "$dir.png" || fail "sound off: the title was not shown within $e2e_limit s"
hold KP_1 0.2
stop_game "sound off"
[ ! -e "$dir.raw" ] || fail "sound off: an audio device was opened"
echo "audio.sh: sound off: no audio device"

echo "audio.sh: 2 passed, 0 failed"
