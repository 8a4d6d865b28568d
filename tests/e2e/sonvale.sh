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
trap 'rm -rf "$work"' EXIT
failures=0

fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# A 70-byte settings file whose byte 5 is $1.
make_settings() {
    mkdir -p "$work/game/dat"
    head -c 70 /dev/urandom > "$work/game/dat/wdcnf.gxf"
    printf "\\$(printf '%03o' "$1")" | dd of="$work/game/dat/wdcnf.gxf" bs=1 seek=5 conv=notrunc 2>/dev/null
    cp "$work/game/dat/wdcnf.gxf" "$work/before"
}

byte5() { od -An -tu1 -j5 -N1 "$work/game/dat/wdcnf.gxf" | tr -d ' '; }

sonvale_window() { find_window --onlyvisible --name '^Sonvale$'; }

# Shows something: the window's picture holds more than a handful of colours.
# A window can be mapped a moment before it is painted: look for up to 5 s.
check_screenshot() {
    tries=0
    while :; do
        import -window "$1" "$work/$2.png" 2>/dev/null || true
        colours=$(colours_of "$work/$2.png" 2>/dev/null || echo 0)
        [ "$colours" -gt 8 ] && return 0
        tries=$((tries + 1))
        [ $tries -lt 25 ] || break
        sleep 0.2
    done
    fail "$2: the screenshot shows only $colours colours"
}

# Starts Sonvale in the game directory, then performs $@ on its window.
run_sonvale() {
    (cd "$work/game" && exec "$build/sonvale") &
    pid=$!
    wid=$(sonvale_window) || { fail "no Sonvale window appeared"; kill $pid; return; }
    check_screenshot "$wid" "dialog-$case_name"
    xdotool windowfocus --sync "$wid" 2>/dev/null || true
    "$@" "$wid"
    if ! wait $pid; then fail "$case_name: exit code not 0"; fi
}

# Real key presses through XTEST, to the window that has the focus.
press() { keys=$1; for key in $keys; do xdotool key "$key"; sleep 0.2; done; }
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
confirm_then_dismiss_message() {
    press Return "$1"
    sleep 0.5
    message=$(sonvale_window) || { fail "no message box appeared"; return; }
    [ "$message" != "$1" ] || { sleep 0.5; message=$(sonvale_window); }
    check_screenshot "$message" message
    xdotool windowfocus --sync "$message" 2>/dev/null || true
    press Return "$message"
}
case_name=no_file; rm -rf "$work/game"; mkdir -p "$work/game/dat"; run_sonvale confirm_then_dismiss_message
[ ! -e "$work/game/dat/wdcnf.gxf" ] || fail "Sonvale created the settings file"

# Without any display it ends at once with exit code 0 and touches nothing.
make_settings 9
if ! (cd "$work/game" && env -u DISPLAY -u WAYLAND_DISPLAY "$build/sonvale" 2>/dev/null); then
    fail "without a display the exit code is not 0"
fi
cmp -s "$work/before" "$work/game/dat/wdcnf.gxf" || fail "without a display the file changed"

if [ $failures -gt 0 ]; then exit 1; fi
echo "sonvale end-to-end: all cases passed"
