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
    require_tools Xvfb xdotool xwininfo import identify od
fi
enter_virtual_x 1024x768x24 "$0" "$@"

game="$build/wendrix2"
testdata="$build/wendrix2-testdata"
export SDL_AUDIODRIVER=dummy
begin_work window.sh

# start_game DIR: runs the game in DIR in the background, into $pid.
start_game() {
    (cd "$1" && exec "$game") >"$1.log" 2>&1 &
    pid=$!
}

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
start_game "$dir"
game_window >/dev/null
# The title fades in from black over 13 frames of 50 ms.
wait_for_title escape "$work/escape.png"
focus_game_window
hold Escape 0.3
wait_for_clean_exit escape
check_settings_written "$dir" escape
echo "window.sh: escape: window shown with $colours colours, exit 0, settings written"

# A missing sprite sheet stops the start-up; the shutdown still writes the settings.
dir="$work/no-pat"
"$testdata" "$dir"
rm "$dir/gxp/pat.gxp"
start_game "$dir"
wait_for_clean_exit no-pat
check_settings_written "$dir" no-pat
echo "window.sh: no-pat: exit 0, settings written"

# Another window taking the focus ends the game at once, without the shutdown.
dir="$work/focus"
"$testdata" "$dir"
start_game "$dir"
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
(cd "$dir" && SDL_AUDIODRIVER=no-such-driver exec "$game") >"$dir.log" 2>&1 &
first=$!
pid=$first
game_window >/dev/null
wait_for_title twice "$work/twice.png"
(cd "$dir" && exec "$game") >"$work/second.log" 2>&1 &
pid=$!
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
start_game "$dir"
wait_for_title "twice: after a killed copy" "$work/twice.png"
focus_game_window
hold Escape 0.3
wait_for_clean_exit "twice: after a killed copy"
[ ! -e "$dir/wendrix2.lock" ] || fail "twice: the lock file was left after Escape"
echo "window.sh: twice: \"$(cat "$work/second.log")\", the first plays on; a killed copy's lock is ignored"

# SIGTERM ends the game as closing its window does: at once, exit code 0.
dir="$work/term"
"$testdata" "$dir"
start_game "$dir"
wait_for_title term "$work/term.png"
kill -TERM "$pid"
wait_for_clean_exit term
echo "window.sh: term: exit 0"

# Started where there is no game: one line naming the directory, no window,
# no file written.
dir="$work/nothing"
mkdir "$dir"
start_game "$dir"
wait_for_clean_exit nothing
grep -q "^wendrix2: $dir holds no game (no gxp folder): run it from the game's directory" "$dir.log" ||
    fail "nothing: the game said: $(cat "$dir.log")"
[ -z "$(ls -A "$dir")" ] || fail "nothing: the game wrote $(ls -A "$dir")"
echo "window.sh: nothing: \"$(cat "$dir.log")\", nothing written"

echo "window.sh: 6 passed, 0 failed"
