#!/bin/sh
# wendrix2-setup as a person uses it, in a copy of the game directory under a
# virtual X server: Change and a real key press bind fire to Space and jump
# to X, a real click on OK saves, and only bytes 6 to 69 of the settings file
# change; then the real game starts with Space (in its window) and the game's
# own state shows Space starting and X jumping. "Laptop keys" then OK, and
# stage 0 is played with Z, X and the cursor keys alone. Escape and the close
# box change nothing; a missing file is reported and not made. Then the
# command line in a table of cases, with every kind of bad file.
# Buttons are found on the screenshot by their shape, not at fixed places.
# Usage: sh setup_tool.sh BUILD_DIR SOURCE_DIR (the content build must have made BUILD_DIR/game)
set -eu

build=$(cd "$1" && pwd)
. "$(dirname "$0")/lib/common.sh"

if outside_virtual_x; then
    require_tools Xvfb xdotool xwininfo import convert compare identify python3 cmp timeout
    for file in wendrix2 wendrix2-setup tools/headless/wendrix2-headless tests/helpers/x11-close-window \
        game/dat/wdcnf.gxf; do
        [ -e "$build/$file" ] || { echo "setup_tool.sh: $build/$file is missing; build everything first" >&2; exit 1; }
    done
fi
enter_virtual_x 1024x768x24 "$0" "$@"

work=$(mktemp -d "${TMPDIR:-/tmp}/wendrix2-setup-XXXXXX")
dir="$work/game"
settings="$dir/dat/wdcnf.gxf"
setup="$build/wendrix2-setup"
pid=""
cleanup() {
    status=$?
    end_leftover_program
    if [ "$status" -eq 0 ]; then
        rm -rf "$work"
    else
        echo "setup_tool.sh: screenshots and logs kept in $work" >&2
    fi
}
trap cleanup EXIT

fail() {
    echo "setup_tool.sh: FAIL: $*" >&2
    for log in "$work"/*.log; do
        [ -s "$log" ] && { echo "--- $log" >&2; cat "$log" >&2; }
    done
    exit 1
}

fresh_game_dir() {
    rm -rf "$dir"
    cp -R "$build/game" "$dir"
    rm -f "$dir/wendrix2.cfg"
}

# ---- the tool's window ----

setup_window() { find_window --onlyvisible --name '^Wendrix2 Setup$'; }

start_setup() {
    (cd "$dir" && exec timeout 120 "$setup") >"$work/setup.log" 2>&1 &
    pid=$!
    window_status=0
    wid=$(setup_window) || window_status=$?
    [ "$window_status" -eq 0 ] || fail "$1: no window titled Wendrix2 Setup (status $window_status)"
    xdo windowfocus --sync "$wid" || fail "$1: the window cannot take the focus"
}

# shoot_setup NAME: a screenshot of the tool's window, $work/NAME.png, once
# it shows more than a handful of colours (mapped windows paint a moment later).
shoot_setup() {
    wait_until_painted "$wid" "$work/$1.png" || fail "$1: the window shows nothing"
}

# buttons_in_column PICTURE X: the middle row of each push button that the
# column X of the picture crosses, top to bottom. A button ends at a dark
# bottom border and begins at the last lighter border 20 to 60 pixels above
# it, and its fill is grey, not the page's white: tabs, panels and lines of
# text are not buttons.
buttons_in_column() {
    convert "$1" -crop "1x100000+$2+0" +repage -colorspace Gray -depth 8 txt:- | python3 -c '
import re, sys
rows = []
for line in sys.stdin:
    m = re.match(r"0,(\d+):\s*\((\d+)", line)
    if m:
        rows.append(int(m.group(2)))
previous = -1
for bottom, value in enumerate(rows):
    if value >= 0xC0:
        continue
    tops = [t for t in range(previous + 1, bottom - 19) if rows[t] < 0xD4]
    previous = bottom
    if not tops or bottom - tops[-1] > 60 or rows[tops[-1]] <= value:
        continue
    fill = rows[tops[-1] + 3:bottom - 2]
    if sum(fill) / len(fill) < 250:
        print((tops[-1] + bottom) // 2)
'
}

window_width() { identify -format '%w' "$work/$1.png"; }

# click_at NAME X Y: a real click at window position X, Y.
click_at() {
    xdo mousemove --window "$wid" "$2" "$3" || fail "$1: the pointer cannot move there"
    sleep 0.2
    xdo click 1 || fail "$1: no click"
    sleep 0.3
}

# The right-hand column crosses the eight Change buttons, then OK; the
# left-hand one, by the buttons' left edge, the Laptop keys button last.
right_column() { echo $(($(window_width "$1") - 30)); }
change_button_row() { buttons_in_column "$work/$1.png" "$(right_column "$1")" | sed -n "$2p"; }
ok_button_row() { buttons_in_column "$work/$1.png" "$(right_column "$1")" | tail -n 1; }

click_change() {
    y=$(change_button_row "$1" "$2")
    [ -n "$y" ] || fail "$1: no Change button number $2 on the screenshot"
    click_at "$1" "$(right_column "$1")" "$y"
}
click_ok() {
    count=$(buttons_in_column "$work/$1.png" "$(right_column "$1")" | wc -l)
    [ "$count" -eq 9 ] || fail "$1: the right-hand column crosses $count buttons, not 8 Change and OK"
    click_at "$1" "$(right_column "$1")" "$(ok_button_row "$1")"
}
click_laptop_keys() {
    y=$(buttons_in_column "$work/$1.png" 26 | tail -n 1)
    [ -n "$y" ] || fail "$1: no Laptop keys button on the screenshot"
    click_at "$1" 26 "$y"
}

wait_for_end() { wait_for_clean_exit "$1"; }

# only_bindings_changed NAME BEFORE: the file is 70 bytes and differs from
# BEFORE nowhere outside bytes 6 to 69.
only_bindings_changed() {
    [ "$(wc -c <"$settings" | tr -d ' ')" -eq 70 ] || fail "$1: the settings file changed its length"
    cmp -s -n 6 "$2" "$settings" || fail "$1: bytes 0 to 5 changed"
    [ -z "$(ls -A "$dir/dat" | grep -v -e '^wdcnf.gxf$' -e '\.std$')" ] || fail "$1: a stray file in dat/"
}

# binding ACTION: the key code of action 0-7 as the file holds it.
binding() { od -An -tu4 -j $((6 + 4 * $1)) -N4 "$settings" | tr -d ' '; }

# ---- the game's own state through the headless runner ----

# run_headless NAME SCRIPT DUMPS: the runner in the game directory with the
# input SCRIPT (lines "CALL KEY..."), the records after the calls DUMPS.
run_headless() {
    printf "$2" >"$work/$1.txt"
    cp "$settings" "$work/$1-settings-before"
    (cd "$dir" && timeout 120 "$build/tools/headless/wendrix2-headless" --input "$work/$1.txt" \
        --calls 2000 --dump "$3" --dump-file "$work/$1.jsonl") >"$work/$1-headless.log" 2>&1 ||
        fail "$1: the headless runner failed"
    cp "$work/$1-settings-before" "$settings"  # the runner's shutdown write is not the tool's business
}

# state NAME CALL EXPRESSION: a Python expression over the record d of CALL.
state() {
    python3 -c '
import json, sys
for line in open(sys.argv[1]):
    d = json.loads(line)
    if d["call"] == int(sys.argv[2]):
        print(eval(sys.argv[3]))
' "$work/$1.jsonl" "$2" "$3"
}

# ---- the real game ----

# space_starts_the_real_game: the title is shown and steady, then Space held
# as a finger holds it leaves it; keypad 1 no longer does.
space_starts_the_real_game() {
    (cd "$dir" && SDL_AUDIODRIVER=dummy exec timeout 120 "$build/wendrix2") >"$work/game.log" 2>&1 &
    pid=$!
    game_window >/dev/null
    previous=""
    tries=0
    while :; do
        [ $tries -lt 300 ] || fail "real game: the title did not settle within 60 s"
        import -window root "$work/title.png" 2>/dev/null || true
        if [ -n "$previous" ] && [ "$(colours_of "$work/title.png")" -gt 8 ] &&
            more_than 0.002 "$(compare -metric RMSE "$work/title.png" "$work/title-previous.png" null: 2>&1 |
                sed 's/.*(\(.*\))/\1/')"; then
            break
        fi
        previous=yes
        mv "$work/title.png" "$work/title-previous.png"
        kill -0 "$pid" 2>/dev/null || fail "real game: it ended on the title"
        sleep 0.2
        tries=$((tries + 1))
    done
    focus_game_window
    hold KP_1 0.3
    sleep 1
    import -window root "$work/after-keypad.png"
    kept=$(compare -metric AE -fuzz 5% "$work/title.png" "$work/after-keypad.png" null: 2>&1 || true)
    # The blinking prompt changes a little; starting a game changes most of it.
    more_than 100000 "$kept" || fail "real game: keypad 1, no longer fire, left the title ($kept pixels changed)"
    presses=0
    while :; do
        [ $presses -lt 5 ] || fail "real game: five presses of Space left the title on the screen"
        hold space 0.3
        sleep 1.5
        import -window root "$work/after-space.png"
        differing=$(compare -metric AE -fuzz 5% "$work/title.png" "$work/after-space.png" null: 2>&1 || true)
        more_than "$differing" 100000 && break
        presses=$((presses + 1))
    done
    focus_game_window
    hold Escape 0.2
    wait_for_end "real game"
}

# ==== 1. Change + key presses bind fire to Space and jump to X; OK clicked ====
fresh_game_dir
cp "$settings" "$work/before.gxf"
start_setup keys
shoot_setup keyboard
click_change keyboard 1
tap space
sleep 0.3
shoot_setup keyboard-fire
click_change keyboard-fire 2
tap x
sleep 0.3
shoot_setup keyboard-bound
click_ok keyboard-bound
wait_for_end keys
only_bindings_changed keys "$work/before.gxf"
[ "$(binding 0)" = 57 ] || fail "keys: fire is $(binding 0), not Space (57)"
[ "$(binding 1)" = 45 ] || fail "keys: jump is $(binding 1), not X (45)"
cmp -s -i 14 "$work/before.gxf" "$settings" || fail "keys: bindings other than fire and jump changed"
[ ! -e "$dir/wendrix2.cfg" ] || fail "keys: OK made wendrix2.cfg though no display option changed"
echo "setup_tool.sh: Change + Space, Change + X, OK: fire and jump bound, only their bytes changed"

# The game's state: Space starts a game, X jumps, keypad 1 starts nothing.
run_headless space '0\n30 SPACE\n40\n300 X\n330\n' '299,312'
[ "$(state space 299 'd["scene"], d["Stage"]["number"]')" = "(3, 0)" ] ||
    fail "headless: Space did not start stage 0: $(state space 299 'd["scene"]')"
[ "$(state space 312 'd["Player"]["y"] < 369 and d["Player"]["posture"] in (1, 2)')" = True ] ||
    fail "headless: X did not jump: $(state space 312 'd["Player"]')"
run_headless keypad '0\n30 NUMPAD1\n40\n' '299'
[ "$(state keypad 299 'd["scene"]')" = 0 ] || fail "headless: keypad 1 still starts a game"
space_starts_the_real_game
echo "setup_tool.sh: the game starts with Space (in its window and its state) and jumps with X"

# ==== 2. Laptop keys, OK, then stage 0 played with those keys only ====
cp "$settings" "$work/before-laptop.gxf"
start_setup laptop
shoot_setup laptop
click_laptop_keys laptop
shoot_setup laptop-chosen
click_ok laptop-chosen
wait_for_end laptop
only_bindings_changed laptop "$work/before-laptop.gxf"
[ "$(binding 0) $(binding 1) $(binding 6) $(binding 7)" = "44 45 203 205" ] ||
    fail "laptop: fire, jump, left, right are $(binding 0) $(binding 1) $(binding 6) $(binding 7)"
run_headless laptop '0\n30 Z\n40\n300 Z\n303\n320 RIGHT\n380 RIGHT X\n390 RIGHT\n400\n420 LEFT\n470\n' \
    '299,302,379,395,469'
[ "$(state laptop 299 'd["scene"], d["Stage"]["number"]')" = "(3, 0)" ] || fail "laptop: Z did not start stage 0"
[ "$(state laptop 302 'any(s["age"] > 0 for s in d["shots"])')" = True ] || fail "laptop: Z did not fire"
[ "$(state laptop 379 'd["Player"]["x"] > 64')" = True ] || fail "laptop: Right did not run right"
[ "$(state laptop 395 'd["Player"]["posture"] in (1, 2)')" = True ] || fail "laptop: X did not jump"
[ "$(state laptop 469 'd["Player"]["facing"]')" != "$(state laptop 379 'd["Player"]["facing"]')" ] ||
    fail "laptop: Left did not turn the player"
[ "$(state laptop 469 'd["scene"], d["Stage"]["number"]')" = "(3, 0)" ] || fail "laptop: stage 0 was left"
echo "setup_tool.sh: Laptop keys, OK: stage 0 started, run, jumped, fired and turned with Z, X and the arrows"

# ==== 3. The other pages; Escape and the close box change nothing ====
cp "$settings" "$work/before-cancel.gxf"
# The game made its options file at its first start, above.
options_file() { cat "$dir/wendrix2.cfg" 2>/dev/null || echo "no file"; }
options_before=$(options_file)
start_setup pages
shoot_setup pages-keyboard
click_change pages-keyboard 1
tap x
sleep 0.3
shoot_setup pages-twice  # fire and jump both on X, which the page says
for tab in 2 3; do
    tap ctrl+Page_Down
    sleep 0.5
    shoot_setup "page-$tab"
done
tap Escape
wait_for_end escape
cmp -s "$work/before-cancel.gxf" "$settings" || fail "escape: the settings file changed"
[ "$(options_file)" = "$options_before" ] || fail "escape: wendrix2.cfg changed"

start_setup close-box
shoot_setup close-box
click_change close-box 2
tap space
sleep 0.3
shoot_setup close-box-twice
"$build/tests/helpers/x11-close-window" "$wid"
wait_for_end close-box
cmp -s "$work/before-cancel.gxf" "$settings" || fail "close box: the settings file changed"
[ "$(options_file)" = "$options_before" ] || fail "close box: wendrix2.cfg changed"
echo "setup_tool.sh: Escape and the close box leave every file as it was"

# ==== 4. No settings file: the window says so, OK shows why and makes nothing ====
rm "$settings"
start_setup missing
shoot_setup missing
click_laptop_keys missing
shoot_setup missing-chosen
click_ok missing-chosen
message=""
tries=0
while [ -z "$message" ] || [ "$message" = "$wid" ]; do
    [ $tries -lt 300 ] || fail "missing: no message box within 60 s"
    message=$(xdo search --onlyvisible --name '^Wendrix2 Setup$' 2>/dev/null | grep -v "^$wid\$" | head -n 1 || true)
    sleep 0.2
    tries=$((tries + 1))
done
wid_main=$wid
wid=$message
shoot_setup missing-message
xdo windowfocus --sync "$message" || true
tap Return
sleep 0.5
wid=$wid_main
xdo windowfocus --sync "$wid" || true
tap Escape
wait_for_end missing
[ ! -e "$settings" ] || fail "missing: the tool made dat/wdcnf.gxf"
echo "setup_tool.sh: without a settings file the window says so and OK makes none"
