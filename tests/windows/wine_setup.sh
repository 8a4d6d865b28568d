#!/bin/sh
# The Windows setup tool in Wine on a virtual X server, as a person uses it:
# a real click on Change and Space binds fire, another on Change and keypad
# Enter (an extended key) binds jump, the Display tab clicked and the Right
# key choose "In a window", the Up key spins the window's size from 0 to
# 640 x 480, a click on OK saves: only bytes 6 to 69 of the settings file
# change and wendrix2.cfg holds the window and its size. The page's
# rows are checked on the screenshots: only the two rebound rows change.
# Escape while a key is awaited keeps the key, a second closes the sheet
# with nothing saved. Without a settings file a box says so, and OK says in
# another why nothing was saved. Then the command line under Wine: --set and --show,
# --bind, a bad argument. Last, under a window manager, the keyboard alone.
# Buttons and tabs are found on the screenshots by their borders, not at
# fixed places.
# Usage: sh wine_setup.sh WINDOWS_BUILD_DIR GAME_DIR (Wine's set-up in the environment, as scripts/test-windows makes it)
set -eu
build=$(cd "$1" && pwd)
game_data=$(cd "$2" && pwd)
. "$(dirname "$0")/../e2e/lib/common.sh"

if outside_virtual_x; then
    require_tools Xvfb xdotool xwininfo import convert compare identify od cmp
fi
enter_virtual_x 1024x768x24 "$0" "$@"

begin_work wine_setup.sh
wine=${WENDRIX2_EMULATOR:-/usr/lib/wine/wine64}
setup=$build/wendrix2-setup.exe
dir="$work/game"
settings="$dir/dat/wdcnf.gxf"
export SDL_AUDIODRIVER=dummy

start_setup() {
    (cd "$dir" && exec timeout $((5 * e2e_limit)) "$wine" "$setup") >"$work/setup.log" 2>&1 &
    pid=$!
    window_status=0
    wid=$(find_window --onlyvisible --name '^Wendrix2 Setup$') || window_status=$?
    [ "$window_status" -eq 0 ] || fail "$1: no window titled Wendrix2 Setup (status $window_status)"
    wait_until_painted "$wid" "$work/$1.png" || fail "$1: the sheet shows nothing"
    # Painted, then laid out whole: two screenshots in a row alike.
    wait_for_new_picture "$wid" "$work/$1.png" || fail "$1: the sheet did not settle"
    xdo windowfocus --sync "$wid" || fail "$1: the sheet cannot take the focus"
}

# shoot_change NAME OLD: $work/NAME.png once the sheet shows something new since OLD.
shoot_change() {
    wait_for_new_picture "$wid" "$work/$1.png" "$work/$2.png" ||
        fail "$1: within $e2e_limit s the sheet showed nothing new since $2"
}

# borders PICTURE CROP: the places along the one-pixel line CROP (WxH+X+Y)
# of the picture where a control's grey border crosses it (text and the focus are black,
# fills are white); neighbouring places count once.
borders() {
    convert "$1" -crop "$2" +repage -colorspace Gray -depth 8 txt:- |
        sed -n 's/^\([0-9]*\),\([0-9]*\): *(\([0-9]*\).*/\1 \2 \3/p' |
        awk '{ at = ($1 > $2 ? $1 : $2) }
             $3 >= 100 && $3 <= 215 { if (at != last + 1) print at; last = at }'
}

# buttons_in_column PICTURE X: the middle row of each push button the column
# X crosses, top to bottom: two borders 15 to 40 pixels apart, a border being
# a row grey for 9 pixels around X (the strokes of smoothed text are shorter).
buttons_in_column() {
    convert "$1" -crop "9x100000+$(($2 - 4))+0" +repage -colorspace Gray -depth 8 txt:- |
        sed -n 's/^\([0-9]*\),\([0-9]*\): *(\([0-9]*\).*/\2 \3/p' | awk '
        $2 >= 100 && $2 <= 215 { grey[$1]++ }
        END {
            for (y = 0; y in grey || y < 2000; y++) if (grey[y] == 9 && !(y - 1 in line)) { line[y] = 1; b[n++] = y }
                else if (grey[y] == 9) line[y] = 1
            for (i = 0; i + 1 < n; i++) if (b[i + 1] - b[i] >= 15 && b[i + 1] - b[i] <= 40) { print int((b[i] + b[i + 1]) / 2); i++ }
        }'
}

# tab_middle PICTURE N: the middle of the Nth tab, as "X Y" on two lines:
# along a row 3 pixels above the page's frame (the first row grey across
# more than half the sheet), below the tabs' texts, the tabs' edges.
tab_middle() {
    frame=$(convert "$1" -colorspace Gray -depth 8 txt:- |
        sed -n 's/^\([0-9]*\),\([0-9]*\): *(\([0-9]*\).*/\1 \2 \3/p' | awk -v width="$(identify -format '%w' "$1")" '
            $3 >= 100 && $3 <= 215 { grey[$2]++ }
            END { for (y = 0; y in grey || y < 100; y++) if (grey[y] > width / 2) { print y; exit } }')
    [ -n "$frame" ] || fail "$1: no page frame found under the tabs"
    borders "$1" "$(identify -format '%w' "$1")x1+0+$((frame - 3))" | awk -v n="$2" '
        { e[count++] = $1 } END { if (n < count) print int((e[n - 1] + e[n]) / 2) }'
    echo "$((frame - 3))"
}

# click_at NAME X Y [EFFECT]: a real click at X, Y of the sheet; with EFFECT,
# waits until the sheet shows what the click did, in $work/EFFECT.png.
click_at() {
    xdo mousemove --sync --window "$wid" "$2" "$3" || fail "$1: the pointer cannot move there"
    xdo click 1 || fail "$1: no click"
    [ -z "${4:-}" ] || shoot_change "$4" "$1"
}

right_column() { echo $(($(identify -format '%w' "$work/$1.png") - 30)); }
# click_change NAME NUMBER WAITING: a click on the NUMBERth Change button.
click_change() {
    count=$(buttons_in_column "$work/$1.png" "$(right_column "$1")" | wc -l)
    [ "$count" -eq 9 ] || fail "$1: the right-hand column crosses $count buttons, not 8 Change and Cancel"
    click_at "$1" "$(right_column "$1")" "$(buttons_in_column "$work/$1.png" "$(right_column "$1")" | sed -n "$2p")" "$3"
}
# click_ok NAME: OK, the first of the two buttons along the bottom row
# (crossed above the buttons' texts).
click_ok() {
    y=$(buttons_in_column "$work/$1.png" "$(right_column "$1")" | tail -n 1)
    x=$(borders "$work/$1.png" "$(identify -format '%w' "$work/$1.png")x1+0+$((y - 7))" | awk '
        { e[n++] = $1 } END { if (n == 4) print int((e[0] + e[1]) / 2) }')
    [ -n "$x" ] || fail "$1: no OK and Cancel along the bottom row"
    click_at "$1" "$x" "$y"
}
# click_tab NAME N EFFECT: a click on the Nth tab.
click_tab() {
    place=$(tab_middle "$work/$1.png" "$2")
    [ "$(echo "$place" | wc -l)" -eq 2 ] || fail "$1: no tab number $2"
    click_at "$1" "$(echo "$place" | head -n 1)" "$(echo "$place" | tail -n 1)" "$3"
}

# rows_changed BEFORE AFTER NAME: which of the eight action rows (by their
# Change buttons in BEFORE) differ between the two screenshots, as "1 2".
rows_changed() {
    changed=""
    row=0
    for y in $(buttons_in_column "$work/$1.png" "$(right_column "$1")" | head -n 8); do
        row=$((row + 1))
        band="$(($(identify -format '%w' "$work/$1.png") - 40))x14+0+$((y - 7))"
        convert "$work/$1.png" -crop "$band" +repage "$work/$3-before-$row.png"
        convert "$work/$2.png" -crop "$band" +repage "$work/$3-after-$row.png"
        same_pictures "$work/$3-before-$row.png" "$work/$3-after-$row.png" || changed="$changed $row"
    done
    echo "${changed# }"
}

binding() { od -An -tu4 -j $((6 + 4 * $1)) -N4 "$settings" | tr -d ' '; }

# ==== 1. Keys and the Display page by clicks and key presses, OK clicked ====
fresh_game_dir "$game_data"
cp "$settings" "$work/before.gxf"
start_setup keyboard
tabs=$(tab_middle "$work/keyboard.png" 3 | wc -l)
[ "$tabs" -eq 2 ] || fail "keyboard: the sheet shows no third tab"
click_change keyboard 1 fire-waiting
tap space
shoot_change fire-bound fire-waiting
click_change fire-bound 2 jump-waiting
tap KP_Enter
shoot_change keys-bound jump-waiting
[ "$(rows_changed keyboard keys-bound rows)" = "1 2" ] ||
    fail "keys: the rows shown changed are '$(rows_changed keyboard keys-bound rows)', not fire's and jump's"
click_tab keys-bound 3 display
tap Tab
tap Right
shoot_change display-window display
# The window size spins up from 0 straight to the picture's own size.
tap Tab
tap Up
tap Tab
tap Up
shoot_change display-spun display-window
click_ok display-spun
wait_for_clean_exit keys
[ "$(wc -c <"$settings" | tr -d ' ')" -eq 70 ] || fail "keys: the settings file changed its length"
cmp -s -n 6 "$work/before.gxf" "$settings" || fail "keys: bytes 0 to 5 changed"
[ "$(binding 0)" = 57 ] || fail "keys: fire is $(binding 0), not Space (57)"
[ "$(binding 1)" = 156 ] || fail "keys: jump is $(binding 1), not keypad Enter (156)"
cmp -s -i 14 "$work/before.gxf" "$settings" || fail "keys: bindings other than fire and jump changed"
grep -q '^display = window' "$dir/wendrix2.cfg" || fail "display: wendrix2.cfg does not say display = window"
grep -q '^window_width = 640$' "$dir/wendrix2.cfg" && grep -q '^window_height = 480$' "$dir/wendrix2.cfg" ||
    fail "display: the spun size is not 640 x 480: $(grep '^window_' "$dir/wendrix2.cfg")"
echo "wine_setup.sh: Change + Space, Change + keypad Enter, In a window, 640 x 480 spun, OK: all of it saved"

# ==== 2. Escape keeps the awaited key, a second Escape closes the sheet ====
cp "$settings" "$work/before-escape.gxf"
cp "$dir/wendrix2.cfg" "$work/before-escape.cfg"
start_setup escape
click_change escape 1 escape-waiting
tap Escape
shoot_change escape-kept escape-waiting
[ "$(rows_changed escape escape-kept escape-rows)" = "" ] || fail "escape: a row changed after Escape"
tap Escape
wait_for_clean_exit escape
cmp -s "$work/before-escape.gxf" "$settings" || fail "escape: the settings file changed"
cmp -s "$work/before-escape.cfg" "$dir/wendrix2.cfg" || fail "escape: wendrix2.cfg changed"
echo "wine_setup.sh: Escape keeps the key awaited, then closes the sheet with nothing saved"

# ==== 3. No settings file: a box says so, OK shows why in another and makes none ====
# other_box NAME: the id of a visible window of the tool's name other than
# the sheet, polled within the limit.
other_box() {
    until_time=$(deadline)
    while :; do
        box=$(xdo search --onlyvisible --name '^Wendrix2 Setup$' 2>/dev/null | grep -v "^$sheet\$" | head -n 1 || true)
        [ -z "$box" ] || { echo "$box"; return 0; }
        seconds_left "$until_time" || fail "$1: no message box within $e2e_limit s"
        kill -0 "$pid" 2>/dev/null || fail "$1: the tool ended instead"
        sleep 0.2
    done
}
# close_box NAME BOX: Return in the box, which then goes.
close_box() {
    wait_until_painted "$2" "$work/$1.png" 4 || fail "$1: the box shows nothing"
    xdo windowfocus --sync "$2" || fail "$1: the box cannot take the focus"
    tap Return
    until_time=$(deadline)
    while xdo search --onlyvisible --name '^Wendrix2 Setup$' 2>/dev/null | grep -qx "$2"; do
        seconds_left "$until_time" || fail "$1: Return left the box open for $e2e_limit s"
        sleep 0.1
    done
}
rm "$settings"
(cd "$dir" && exec timeout $((5 * e2e_limit)) "$wine" "$setup") >"$work/setup.log" 2>&1 &
pid=$!
# The sheet and the notice over it: the sheet is the larger.
until_time=$(deadline)
while [ "$(xdo search --onlyvisible --name '^Wendrix2 Setup$' 2>/dev/null | wc -l)" -lt 2 ]; do
    seconds_left "$until_time" || fail "missing: no sheet and notice within $e2e_limit s"
    kill -0 "$pid" 2>/dev/null || fail "missing: the tool ended"
    sleep 0.2
done
sheet=$(for window in $(xdo search --onlyvisible --name '^Wendrix2 Setup$'); do
    eval "$(xdotool getwindowgeometry --shell "$window")"
    echo "$((WIDTH * HEIGHT)) $window"
done | sort -n | tail -n 1 | cut -d' ' -f2)
close_box missing-notice "$(other_box missing-notice)"
wid=$sheet
xdo windowfocus --sync "$wid" || fail "missing: the sheet cannot take the focus"
wait_for_new_picture "$wid" "$work/missing.png" || fail "missing: the sheet did not settle"
# The column 40 pixels in crosses the page's buttons, Laptop keys last.
y=$(buttons_in_column "$work/missing.png" 40 | tail -n 1)
[ -n "$y" ] || fail "missing: no Laptop keys button on the screenshot"
click_at missing 40 "$y" missing-chosen
click_ok missing-chosen
close_box missing-message "$(other_box missing-message)"
xdo windowfocus --sync "$wid" || fail "missing: the sheet cannot take the focus again"
tap Escape
wait_for_clean_exit missing
[ ! -e "$settings" ] || fail "missing: the tool made dat/wdcnf.gxf"
echo "wine_setup.sh: without a settings file a box says so, OK says why and makes none"
cp "$game_data/dat/wdcnf.gxf" "$settings"

# ==== 4. The command line under Wine ====
# cli NAME EXIT ARGUMENTS...: the program's output, without Windows' line ends, in $work/NAME.out.
cli() {
    name=$1 expected=$2
    shift 2
    status=0
    (cd "$dir" && timeout "$e2e_limit" "$wine" "$setup" "$@") >"$work/$name.raw" 2>&1 || status=$?
    tr -d '\r' <"$work/$name.raw" >"$work/$name.out"
    [ "$status" -eq "$expected" ] || fail "$name: exit code $status, not $expected: $(cat "$work/$name.out")"
}
cli set-show 0 --set display=fullscreen --set volume_overlay=on --show
grep -q '^  display = fullscreen  (default fullscreen)$' "$work/set-show.out" || fail "--show: display is not fullscreen"
grep -q '^  fire     Keypad 1 ' "$work/set-show.out" || fail "--show: fire is not keypad 1: $(cat "$work/set-show.out")"
grep -q '^display = fullscreen' "$dir/wendrix2.cfg" && grep -q '^volume_overlay = on' "$dir/wendrix2.cfg" ||
    fail "--set: wendrix2.cfg does not hold what was set"
cp "$settings" "$work/before-bind.gxf"
cli bind 0 --bind jump=X
[ "$(binding 1)" = 45 ] || fail "--bind: jump is $(binding 1), not X (45)"
cmp -s -n 10 "$work/before-bind.gxf" "$settings" && cmp -s -i 14 "$work/before-bind.gxf" "$settings" ||
    fail "--bind: bytes other than jump's changed"
cp "$settings" "$work/before-bad.gxf"
cli bad 2 --bind fire=Escape
grep -q 'Escape cannot be bound' "$work/bad.out" || fail "bad: no reason given: $(cat "$work/bad.out")"
cmp -s "$work/before-bad.gxf" "$settings" || fail "bad: the settings file changed"
echo "wine_setup.sh: --set, --show, --bind and a refused key on the command line"

# ==== 5. With a window manager, Debian's openbox: the keyboard alone, then OK clicked ====
if start_window_manager; then
    fresh_game_dir "$game_data"
    cp "$settings" "$work/before-wm.gxf"
    start_setup openbox
    # The sheet opens on the first Change button: Space presses it, and
    # Return while a key is awaited is that key, not OK.
    tap space
    shoot_change openbox-waiting openbox
    tap Return
    shoot_change openbox-bound openbox-waiting
    click_ok openbox-bound
    wait_for_clean_exit openbox
    kill "$wm" 2>/dev/null || true
    [ "$(binding 0)" = 28 ] || fail "openbox: fire is $(binding 0), not Return (28)"
    cmp -s -n 6 "$work/before-wm.gxf" "$settings" && cmp -s -i 10 "$work/before-wm.gxf" "$settings" ||
        fail "openbox: bytes other than fire's changed"
    echo "wine_setup.sh: under openbox, Space on Change, Return and a click on OK bind fire to Return"
fi
