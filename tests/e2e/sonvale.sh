#!/bin/sh
# Drives the real Sonvale dialog under Xvfb as a person would, with key presses
# and the close box, and checks what it leaves in the settings file.
# Usage: sonvale.sh BUILD_DIR SOURCE_DIR
set -eu
build=$(cd "$1" && pwd)
. "$(dirname "$0")/lib/common.sh"

if outside_virtual_x; then
    require_tools Xvfb xdotool xwininfo import identify convert
fi
enter_virtual_x 800x600x24 "$0" "$@"

begin_work sonvale.sh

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
    (cd "$work/game" && exec "$build/sonvale") 2>"$work/sonvale.err" &
    pid=$!
    wid=$(sonvale_window) || fail "$case_name: no Sonvale window appeared"
    check_screenshot "$wid" "dialog-$case_name"
    xdo windowfocus --sync "$wid" || fail "$case_name: the dialog cannot take the focus"
    "$@" "$wid"
    wait_for_clean_exit "$case_name"
}

# buttons WINDOW PICTURE: the buttons on the window's screenshot PICTURE, one
# "LEFT TOP WIDTH HEIGHT" line each (picture pixels), from left to right: the
# closed outlines, darker than the window's face, of at least 40 x 15 pixels
# and twice as wide as high.
buttons() {
    convert "$2" -colorspace gray -threshold 88% -negate \
        -define connected-components:verbose=true -connected-components 8 null: |
        sed -n 's/^ *[0-9]*: \([0-9]*\)x\([0-9]*\)+\([0-9]*\)+\([0-9]*\) .*gray(255)$/\3 \4 \1 \2/p' |
        awk '$3 >= 40 && $4 >= 15 && $3 >= 2 * $4' | sort -n
}

# click_button WINDOW NUMBER: a real mouse click in the middle of the
# window's NUMBERth button from the left, found on a screenshot of it.
click_button() {
    shot="$work/buttons-$case_name.png"
    check_screenshot "$1" "buttons-$case_name"
    button=$(buttons "$1" "$shot" | sed -n "$2p")
    [ -n "$button" ] || fail "$case_name: no button $2 on the screenshot $shot: $(buttons "$1" "$shot")"
    origin=$(xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $NF } /Absolute upper-left Y/ { y = $NF } END { print x, y }')
    set -- $origin $button
    xdo mousemove --sync $(($1 + $3 + $5 / 2)) $(($2 + $4 + $6 / 2))
    xdo mousedown 1
    sleep 0.1
    xdo mouseup 1
}

# Real key presses through XTEST, to the window that has the focus; the focus
# starts on the check box, Tab moves it to Cancel, then to OK.
press() { for key in $1; do tap "$key"; done; }
click_cancel() { click_button "$1" 1; }
click_ok() { click_button "$1" 2; }
close_box() { "$build/tests/helpers/x11-close-window" "$1"; }

# Each case: its name, byte 5 before, what is done, byte 5 after ("same": the
# file is left byte for byte as it was).
while read -r case_name before action keys after; do
    make_settings "$before"
    if [ "$action" = press ]; then run_sonvale press "$(echo "$keys" | tr : ' ')"; else run_sonvale "$action"; fi
    if [ "$after" = same ]; then
        cmp -s "$work/before" "$work/game/dat/wdcnf.gxf" || fail "$case_name changed the file"
    else
        [ "$(byte5)" = "$after" ] || fail "$case_name should write $after, byte 5 is $(byte5)"
        cmp -s -n 5 "$work/before" "$work/game/dat/wdcnf.gxf" && cmp -s -i 6 "$work/before" "$work/game/dat/wdcnf.gxf" ||
            fail "$case_name changed bytes other than byte 5"
    fi
    echo "sonvale.sh: $case_name: passed"
done <<'CASES'
enter_on_check_box   0 press Return               1
space_enter          1 press space:Return         0
tab_enter_on_cancel  0 press Tab:Return           same
tab_space_on_cancel  0 press Tab:space            same
tab_enter_on_ok      0 press Tab:Tab:Return       1
tab_space_on_ok      0 press Tab:Tab:space        1
unchecked_space_ok   1 press space:Tab:Tab:space  0
escape               7 press Escape               same
click_ok             0 click_ok -                 1
click_cancel         7 click_cancel -             same
close_box            7 close_box -                same
CASES

# Without a settings file, OK shows the message box and creates nothing; the
# whole of its OK button shows, and a click on it ends the tool.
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
confirm_then_click_message() {
    tap Return
    message=$(message_window "$1") || fail "no message box appeared"
    check_screenshot "$message" message
    height=$(identify -format '%h' "$work/message.png")
    ok=$(buttons "$message" "$work/message.png")
    [ "$(echo "$ok" | wc -l)" -eq 1 ] && [ -n "$ok" ] || fail "the message box shows not one button but: $ok"
    set -- $ok
    [ $(($2 + $4)) -lt "$height" ] || fail "the message box's OK button is cut off: $ok in a window $height high"
    click_button "$message" 1
}
case_name=no_file; rm -rf "$work/game"; mkdir -p "$work/game/dat"; run_sonvale confirm_then_click_message
[ ! -e "$work/game/dat/wdcnf.gxf" ] || fail "Sonvale created the settings file"
grep -qx "sonvale: cannot open $work/game/dat/wdcnf.gxf: does not exist" "$work/sonvale.err" ||
    fail "no_file: Sonvale said on stderr: $(cat "$work/sonvale.err")"

# Without any display it says so and ends at once with exit code 1, touching nothing.
make_settings 9
code=0
(cd "$work/game" && exec env -u DISPLAY -u WAYLAND_DISPLAY "$build/sonvale" 2>"$work/sonvale.err") || code=$?
[ "$code" -eq 1 ] || fail "without a display: exit code $code, not 1"
grep -q "^sonvale: no display" "$work/sonvale.err" || fail "without a display Sonvale said: $(cat "$work/sonvale.err")"
cmp -s "$work/before" "$work/game/dat/wdcnf.gxf" || fail "without a display the file changed"

echo "sonvale end-to-end: all cases passed"
