#!/bin/sh
# Drives the real Sonvale dialog under Xvfb as a person would, with key presses
# and the close box, and checks what it leaves in the settings file.
# Usage: sonvale.sh BUILD_DIR SOURCE_DIR
set -eu
build=$(cd "$1" && pwd)
. "$(dirname "$0")/lib/common.sh"

if outside_virtual_x; then
    require_tools xvfb-run xauth xdotool import identify
fi
enter_virtual_x 800x600x24 "$0" "$@"

work=$(mktemp -d)
pid=""
trap 'end_leftover_program; rm -rf "$work"' EXIT

fail() {
    echo "sonvale.sh: FAIL: $*" >&2
    exit 1
}

# A 70-byte settings file whose byte 5 is $1.
make_settings() {
    mkdir -p "$work/game/dat"
    head -c 70 /dev/urandom > "$work/game/dat/wdcnf.gxf"
    printf "\\$(printf '%03o' "$1")" | dd of="$work/game/dat/wdcnf.gxf" bs=1 seek=5 conv=notrunc 2>/dev/null
    cp "$work/game/dat/wdcnf.gxf" "$work/before"
}

byte5() { od -An -tu1 -j5 -N1 "$work/game/dat/wdcnf.gxf" | tr -d ' '; }

sonvale_window() { find_window --onlyvisible --name '^Sonvale$'; }

# check_screenshot WINDOW NAME: the window shows something, more than a
# handful of colours, in $work/NAME.png.
check_screenshot() {
    wait_until_painted "$1" "$work/$2.png" || fail "$2: the window was not painted within $e2e_limit s"
}

# Starts Sonvale in the game directory, then performs $@ on its window.
run_sonvale() {
    (cd "$work/game" && exec "$build/sonvale") &
    pid=$!
    wid=$(sonvale_window) || fail "$case_name: no Sonvale window appeared"
    check_screenshot "$wid" "dialog-$case_name"
    xdo windowfocus --sync "$wid" || fail "$case_name: the dialog cannot take the focus"
    "$@" "$wid"
    wait_for_clean_exit "$case_name"
}

# Real key presses through XTEST, to the window that has the focus.
press() { for key in $1; do tap "$key"; done; }
press_enter() { press Return "$1"; }
press_space_enter() { press "space Return" "$1"; }
press_escape() { press Escape "$1"; }
close_box() { "$build/tests/helpers/x11-close-window" "$1"; }

case_name=enter; make_settings 0; run_sonvale press_enter
[ "$(byte5)" = 1 ] || fail "Enter should write 1, byte 5 is $(byte5)"
cmp -s -i 6:6 "$work/before" "$work/game/dat/wdcnf.gxf" || fail "Enter changed bytes after 5"

case_name=space_enter; make_settings 1; run_sonvale press_space_enter
[ "$(byte5)" = 0 ] || fail "Space then Enter should write 0, byte 5 is $(byte5)"

case_name=escape; make_settings 7; run_sonvale press_escape
cmp -s "$work/before" "$work/game/dat/wdcnf.gxf" || fail "Escape changed the file"

case_name=close_box; make_settings 7; run_sonvale close_box
cmp -s "$work/before" "$work/game/dat/wdcnf.gxf" || fail "the close box changed the file"

# Without a settings file, OK shows the message box and creates nothing.
message_window() {
    until_time=$(deadline)
    while seconds_left "$until_time"; do
        for window in $(xdo search --onlyvisible --name '^Sonvale$' 2>/dev/null); do
            [ "$window" = "$1" ] || { echo "$window"; return 0; }
        done
        sleep 0.1
    done
    return 1
}
confirm_then_dismiss_message() {
    press Return "$1"
    message=$(message_window "$1") || fail "no message box appeared"
    check_screenshot "$message" message
    xdo windowfocus --sync "$message" || fail "the message box cannot take the focus"
    press Return "$message"
}
case_name=no_file; rm -rf "$work/game"; mkdir -p "$work/game/dat"; run_sonvale confirm_then_dismiss_message
[ ! -e "$work/game/dat/wdcnf.gxf" ] || fail "Sonvale created the settings file"

# Without any display it ends at once with exit code 0 and touches nothing.
make_settings 9
(cd "$work/game" && exec env -u DISPLAY -u WAYLAND_DISPLAY "$build/sonvale" 2>/dev/null) &
pid=$!
wait_for_clean_exit "without a display"
cmp -s "$work/before" "$work/game/dat/wdcnf.gxf" || fail "without a display the file changed"

echo "sonvale end-to-end: all cases passed"
