#!/bin/sh
# The real game in a window of a virtual X server, in a directory that holds
# only made-up sprite sheets and a title: it opens a window that shows the
# title, ends with exit code 0 on Escape and writes the settings file; with a
# sprite sheet missing it ends at once and still writes it; losing the focus
# ends it at once without writing it, with one line saying why. A second copy
# in the same directory ends and leaves the first alone; SIGTERM ends it with
# exit code 0; a directory without the game gets one line and no file.
# Usage: sh window.sh BUILD_DIR SOURCE_DIR
set -eu

build=$(cd "$1" && pwd)
. "$(dirname "$0")/lib/common.sh"

if outside_virtual_x; then
    require_tools Xvfb xdotool xwininfo import identify compare convert od
fi
enter_virtual_x 1024x768x24 "$0" "$@"

testdata="$build/wendrix2-testdata"
export SDL_AUDIODRIVER=dummy
begin_work window.sh

# check_settings_written DIR NAME: the 5 bytes written at shutdown, frame delay 10 first.
check_settings_written() {
    settings="$1/dat/wdcnf.gxf"
    [ -f "$settings" ] || fail "$2: dat/wdcnf.gxf was not written"
    size=$(wc -c <"$settings" | tr -d ' ')
    [ "$size" -eq 5 ] || fail "$2: dat/wdcnf.gxf has $size bytes, not 5"
    delay=$(od -An -tu1 -N1 "$settings" | tr -d ' ')
    [ "$delay" -eq 10 ] || fail "$2: dat/wdcnf.gxf starts with frame delay $delay, not 10"
}

# Escape ends the game through the shutdown, which writes the settings file.
dir="$work/escape"
"$testdata" "$dir"
start_game "$dir" "$dir.log"
game_window >/dev/null
# The title fades in from black over 13 frames of 50 ms.
wait_for_title escape "$work/escape.png"
stop_game escape
check_settings_written "$dir" escape
echo "window.sh: escape: window shown with $colours colours, exit 0, settings written"

# A missing sprite sheet stops the start-up; the shutdown still writes the settings.
dir="$work/no-pat"
"$testdata" "$dir"
rm "$dir/gxp/pat.gxp"
start_game "$dir" "$dir.log"
wait_for_clean_exit no-pat
check_settings_written "$dir" no-pat
echo "window.sh: no-pat: exit 0, settings written"

# Another window taking the focus ends the game at once, without the shutdown.
dir="$work/focus"
"$testdata" "$dir"
start_game "$dir" "$dir.log"
game_window >/dev/null
wait_for_title focus "$work/focus.png"
focus_game_window
# Something that does not happen takes a moment to show: the game keeps running.
sleep 0.3
kill -0 "$pid" 2>/dev/null || fail "focus: the game ended when its window got the focus"
root=$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')
xdo windowfocus "$root"
wait_for_clean_exit focus
[ ! -e "$dir/dat/wdcnf.gxf" ] || fail "focus: the settings file was written on the way out"
grep -qx 'wendrix2: ended because another program took the focus (wendrix2 --focus-loss=pause keeps the game)' \
    "$dir.log" || fail "focus: the game did not say why it ended: $(cat "$dir.log")"
echo "window.sh: focus: exit 0 at once, settings not written, \"$(cat "$dir.log")\""

# A second copy in the same directory ends at once and leaves the first
# alone; without a sound device the game says so and plays on.
dir="$work/twice"
"$testdata" "$dir"
# Started by itself, not under timeout: the kill below must reach the game.
(cd "$dir" && SDL_AUDIODRIVER=no-such-driver exec "$build/wendrix2") >"$dir.log" 2>&1 &
first=$!
pid=$first
game_window >/dev/null
wait_for_title twice "$work/twice.png"
start_game "$dir" "$work/second.log"
wait_for_clean_exit "twice: the second copy"
pid=$first
kill -0 "$pid" 2>/dev/null || fail "twice: the first copy ended"
grep -q "^wendrix2: already running in $dir" "$work/second.log" ||
    fail "twice: the second copy said: $(cat "$work/second.log")"
grep -qx 'wendrix2: no sound device: playing without sound' "$dir.log" ||
    fail "twice: without a sound device the game said: $(cat "$dir.log")"
# A copy that was killed leaves its lock file, which locks nothing.
kill -KILL "$pid"
wait "$pid" 2>/dev/null || true
[ -e "$dir/wendrix2.lock" ] || fail "twice: the killed copy left no lock file to test with"
start_game "$dir" "$dir.log"
wait_for_title "twice: after a killed copy" "$work/twice.png"
stop_game "twice: after a killed copy"
[ ! -e "$dir/wendrix2.lock" ] || fail "twice: the lock file was left after Escape"
echo "window.sh: twice: \"$(cat "$work/second.log")\", the first plays on; a killed copy's lock is ignored"

# F12 saves the frame as an indexed 640 x 480 PNG into screenshots/, the
# very picture the screen shows in its middle (at 1024 x 768 the processor's
# path shows it 1:1); Shift+F12 the whole window as shown.
dir="$work/shot"
"$testdata" "$dir"
start_game "$dir"
wait_for_title shot "$work/shot.png"
focus_game_window
# shot_taken COUNT: screenshots/ holds COUNT pictures within the limit.
shot_taken() {
    until_time=$(deadline)
    until [ "$(find "$dir/screenshots" -name 'wendrix2-*.png' 2>/dev/null | wc -l)" -ge "$1" ]; do
        seconds_left "$until_time" || fail "shot: no screenshot number $1 within $e2e_limit s: $(cat "$dir.log")"
        sleep 0.1
    done
}
taken=0
same=no
until [ "$same" = yes ]; do
    [ "$taken" -lt 10 ] || fail "shot: ten screenshots, none the picture on the screen"
    tap F12
    taken=$((taken + 1))
    shot_taken "$taken"
    import -window root -crop 640x480+192+144 +repage "$work/middle.png"
    frame=$(ls -t "$dir"/screenshots/wendrix2-*.png | head -n 1)
    [ "$(compare -metric AE "$frame" "$work/middle.png" null: 2>&1)" = 0 ] && same=yes
done
[ "$(identify -format '%wx%h %[type]' "$frame")" = "640x480 Palette" ] ||
    fail "shot: $(identify -format '%wx%h %[type]' "$frame"), not a 640x480 indexed picture"
hold shift+F12 0.2
shot_taken $((taken + 1))
window_shot=$(ls -t "$dir"/screenshots/wendrix2-*.png | head -n 1)
[ "$(identify -format '%wx%h' "$window_shot")" = 1024x768 ] || fail "shot: Shift+F12 made $(identify -format '%wx%h' "$window_shot")"
grep -q "^wendrix2: screenshot saved as screenshots/wendrix2-[0-9]\{8\}-[0-9]\{6\}" "$dir.log" ||
    fail "shot: the game said: $(cat "$dir.log")"
focus_game_window
hold Escape 0.3
wait_for_clean_exit shot
echo "window.sh: shot: F12 saved the frame on the screen as an indexed PNG, Shift+F12 the 1024x768 window"

# With fire bound to F12 in the settings file, F12 is fire's: no screenshot.
dir="$work/shot-bound"
"$testdata" "$dir"
cp "$build/game/dat/wdcnf.gxf" "$dir/dat/wdcnf.gxf"
printf '\130\000\000\000' | dd of="$dir/dat/wdcnf.gxf" bs=1 seek=6 conv=notrunc 2>/dev/null
start_game "$dir"
wait_for_title shot-bound "$work/shot-bound.png"
focus_game_window
tap F12
# Something that does not happen takes a moment to show.
sleep 0.5
[ ! -e "$dir/screenshots" ] || fail "shot-bound: F12 bound to fire still saved a screenshot"
kill -0 "$pid" 2>/dev/null || fail "shot-bound: the game ended"
kill -TERM "$pid"
wait_for_clean_exit shot-bound
echo "window.sh: shot-bound: F12 bound to fire is fire's"

# With --volume-overlay=on, F4 shows the level bar over the picture (at the
# picture's lower left: 3-pixel cells at 1024 x 768) for a second, and never
# in the game's frame that F12 saves. The game's own files give it sound.
dir="$work/volume"
cp -R "$build/game" "$dir"
(cd "$dir" && exec "$game" --volume-overlay=on) >"$dir.log" 2>&1 &
pid=$!
wait_for_title volume "$work/volume.png"
focus_game_window
pixel_at() { convert "$1" -format "%[pixel:p{$2,$3}]" info:; }
hold F4 0.3
import -window root "$work/bar.png"
[ "$(pixel_at "$work/bar.png" 210 600)" = "srgb(255,255,255)" ] ||
    fail "volume: no level bar after F4: $(pixel_at "$work/bar.png" 210 600)"
until_time=$(deadline)
while import -window root "$work/bar.png" && [ "$(pixel_at "$work/bar.png" 210 600)" = "srgb(255,255,255)" ]; do
    seconds_left "$until_time" || fail "volume: the level bar stays"
    sleep 0.2
done
hold F4 0.2
tap F12
until_time=$(deadline)
until [ -n "$(ls "$dir"/screenshots/*.png 2>/dev/null)" ]; do
    seconds_left "$until_time" || fail "volume: no screenshot"
    sleep 0.1
done
[ "$(pixel_at "$(ls "$dir"/screenshots/*.png | head -n 1)" 18 456)" != "srgb(255,255,255)" ] ||
    fail "volume: the level bar is in the game's frame"
kill -TERM "$pid"
wait_for_clean_exit volume
echo "window.sh: volume: F4 showed the level bar over the picture for a while, never in the frame"

# SIGTERM ends the game as closing its window does: at once, exit code 0.
dir="$work/term"
"$testdata" "$dir"
start_game "$dir" "$dir.log"
wait_for_title term "$work/term.png"
end_game term
echo "window.sh: term: exit 0"

# Started where there is no game: one line naming the directory, no window,
# no file written.
dir="$work/nothing"
mkdir "$dir"
start_game "$dir" "$dir.log"
wait_for_clean_exit nothing
grep -q "^wendrix2: $dir holds no game (no gxp folder): run it from the game's directory" "$dir.log" ||
    fail "nothing: the game said: $(cat "$dir.log")"
[ -z "$(ls -A "$dir")" ] || fail "nothing: the game wrote $(ls -A "$dir")"
echo "window.sh: nothing: \"$(cat "$dir.log")\", nothing written"

echo "window.sh: 9 passed, 0 failed"
