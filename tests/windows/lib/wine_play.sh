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

# save_twice DIR [SETTINGS_DIR]: the game in DIR saves its settings twice in
# a row over the file before, in SETTINGS_DIR (DIR by default), the first
# time over a copy of DIR's: the volume lowered with F4, then raised with F3,
# the file's length kept. The volumes in $before, $lowered and $raised.
save_twice() {
    settings_dir=${2:-$1}
    before=$(volume "$1")
    run_changing_volume "$1" F4
    [ -f "$settings_dir/dat/wdcnf.gxf" ] || fail "F4: no settings file in $settings_dir"
    lowered=$(volume "$settings_dir")
    [ "$lowered" -lt "$before" ] || fail "F4: the volume saved is $lowered, not below $before: the file was not replaced"
    run_changing_volume "$1" F3
    raised=$(volume "$settings_dir")
    [ "$raised" -gt "$lowered" ] || fail "F3: the volume saved is $raised, not above $lowered: the second save failed"
    [ "$(wc -c <"$settings_dir/dat/wdcnf.gxf" | tr -d ' ')" -eq 70 ] || fail "the settings file changed its length"
}
