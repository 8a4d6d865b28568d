#!/bin/sh
# The real game in a virtual X server, played as a person would, in a copy of
# the game directory that the content build makes: the title comes up, fire
# starts stage 0, the cursor keys move the player, Escape ends with exit code
# 0 and the shutdown writes the frame delay and the volume and nothing else.
# Then Sonvale switches the sound off with Space and Return, and the next run
# of the game opens no sound device at all.
# Usage: sh play_as_person.sh BUILD_DIR SOURCE_DIR (the content build must have made BUILD_DIR/game)
# The Windows build's programs run in Wine with WENDRIX2_EMULATOR (what runs
# them) and WENDRIX2_PROGRAM_SUFFIX (".exe") set.
set -eu

build=$(cd "$1" && pwd)
. "$(dirname "$0")/lib/common.sh"
emulator=${WENDRIX2_EMULATOR:-}
suffix=${WENDRIX2_PROGRAM_SUFFIX:-}

if outside_virtual_x; then
    require_tools Xvfb xdotool xwininfo import convert compare identify od cmp timeout
    for file in "wendrix2$suffix" "sonvale$suffix" game/dat/wdcnf.gxf game/dat/stg0.std game/gxp/opn.gxp; do
        [ -e "$build/$file" ] || { echo "play_as_person.sh: $build/$file is missing; build the game, sonvale and game_data" >&2; exit 1; }
    done
fi
enter_virtual_x 1024x768x24 "$0" "$@"

begin_work play_as_person.sh
dir="$work/game"
passed=0

# shoot NAME: a screenshot of the whole screen, $work/NAME.png, and of the
# game's window, $work/NAME-window.png.
shoot() {
    timeout "$e2e_limit" import -window root "$work/$1.png" || fail "$1: no screenshot"
    convert "$work/$1.png" -crop "$(window_geometry)" +repage "$work/$1-window.png"
}

# window_geometry: WxH+X+Y of the game's window on the screen, looked up
# again while the window is being made anew.
window_geometry() {
    until_time=$(deadline)
    while seconds_left "$until_time"; do
        geometry=$(xwininfo -id "$(game_window)" 2>/dev/null |
            sed -n 's/^ *-geometry \([0-9]*x[0-9]*+[0-9]*+[0-9]*\).*/\1/p')
        if [ -n "$geometry" ]; then
            echo "$geometry"
            return 0
        fi
        sleep 0.1
    done
    fail "the game's window has no geometry"
}

brightness_of() { convert "$1" -format '%[fx:mean]' info:; }

# changed A B: the share of the play view (the picture above the status row)
# that differs between the screenshots A and B, 0 to 1. Under Xvfb the only
# renderer is Mesa's software one, so the game enlarges the picture on the
# processor by a whole factor (its sharp scaling shown as integer), centred.
changed() {
    width=$(identify -format '%w' "$work/$1-window.png")
    height=$(identify -format '%h' "$work/$1-window.png")
    factor=$((width / 640 < height / 480 ? width / 640 : height / 480))
    [ "$factor" -ge 1 ] || factor=1
    view="$((640 * factor))x$((400 * factor))+$(((width - 640 * factor) / 2))+$(((height - 480 * factor) / 2))"
    for shot in "$1" "$2"; do
        convert "$work/$shot-window.png" -crop "$view" +repage "$work/$shot-view.png"
    done
    differing=$(compare -metric AE -fuzz 5% "$work/$1-view.png" "$work/$2-view.png" null: 2>&1 || true)
    awk -v n="$differing" -v area=$((640 * 400 * factor * factor)) 'BEGIN { printf "%.3f", n / area }'
}

# shown NAME: the screenshot NAME shows a picture: more than a few colours, not black.
shown() {
    [ "$(colours_of "$work/$1.png")" -gt 8 ] && more_than "$(brightness_of "$work/$1.png")" 0.01
}

# wait_until_faded_in NAME: polls the screen until it shows a picture whose
# brightness has stopped rising. A blinking block may still change it.
wait_until_faded_in() {
    shoot "$1-before"
    until_time=$(deadline)
    while seconds_left "$until_time"; do
        sleep 0.2
        shoot "$1"
        if shown "$1"; then
            rise=$(awk -v a="$(brightness_of "$work/$1-before.png")" -v b="$(brightness_of "$work/$1.png")" \
                'BEGIN { print b - a }')
            more_than 0.002 "$rise" && return 0
        fi
        kill -0 "$pid" 2>/dev/null || fail "$1: the game ended before it was shown"
        mv "$work/$1.png" "$work/$1-before.png"
    done
    fail "$1: nothing steady was shown within $e2e_limit s"
}

# left_title NAME TITLE: polls for 2 s whether the play view differs from
# the title's screenshot in more than half its pixels.
left_title() {
    polls=0
    while [ $polls -lt 10 ]; do
        shoot "$1"
        more_than "$(changed "$2" "$1")" 0.5 && return 0
        kill -0 "$pid" 2>/dev/null || fail "$1: the game ended on the title"
        sleep 0.2
        polls=$((polls + 1))
    done
    return 1
}

# start_from_title NAME: fire, held while the title shows, starts a new game.
# A busy machine may still be fading the title in: press again, as a person
# would, until the title goes.
start_from_title() {
    until_time=$(deadline)
    while seconds_left "$until_time"; do
        hold KP_1 0.3
        left_title "$1-leaving-title" "$1-title" && return 0
    done
    fail "$1: fire (keypad 1), pressed for $e2e_limit s, left the title on the screen"
}

# wait_until_settled NAME: polls until two screenshots 0.3 s apart,
# NAME-before and NAME, differ in under 2% of the play view and the later
# one shows a picture (a fade is over).
wait_until_settled() {
    shoot "$1-before"
    until_time=$(deadline)
    while seconds_left "$until_time"; do
        sleep 0.3
        shoot "$1"
        shown "$1" && more_than 0.02 "$(changed "$1-before" "$1")" && return 0
        kill -0 "$pid" 2>/dev/null || fail "$1: the game ended"
        mv "$work/$1-window.png" "$work/$1-before-window.png"
    done
    fail "$1: the screen kept changing for $e2e_limit s"
}

# play NAME: from the launch to Escape, as a person plays: the title, fire,
# stage 0, running right, a jump and a shot.
play() {
    # The sound is written by SDL's file-writing driver to $work/NAME.raw.
    SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/$1.raw"
    export SDL_AUDIODRIVER SDL_DISKAUDIOFILE
    start_game "$dir" "$work/$1.log"
    game_window >/dev/null
    wait_until_faded_in "$1-title"
    focus_game_window
    start_from_title "$1"
    wait_until_settled "$1-stage"
    # The player runs once the stage has faded in, which a busy machine slows
    # down: Right is held again until the view moves.
    still=$(changed "$1-stage-before" "$1-stage")
    until_time=$(deadline)
    while :; do
        hold Right 1.5
        shoot "$1-ran"
        moved=$(changed "$1-stage" "$1-ran")
        more_than "$moved" 0.05 && more_than "$moved" "$(awk -v s="$still" 'BEGIN { print 3 * s }')" && break
        seconds_left "$until_time" ||
            fail "$1: running right changed $moved of the view, standing 0.3 s changed $still"
    done
    hold KP_2 0.3  # jump
    hold KP_1 0.1  # fire
    sleep 0.3      # the key is up between two shots, as a finger lifts it
    hold KP_1 0.1
    sleep 0.5      # the shots fly a moment; the screenshot below checks only that a picture shows
    shoot "$1-before-escape"
    shown "$1-before-escape" || fail "$1: the screen before Escape is blank"
    kill -0 "$pid" 2>/dev/null || fail "$1: the game ended before Escape"
    stop_game "$1"
}

settings="$dir/dat/wdcnf.gxf"
byte_at() { od -An -tu1 -j"$1" -N1 "$settings" | tr -d ' '; }
first_five() { od -An -tu1 -N5 "$settings" | tr -s ' ' | sed 's/^ //;s/ $//'; }
cp -R "$build/game" "$dir"
[ "$(wc -c <"$settings" | tr -d ' ')" -eq 70 ] || fail "the content build's settings file is not 70 bytes"
[ "$(byte_at 5)" -eq 1 ] || fail "the content build's settings file has the sound off"

# Sound on: the game opens SDL's audio device, and the shutdown writes back the frame
# delay and the volume that the file held and no key changed.
cp "$settings" "$work/before-on.gxf"
play sound-on
[ -s "$work/sound-on.raw" ] || fail "sound on: no audio was written; the sound device was not opened"
[ "$(wc -c <"$settings" | tr -d ' ')" -eq 70 ] || fail "sound on: the settings file changed its length"
cmp -s -n 5 "$work/before-on.gxf" "$settings" ||
    fail "sound on: bytes 0 to 4 are $(first_five), not the frame delay and volume the file held"
cmp -s -i 5 "$work/before-on.gxf" "$settings" || fail "sound on: the game changed bytes 5 to 69"
echo "play_as_person.sh: sound on: title, stage 0, ran right, exit 0, settings written, audio device opened"
passed=$((passed + 1))

# Sonvale in the same directory: Space unchecks the sound, Return confirms.
cp "$settings" "$work/before-sonvale.gxf"
sonvale_sound_off "$dir" $emulator "$build/sonvale$suffix"
[ "$(byte_at 5)" -eq 0 ] || fail "sonvale: byte 5 is $(byte_at 5) after unchecking, not 0"
cmp -s -n 5 "$work/before-sonvale.gxf" "$settings" && cmp -s -i 6 "$work/before-sonvale.gxf" "$settings" ||
    fail "sonvale: it changed bytes other than byte 5"
echo "play_as_person.sh: sonvale: Space and Return switched the sound off"
passed=$((passed + 1))

# Sound off: no audio device is opened, and the shutdown writes back the
# frame delay and volume it read, so the file stays as Sonvale left it.
cp "$settings" "$work/before-off.gxf"
play sound-off
[ ! -e "$work/sound-off.raw" ] || fail "sound off: the game opened an audio device"
cmp -s "$work/before-off.gxf" "$settings" || fail "sound off: the settings file changed ($(first_five) now)"
echo "play_as_person.sh: sound off: title, stage 0, ran right, exit 0, no audio device, settings unchanged"
passed=$((passed + 1))

echo "play_as_person.sh: $passed passed, 0 failed"
