#!/bin/sh
# The real game in a window of a virtual X server, in a directory that holds
# only made-up sprite sheets and a title: it opens a window that shows the
# title, ends with exit code 0 on Escape and writes the settings file; with a
# sprite sheet missing it ends at once and still writes it; losing the focus
# ends it at once without writing it.
# Usage: sh window.sh BUILD_DIR SOURCE_DIR
set -eu

build=$(cd "$1" && pwd)

if [ "${WINDOW_TEST_INSIDE_X:-}" != 1 ]; then
    for tool in xvfb-run xauth xdotool xwininfo import identify od; do
        if ! command -v "$tool" >/dev/null 2>&1; then
            echo "window.sh: $tool is missing; scripts/install-deps installs it" >&2
            exit 1
        fi
    done
    # The search for a free display starts away from 99, where every plain
    # "xvfb-run -a" of a parallel test run starts; should it still lose a race
    # for a number, try again elsewhere when the tests never began.
    attempt=1
    while :; do
        started=$(mktemp "${TMPDIR:-/tmp}/wendrix2-window-started-XXXXXX")
        rm -f "$started"
        code=0
        WINDOW_TEST_INSIDE_X=1 WINDOW_TEST_STARTED="$started" \
            xvfb-run -a -n $((100 + ($$ + 271 * attempt) % 800)) -s "-screen 0 1024x768x24" sh "$0" "$@" || code=$?
        if [ -e "$started" ] || [ $attempt -ge 3 ]; then
            rm -f "$started"
            exit "$code"
        fi
        echo "window.sh: the virtual X server did not start; trying again" >&2
        attempt=$((attempt + 1))
        sleep 1
    done
fi
touch "$WINDOW_TEST_STARTED"

game="$build/wendrix2"
testdata="$build/wendrix2-testdata"
export SDL_AUDIODRIVER=dummy
work=$(mktemp -d "${TMPDIR:-/tmp}/wendrix2-window-XXXXXX")
pid=""
cleanup() {
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid"; fi
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "window.sh: FAIL: $*" >&2
    exit 1
}

# start_game DIR: runs the game in DIR in the background, into $pid.
start_game() {
    (cd "$1" && exec "$game") >"$1.log" 2>&1 &
    pid=$!
}

# wait_for_window: the game's window id, or a failure after 10 s. The window
# may be made anew while the renderer starts: look it up again before use.
wait_for_window() {
    tries=0
    while [ $tries -lt 100 ]; do
        window=$(xdotool search --name '^Wendrix2$' 2>/dev/null | head -n 1 || true)
        if [ -n "$window" ]; then
            echo "$window"
            return 0
        fi
        kill -0 "$pid" 2>/dev/null || fail "the game ended before its window appeared"
        sleep 0.1
        tries=$((tries + 1))
    done
    fail "no window titled Wendrix2 within 10 s"
}

# wait_for_exit NAME: the game's exit code, or a failure after 10 s.
wait_for_exit() {
    tries=0
    while kill -0 "$pid" 2>/dev/null; do
        [ $tries -lt 100 ] || fail "$1: the game still runs after 10 s"
        sleep 0.1
        tries=$((tries + 1))
    done
    code=0
    wait "$pid" || code=$?
    pid=""
    return "$code"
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
wait_for_window >/dev/null
# The title fades in from black over 13 frames of 50 ms.
tries=0
while :; do
    import -window root "$work/escape.png"
    colours=$(identify -format '%k' "$work/escape.png")
    [ "$colours" -lt 16 ] || break
    [ $tries -lt 40 ] || fail "escape: after 10 s the screen shows $colours colours, not the title"
    sleep 0.25
    tries=$((tries + 1))
done
xdotool windowfocus --sync "$(wait_for_window)"
xdotool keydown Escape
sleep 0.3
xdotool keyup Escape
code=0
wait_for_exit escape || code=$?
[ "$code" -eq 0 ] || fail "escape: exit code $code"
check_settings_written "$dir" escape
echo "window.sh: escape: window shown with $colours colours, exit 0, settings written"

# A missing sprite sheet stops the start-up; the shutdown still writes the settings.
dir="$work/no-pat"
"$testdata" "$dir"
rm "$dir/gxp/pat.gxp"
start_game "$dir"
code=0
wait_for_exit no-pat || code=$?
[ "$code" -eq 0 ] || fail "no-pat: exit code $code"
check_settings_written "$dir" no-pat
echo "window.sh: no-pat: exit 0, settings written"

# Another window taking the focus ends the game at once, without the shutdown.
dir="$work/focus"
"$testdata" "$dir"
start_game "$dir"
wait_for_window >/dev/null
sleep 1
xdotool windowfocus --sync "$(wait_for_window)"
sleep 0.3
kill -0 "$pid" 2>/dev/null || fail "focus: the game ended when its window got the focus"
root=$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')
xdotool windowfocus "$root"
code=0
wait_for_exit focus || code=$?
[ "$code" -eq 0 ] || fail "focus: exit code $code"
[ ! -e "$dir/dat/wdcnf.gxf" ] || fail "focus: the settings file was written on the way out"
echo "window.sh: focus: exit 0 at once, settings not written"

echo "window.sh: 3 passed, 0 failed"
