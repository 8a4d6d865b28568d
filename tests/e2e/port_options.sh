#!/bin/sh
# The port's options in the real game, on virtual screens of 1280x1024,
# 1920x1080 and 2560x1440, each without a window manager and with openbox:
# full screen covers the screen, and each scaling mode shows the title as it
# should (counted by wendrix2-screen-check against the headless runner's
# frames). At 1920x1080 also: Alt+Enter to a window and back with the game
# running, a resized window kept for the next start, the Pause key, and
# another window taking the focus - a pause with --focus-loss=pause, the end
# of the game by default, with the player's files left byte for byte.
# Usage: sh port_options.sh BUILD_DIR SOURCE_DIR [CASE]
# CASE is one of the cases below (the test registration makes one test of
# each, so that they run in parallel); without it, all of them run.
# e2e cases: cli 1280x1024 1920x1080 2560x1440
set -eu

build=$(cd "$1" && pwd)
. "$(dirname "$0")/lib/common.sh"

if outside_virtual_x && [ -z "${WENDRIX2_PORT_SCREEN:-}" ]; then
    require_tools xvfb-run xauth xdotool xwininfo xprop xmessage import openbox xterm cmp
    [ -f "$build/game/dat/stg0.std" ] || { echo "port_options.sh: $build/game is missing; build the game_data target" >&2; exit 1; }
    case_name=${3:-all}
    case $case_name in
        all | cli) ;;
        *x*) WENDRIX2_PORT_SCREEN=$case_name exec sh "$0" "$1" "$2" ;;
        *) echo "port_options.sh: no case $case_name" >&2; exit 1 ;;
    esac
    # Without a screen: --help and --version print and end, touching no
    # file; with no display at all the game ends with one line.
    begin_work port_options.sh cli
    cli=$work
    for program in wendrix2 sonvale; do
        for flag in --help --version; do
            (cd "$cli" && env -u DISPLAY "$build/$program" $flag >"$cli/out" 2>&1) || fail "$program $flag did not exit 0"
            [ -s "$cli/out" ] || fail "$program $flag printed nothing"
            [ -z "$(ls "$cli")" ] || [ "$(ls "$cli")" = out ] || fail "$program $flag made $(ls "$cli")"
        done
    done
    cp -R "$build/game/." "$cli/"
    (cd "$cli" && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$build/wendrix2" >"$cli/out" 2>&1) ||
        fail "with no display the game did not exit 0"
    [ "$(wc -l <"$cli/out")" -eq 1 ] && grep -q 'no display' "$cli/out" ||
        fail "with no display the game said: $(cat "$cli/out")"
    echo "port_options.sh: --help and --version print and exit 0 touching nothing; no display: \"$(cat "$cli/out")\""
    [ "$case_name" = all ] || exit 0
    for screen in 1280x1024 1920x1080 2560x1440; do
        WENDRIX2_PORT_SCREEN=$screen sh "$0" "$1" "$2" || exit 1
    done
    echo "port_options.sh: every screen size passed"
    exit 0
fi
enter_virtual_x "${WENDRIX2_PORT_SCREEN}x24" "$0" "$@"

check="$build/tests/helpers/wendrix2-screen-check"
export SDL_AUDIODRIVER=dummy
screen=$WENDRIX2_PORT_SCREEN
begin_work port_options.sh "$screen"
began=$(date +%s)
say() { echo "port_options.sh: $screen: $(($(date +%s) - began)) s: $*"; }

# Full screen switches under a window manager take long on a loaded machine:
# every wait here has twice the usual limit.
e2e_limit=$((2 * e2e_limit))

screen_width=${screen%x*}
screen_height=${screen#*x}

cp -R "$build/game" "$work/game"
# The title blinks: it shows one of two frames.
(cd "$work/game" && "$build/tools/headless/wendrix2-headless" --calls 102 --snapshot 100,101 \
    --snapshot-dir "$work/frames" >/dev/null) || fail "the headless runner could not make the title's frames"

# size_of WINDOW: "WIDTHxHEIGHT" as the X server has it, with " unmapped"
# after it while the window is not shown.
size_of() {
    xwininfo -id "$1" |
        awk '/Width:/ { w = $2 } /Height:/ { h = $2 } /Map State:/ { m = $3 } END { print w "x" h (m == "IsViewable" ? "" : " unmapped") }'
}

# wait_for_size SIZE WHAT: the game's window, shown, comes to SIZE within the limit.
wait_for_size() {
    until_time=$(deadline)
    while :; do
        size=$(size_of "$(game_window)")
        [ "$size" != "$1" ] || return 0
        seconds_left "$until_time" || fail "$2: the window is $size, not $1"
        kill -0 "$pid" 2>/dev/null || fail "$2: the game ended"
        sleep 0.25
    done
}

# windows_state: each window titled Wendrix2 with its size, for a failure's message.
windows_state() {
    for window in $(xdo search --name '^Wendrix2$' 2>/dev/null); do
        printf '%s %s; ' "$window" "$(size_of "$window" 2>/dev/null)"
    done
}

# wait_for_picture MODE WHAT [WINDOW]: a screenshot of the screen (or of the
# window) passes the check for MODE within the limit (the title fades in
# first); the check's line is left in $work/check.txt.
wait_for_picture() {
    until_time=$(deadline)
    while :; do
        import -window "${3:-root}" "$work/shot.png"
        "$check" "$1" "$work/shot.png" "$work"/frames/*.png >"$work/check.txt" && return 0
        seconds_left "$until_time" || fail "$2: $(cat "$work/check.txt"); windows: $(windows_state)"
        kill -0 "$pid" 2>/dev/null || fail "$2: the game ended"
        sleep 0.5
    done
}

# capture FILE: a screenshot of the game's window.
capture() { import -window "$(game_window)" "$1"; }

# paused_mark_shown: the middle of the picture holds the mark's white letters on black only.
paused_mark_shown() {
    capture "$work/mark.png"
    width=$(identify -format '%w' "$work/mark.png")
    height=$(identify -format '%h' "$work/mark.png")
    cell=$(( (height < width * 3 / 4 ? height : width * 3 / 4) / 160 ))
    [ "$cell" -ge 1 ] || cell=1
    convert "$work/mark.png" -crop "$((30 * cell))x$((5 * cell))+$((width / 2 - 15 * cell))+$((height / 2 - 2 * cell))" \
        +repage "$work/middle.png"
    [ "$(colours_of "$work/middle.png")" -eq 2 ] &&
        more_than "$(convert "$work/middle.png" -colorspace gray -format '%[fx:mean]' info:)" 0.1
}

# wait_for_mark WHAT: the mark appears within the limit.
wait_for_mark() {
    until_time=$(deadline)
    until paused_mark_shown; do
        seconds_left "$until_time" || fail "$1: no PAUSED mark on the screen"
        sleep 0.5
    done
}

# frozen_for SECONDS WHAT: the screen does not change for that long (the
# running title changes every frame).
frozen_for() {
    capture "$work/first.png"
    end=$(($(date +%s) + $1))
    while [ "$(date +%s)" -lt "$end" ]; do
        sleep 0.5
        capture "$work/again.png"
        cmp -s "$work/first.png" "$work/again.png" || fail "$2: the screen changed while paused"
    done
}

# running WHAT: the title changes again within the limit.
running() {
    capture "$work/first.png"
    until_time=$(deadline)
    while :; do
        sleep 0.2
        capture "$work/again.png"
        cmp -s "$work/first.png" "$work/again.png" || return 0
        seconds_left "$until_time" || fail "$1: the screen stands still"
    done
}

# tap KEY: pressed and let go as a finger does, to the focused window.
tap() { hold "$1" 0.2; }

# A bad options file: one line for each problem, and the game starts.
printf 'colour = blue\nscale = blurry\n' >"$work/game/wendrix2.cfg"

for manager in none openbox; do
    if [ $manager = openbox ]; then
        start_window_manager || fail "openbox is missing"
    fi
    # Both present paths: the texture, and the window surface the frame is
    # enlarged into on the processor, where sharp is shown as integer.
    for path in texture surface; do
        export WENDRIX2_PRESENT=$path
        for mode in integer sharp nearest; do
            expected=$mode
            [ "$path:$mode" != surface:sharp ] || expected=integer
            start_game "$work/game" "$work/game.log" --scale=$mode
            wait_for_size "${screen_width}x${screen_height}" "$manager $path $mode: full screen"
            wait_for_picture $expected "$manager $path $mode"
            say "$manager, $path: $(cat "$work/check.txt")"
            end_game "$manager $path $mode"
        done
    done
    unset WENDRIX2_PRESENT
done

grep -q "^wendrix2: wendrix2.cfg:1: unknown key 'colour'" "$work/game.log" &&
    grep -q "^wendrix2: wendrix2.cfg:2: bad value 'blurry' for key 'scale'" "$work/game.log" ||
    fail "the bad options file was not reported: $(head -n 3 "$work/game.log")"

[ "$screen" = 1920x1080 ] || exit 0

# From here on the game picks its present path itself: under Xvfb the only
# renderer is Mesa's software one, so it enlarges on the processor, and its
# default sharp scaling shows as integer.
sharp_here=integer

# The window's size when none is kept: the largest whole multiple that fits.
windowed=1280x960
cp "$work/game/dat/wdcnf.gxf" "$work/settings.before"

# Alt+Enter to a window and back, the game running all along; the window's
# new size is kept in the options file and used at the next start.
start_game "$work/game" "$work/game.log"
wait_for_size "${screen_width}x${screen_height}" "toggle: full screen"
wait_for_picture $sharp_here "toggle: full screen"
xdo windowactivate --sync "$(game_window)" 2>/dev/null || xdo windowfocus --sync "$(game_window)"
xdo keydown Alt_L
tap Return
xdo keyup Alt_L
wait_for_size "$windowed" "Alt+Enter to a window"
xdo windowsize "$(game_window)" 800 600
until_time=$(deadline)
until grep -q '^window_width = 800$' "$work/game/wendrix2.cfg" && grep -q '^window_height = 600$' "$work/game/wendrix2.cfg"; do
    seconds_left "$until_time" || fail "the resized window was not kept: $(grep '^window_' "$work/game/wendrix2.cfg" | tr '\n' ' ')"
    sleep 0.25
done
xdo windowactivate --sync "$(game_window)" 2>/dev/null || xdo windowfocus --sync "$(game_window)"
xdo keydown Alt_L
tap Return
xdo keyup Alt_L
wait_for_size "${screen_width}x${screen_height}" "Alt+Enter back to full screen"
running "after Alt+Enter twice"
end_game "after Alt+Enter twice"
start_game "$work/game" "$work/game.log" --window
wait_for_size 800x600 "the next start in a window"
wait_for_picture $sharp_here "the kept window" "$(game_window)"
say "$(cat "$work/check.txt")"
say "Alt+Enter: ${screen_width}x${screen_height} -> $windowed -> resized 800x600 -> full screen, running; kept for the next start"

# The Pause key freezes the game under a PAUSED mark; pressed again, it goes on.
xdo windowactivate --sync "$(game_window)" 2>/dev/null || xdo windowfocus --sync "$(game_window)"
tap Pause
wait_for_mark "Pause key"
frozen_for 2 "Pause key"
tap Pause
running "Pause pressed again"
paused_mark_shown && fail "the PAUSED mark stayed after the pause"
end_game "Pause key"
say "Pause key: frozen under the PAUSED mark, and on again"

# --focus-loss=pause: an xterm holding the focus for 5 s pauses the game; it
# goes on when the focus comes back.
cp "$work/game/wendrix2.cfg" "$work/options.before"
start_game "$work/game" "$work/game.log" --focus-loss=pause
wait_for_picture $sharp_here "focus pause"
xdo windowactivate --sync "$(game_window)"
xterm -T focus-thief -e sleep 600 &
thief_pid=$!
end_with_script "$thief_pid"
thief=$(find_window --name '^focus-thief$') || fail "no xterm window"
xdo windowactivate --sync "$thief"
wait_for_mark "focus lost"
frozen_for 5 "focus lost"
kill -0 "$pid" 2>/dev/null || fail "the game ended when it lost the focus with --focus-loss=pause"
xdo windowactivate --sync "$(game_window)"
running "focus back"
end_game "focus back"
say "focus lost with --focus-loss=pause: paused for 5 s, on again with the focus"

# The default: the focus lost ends the game at once, leaving the player's files as they were.
start_game "$work/game" "$work/game.log"
wait_for_picture $sharp_here "focus quit"
xdo windowactivate --sync "$(game_window)"
xdo windowactivate --sync "$thief"
wait_for_clean_exit "focus quit"
kill "$thief_pid" 2>/dev/null || true
cmp -s "$work/settings.before" "$work/game/dat/wdcnf.gxf" || fail "focus quit: dat/wdcnf.gxf changed"
cmp -s "$work/options.before" "$work/game/wendrix2.cfg" || fail "focus quit: wendrix2.cfg changed"
say "focus lost by default: the game ended at once, exit 0, dat/wdcnf.gxf and wendrix2.cfg unchanged"
