# Helpers the end-to-end scripts share; sourced, never run by itself. The
# script keeps the process id of the program under test in $pid and its
# files in $work (begin_work).

e2e_script=$(basename "$0")

# require_tools TOOL...: ends the script when one of them is not installed.
require_tools() {
    for tool in "$@"; do
        if ! command -v "$tool" >/dev/null 2>&1; then
            echo "$e2e_script: $tool is missing; scripts/install-deps installs it" >&2
            exit 1
        fi
    done
}

# outside_virtual_x: true until enter_virtual_x has started the script again
# inside a virtual X server.
outside_virtual_x() { [ "${WENDRIX2_E2E_INSIDE_X:-}" != 1 ]; }

# enter_virtual_x SCREEN SCRIPT ARGUMENTS...: outside, runs SCRIPT again in a
# virtual X server with a screen of SCREEN (WxHxDEPTH) and ends with its exit
# code; inside, returns. The server picks a free display number itself and
# says which (-displayfd): two servers started at once on one number (as
# "xvfb-run -a" may do in a parallel test run) make the first unreachable.
# It never resets when its last client leaves: a program started in that
# moment would find no display. Its keys do not repeat: on a busy machine a
# tap's key-up can come late enough for a repeat, which a dialog takes as a
# second press (a game reads key state and sees none).
enter_virtual_x() {
    outside_virtual_x || return 0
    screen=$1
    shift
    display_file=$(mktemp "${TMPDIR:-/tmp}/wendrix2-e2e-display-XXXXXX")
    Xvfb -displayfd 9 -screen 0 "$screen" -nolisten tcp -noreset -r 9>"$display_file" 2>"$display_file.log" &
    server=$!
    until_time=$(deadline)
    while [ ! -s "$display_file" ]; do
        if ! kill -0 "$server" 2>/dev/null || ! seconds_left "$until_time"; then
            echo "$e2e_script: the virtual X server did not start: $(cat "$display_file.log")" >&2
            kill "$server" 2>/dev/null || true
            rm -f "$display_file" "$display_file.log"
            exit 1
        fi
        sleep 0.1
    done
    code=0
    DISPLAY=":$(cat "$display_file")" WENDRIX2_E2E_INSIDE_X=1 sh "$@" || code=$?
    kill "$server" 2>/dev/null || true
    wait "$server" 2>/dev/null || true
    rm -f "$display_file" "$display_file.log"
    exit "$code"
}

# Every wait is for an event, limited to $e2e_limit seconds: a minute, times
# WENDRIX2_E2E_SLOWDOWN when the programs under test run slower (the test
# registration of a sanitized build sets it).
e2e_limit=$((60 * ${WENDRIX2_E2E_SLOWDOWN:-1}))

# X calls that could wait for a window that is gone never wait past the limit.
xdo() { timeout "$e2e_limit" xdotool "$@"; }

# hold KEY SECONDS: the key is down for that long, as a finger holds it.
hold() {
    xdo keydown "$1"
    sleep "$2"
    xdo keyup "$1"
}

# tap KEY: a short press, as a finger taps a key.
tap() { hold "$1" 0.1; }

# seconds_left DEADLINE: true while the clock (date +%s) is before DEADLINE.
seconds_left() { [ "$(date +%s)" -lt "$1" ]; }

# deadline: the clock $e2e_limit seconds from now.
deadline() { echo $(($(date +%s) + e2e_limit)); }

# find_window SEARCH...: the id of the first window that "xdotool search
# SEARCH..." finds, polled while $pid runs. Status 1 when $pid ended first, 2
# when the limit passed.
find_window() {
    until_time=$(deadline)
    while seconds_left "$until_time"; do
        window=$(xdo search "$@" 2>/dev/null | head -n 1 || true)
        if [ -n "$window" ]; then
            echo "$window"
            return 0
        fi
        kill -0 "$pid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 2
}

# game_window: the game's window id, or a failure. The window may be made
# anew while the renderer starts: look it up again before each use.
game_window() {
    window_status=0
    find_window --name '^Wendrix2$' || window_status=$?
    case $window_status in
        0) ;;
        1) fail "the game ended before its window appeared" ;;
        *) fail "no window titled Wendrix2 within $e2e_limit s" ;;
    esac
}

# focus_game_window: gives the game's window the focus. The window may be made
# anew between its lookup and the focus: a failed try looks it up again.
focus_game_window() {
    focus_until=$(deadline)
    until xdo windowfocus --sync "$(game_window)" 2>/dev/null; do
        seconds_left "$focus_until" || fail "the game's window cannot take the focus"
        sleep 0.1
    done
}

# wait_until_painted WINDOW PICTURE [COLOURS]: polls screenshots of WINDOW
# (an id or root) into PICTURE until it shows more than COLOURS colours (8
# by default: a window can be mapped a moment before it is painted). Status
# 1 when the limit passed.
wait_until_painted() {
    until_time=$(deadline)
    while seconds_left "$until_time"; do
        if timeout "$e2e_limit" import -window "$1" "$2" 2>/dev/null && [ "$(colours_of "$2")" -gt "${3:-8}" ]; then
            return 0
        fi
        sleep 0.2
    done
    return 1
}

# sonvale_sound_off DIR COMMAND...: Sonvale, run by COMMAND in DIR, into
# $pid: Space unchecks the sound, Return confirms, and it ends with exit
# code 0.
sonvale_sound_off() {
    sonvale_dir=$1
    shift
    (cd "$sonvale_dir" && exec timeout $((5 * e2e_limit)) "$@") >"$work/sonvale.log" 2>&1 &
    pid=$!
    sonvale=$(find_window --onlyvisible --name '^Sonvale$') ||
        fail "sonvale: no window titled Sonvale appeared while it ran, within $e2e_limit s"
    # Windows draws the dialog in a few flat greys, without smoothed text.
    wait_until_painted "$sonvale" "$work/sonvale.png" 4 || fail "sonvale: its window was not painted within $e2e_limit s"
    xdo windowfocus --sync "$sonvale" || fail "sonvale: its window cannot take the focus"
    tap space
    tap Return
    wait_for_clean_exit sonvale
}

# wait_for_clean_exit NAME: $pid ends within the limit with exit code 0, or
# the script fails.
wait_for_clean_exit() {
    until_time=$(deadline)
    while kill -0 "$pid" 2>/dev/null; do
        seconds_left "$until_time" || fail "$1: still running after $e2e_limit s"
        sleep 0.1
    done
    code=0
    wait "$pid" || code=$?
    pid=""
    [ "$code" -eq 0 ] || fail "$1: exit code $code"
}

# fresh_game_dir FROM: the game folder $dir made afresh as a copy of FROM,
# without an options file.
fresh_game_dir() {
    rm -rf "$dir"
    cp -R "$1" "$dir"
    rm -f "$dir/wendrix2.cfg"
}

# begin_work SCRIPT [CASE]: $work, a fresh directory for the script's
# files; the end of the script ends the program still running in $pid and
# every helper given to end_with_script, then removes $work, or keeps it and
# says where when the script failed. fail MESSAGE then prints
# "SCRIPT: [CASE: ]FAIL: MESSAGE" and the tail of every $work/*.log, and ends.
begin_work() {
    e2e_name=$1
    e2e_case=${2:-}
    work=$(mktemp -d "${TMPDIR:-/tmp}/wendrix2-${1%.sh}-XXXXXX")
    pid=""
    helper_pids=""
    trap end_work EXIT
}
end_work() {
    status=$?
    end_leftover_program
    for helper in $helper_pids; do kill "$helper" 2>/dev/null || true; done
    if [ "$status" -eq 0 ]; then
        rm -rf "$work"
    else
        echo "$e2e_name: screenshots and logs kept in $work" >&2
    fi
}
fail() {
    echo "$e2e_name: ${e2e_case:+$e2e_case: }FAIL: $*" >&2
    for log in "$work"/*.log; do
        [ -s "$log" ] && { echo "--- the end of $log:" >&2; tail -n 20 "$log" >&2; }
    done
    exit 1
}

# end_with_script PID: a helper program (a window manager, another window)
# that the end of the script ends, should it still run.
end_with_script() { helper_pids="$helper_pids $1"; }

# start_window_manager: Debian's openbox on the virtual display into $wm,
# ended with the script, once it has started and frames a new window;
# status 1 when it is not installed. Its mark on the root window comes
# before it takes windows: on a busy machine a window mapped in between may
# never be shown.
start_window_manager() {
    command -v openbox >/dev/null 2>&1 || return 1
    rm -f "$work/openbox.started"
    openbox --startup "touch $work/openbox.started" >"$work/openbox.log" 2>&1 &
    wm=$!
    end_with_script "$wm"
    until_time=$(deadline)
    until [ -e "$work/openbox.started" ]; do
        kill -0 "$wm" 2>/dev/null || fail "openbox ended at its start"
        seconds_left "$until_time" || fail "openbox did not start within $e2e_limit s"
        sleep 0.1
    done
    xmessage -title wendrix2-wm-probe probe >/dev/null 2>&1 &
    probe=$!
    until_time=$(deadline)
    until probe_window=$(xdo search --name '^wendrix2-wm-probe$' 2>/dev/null | head -n 1) && [ -n "$probe_window" ] &&
        xprop -id "$probe_window" _NET_FRAME_EXTENTS 2>/dev/null | grep -q '='; do
        kill -0 "$wm" 2>/dev/null || { kill "$probe"; fail "openbox ended at its start"; }
        seconds_left "$until_time" || { kill "$probe"; fail "openbox framed no window within $e2e_limit s"; }
        sleep 0.1
    done
    kill "$probe"
    wait "$probe" 2>/dev/null || true
    # Gone before the window under test comes, so that it takes no focus.
    until_time=$(deadline)
    while [ -n "$(xdo search --name '^wendrix2-wm-probe$' 2>/dev/null || true)" ]; do
        seconds_left "$until_time" || fail "the window manager's probe window stayed"
        sleep 0.1
    done
}

# end_leftover_program: kills $pid should a failure have left it running.
end_leftover_program() {
    if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid"; fi
}

# start_game DIR LOG [ARGUMENTS...]: the game run in DIR in the background,
# into $pid, its output added to LOG. A game that hangs ends after five
# limits; the signals sent to $pid reach the game. WENDRIX2_EMULATOR and
# WENDRIX2_PROGRAM_SUFFIX run the Windows build's game in Wine.
start_game() {
    game_dir=$1
    game_log=$2
    shift 2
    (cd "$game_dir" && exec timeout $((5 * e2e_limit)) ${WENDRIX2_EMULATOR:-} "$build/wendrix2${WENDRIX2_PROGRAM_SUFFIX:-}" "$@") \
        >>"$game_log" 2>&1 &
    pid=$!
}

# stop_game NAME: Escape in the game's window, then the game ends within the
# limit with exit code 0.
stop_game() {
    focus_game_window
    hold Escape 0.2
    wait_for_clean_exit "$1"
}

# end_game NAME: SIGTERM ends the game as its close box does, with exit code 0.
end_game() {
    kill -TERM "$pid"
    wait_for_clean_exit "$1"
}

# wait_for_new_picture WINDOW PICTURE [OLD]: polls screenshots of WINDOW into
# PICTURE until two in a row are alike (a transition is over), show more than
# a handful of colours and differ from the picture file OLD: the effect of a
# press or a click has been drawn. Status 1 when the limit passed.
wait_for_new_picture() {
    until_time=$(deadline)
    previous="$2.previous.png"
    rm -f "$previous"
    while seconds_left "$until_time"; do
        if timeout "$e2e_limit" import -window "$1" "$2" 2>/dev/null; then
            if [ -e "$previous" ] && same_pictures "$2" "$previous" && [ "$(colours_of "$2")" -gt 8 ] &&
                { [ -z "${3:-}" ] || ! same_pictures "$2" "$3"; }; then
                rm -f "$previous"
                return 0
            fi
            mv "$2" "$previous"
        fi
        sleep 0.1
    done
    rm -f "$previous"
    return 1
}

# same_pictures A B: the picture files A and B hold the same pixels.
same_pictures() { [ "$(compare -metric AE "$1" "$2" null: 2>&1)" = 0 ]; }

# wait_for_title NAME PICTURE: polls the screen into PICTURE until the title
# has faded in from black (13 frames of 50 ms) far enough to show 16 colours,
# within the limit and while $pid runs; $colours holds the count.
wait_for_title() {
    until_time=$(deadline)
    while :; do
        import -window root "$2"
        colours=$(colours_of "$2")
        [ "$colours" -lt 16 ] || return 0
        seconds_left "$until_time" || fail "$1: after $e2e_limit s the screen shows $colours colours, not the title"
        [ -z "${pid:-}" ] || kill -0 "$pid" 2>/dev/null || fail "$1: the game ended before the title showed"
        sleep 0.25
    done
}

# colours_of PICTURE: how many colours the picture file holds.
colours_of() { identify -format '%k' "$1"; }

# more_than A B: true when the number A is larger than B.
more_than() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(a > b) }'; }
