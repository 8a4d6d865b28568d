# Helpers of the scripts that play the Windows game in Wine; sourced after
# tests/e2e/lib/common.sh, with $build the Windows build's directory and
# $wine the emulator. $run_as, when set, is the command that runs the game as
# another user.

# start_game DIR [PROGRAM]: the Windows game (PROGRAM, the build's by
# default) started in DIR, in a window, into $pid; its output in DIR.log.
start_game() {
    (cd "$1" && exec timeout $((5 * e2e_limit)) ${run_as:-} "$wine" "${2:-$build/wendrix2.exe}" --window) \
        >"$1.log" 2>&1 &
    pid=$!
}

# volume DIR: the master volume in DIR's settings file.
volume() { od -An -td4 -j1 -N4 "$1/dat/wdcnf.gxf" | tr -d ' '; }

# run_changing_volume DIR KEY [PROGRAM]: the title, KEY held (a volume key),
# Escape; the settings file is then written over the one there was.
run_changing_volume() {
    start_game "$1" "${3:-}"
    game_window >/dev/null
    wait_for_title "volume $2" "$work/$2.png"
    focus_game_window
    # Held long enough to outlast Wine's hand-over of the focus to the game.
    hold "$2" 1
    hold Escape 0.3
    wait_for_clean_exit "volume $2"
}
