#!/bin/sh
# wendrix2-setup as a person uses it, in a copy of the game directory under a
# virtual X server: Change and a real key press bind fire to Space and jump
# to X, a real click on OK saves, and only bytes 6 to 69 of the settings file
# change; then the real game starts with Space (in its window) and the game's
# own state shows Space starting and X jumping. "Laptop keys" then OK, and
# stage 0 is played with Z, X and the cursor keys alone. Escape and the close
# box change nothing; the Display page saves the one option chosen; clicks on
# the window size's spin buttons go 0, 640, 0, 640 (and 0, 480, ...) and OK
# saves them with the Keyboard page's change; the keys the game keeps for
# itself are refused; Press without a controller opens the list at its top;
# a missing file is reported and not made; SIGTERM and SIGINT end it. Then the
# command line in a table of cases, with every kind of bad file, and last
# the clicks again under a window manager.
# Buttons and spin button signs are found on the screenshot by their shape,
# not at fixed places.
# Usage: sh setup_tool.sh BUILD_DIR SOURCE_DIR (the content build must have made BUILD_DIR/game)
set -eu

build=$(cd "$1" && pwd)
. "$(dirname "$0")/lib/common.sh"

if outside_virtual_x; then
    require_tools Xvfb xdotool xwininfo xprop xmessage import convert compare identify cmp timeout
    for file in wendrix2 wendrix2-setup tools/headless/wendrix2-headless tests/helpers/x11-close-window \
        game/dat/wdcnf.gxf; do
        [ -e "$build/$file" ] || { echo "setup_tool.sh: $build/$file is missing; build everything first" >&2; exit 1; }
    done
fi
enter_virtual_x 1024x768x24 "$0" "$@"

begin_work setup_tool.sh
dir="$work/game"
settings="$dir/dat/wdcnf.gxf"
setup="$build/wendrix2-setup"
export SDL_AUDIODRIVER=dummy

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

# shoot_setup NAME: a screenshot of the tool's window, $work/NAME.png, once painted.
shoot_setup() { wait_until_painted "$wid" "$work/$1.png" || fail "$1: the window shows nothing"; }

# shoot_change NAME OLD: a screenshot of the tool's window, $work/NAME.png,
# once it shows the effect of what was done since the screenshot OLD.
shoot_change() {
    wait_for_new_picture "$wid" "$work/$1.png" "$work/$2.png" ||
        fail "$1: within $e2e_limit s the window showed nothing new since $2"
}

# buttons_in_column PICTURE X: the middle row of each push button that the
# column X of the picture crosses, top to bottom. A button ends at a dark
# bottom border and begins at the last lighter border 20 to 60 pixels above
# it, and its fill is grey, not the page's white: tabs, panels and lines of
# text are not buttons.
buttons_in_column() {
    convert "$1" -crop "1x100000+$2+0" +repage -colorspace Gray -depth 8 txt:- |
        sed -n 's/^0,\([0-9]*\): *(\([0-9]*\).*/\1 \2/p' | awk '
        { v[$1] = $2; n = $1 + 1 }
        END {
            previous = -1
            for (b = 0; b < n; b++) {
                if (v[b] >= 192) continue
                top = -1
                for (t = previous + 1; t <= b - 20; t++) if (v[t] < 212) top = t
                previous = b
                if (top < 0 || b - top > 60 || v[top] <= v[b]) continue
                sum = 0; count = 0
                for (i = top + 3; i < b - 2; i++) { sum += v[i]; count++ }
                if (sum / count < 250) print int((top + b) / 2)
            }
        }'
}

window_width() { identify -format '%w' "$work/$1.png"; }

# click_at NAME X Y [EFFECT]: a real click at window position X, Y, once the
# button under the pointer is drawn lit; with EFFECT, waits until the window
# shows what the click did, in $work/EFFECT.png.
click_at() {
    xdo mousemove --sync --window "$wid" "$2" "$3" || fail "$1: the pointer cannot move there"
    wait_for_new_picture "$wid" "$work/$1-pointed.png" || fail "$1: the window did not settle under the pointer"
    xdo click 1 || fail "$1: no click"
    [ -z "${4:-}" ] || shoot_change "$4" "$1-pointed"
}

# The right-hand column crosses the eight Change buttons, then OK; the
# left-hand one, by the buttons' left edge, the Laptop keys button last.
right_column() { echo $(($(window_width "$1") - 30)); }
change_button_row() { buttons_in_column "$work/$1.png" "$(right_column "$1")" | sed -n "$2p"; }
ok_button_row() { buttons_in_column "$work/$1.png" "$(right_column "$1")" | tail -n 1; }

# click_change NAME NUMBER WAITING: a click on the NUMBERth Change button of
# the screenshot NAME; the window asking for the key is $work/WAITING.png.
click_change() {
    count=$(buttons_in_column "$work/$1.png" "$(right_column "$1")" | wc -l)
    [ "$count" -eq 9 ] || fail "$1: the right-hand column crosses $count buttons, not 8 Change and OK"
    y=$(change_button_row "$1" "$2")
    [ -n "$y" ] || fail "$1: no Change button number $2 on the screenshot"
    click_at "$1" "$(right_column "$1")" "$y" "$3"
}
# OK is the last button of the right-hand column, in the window's bottom row.
click_ok() {
    y=$(ok_button_row "$1")
    [ -n "$y" ] && [ "$y" -gt $(($(identify -format '%h' "$work/$1.png") - 50)) ] ||
        fail "$1: no OK button at the bottom right of the screenshot"
    click_at "$1" "$(right_column "$1")" "$y"
}
# click_laptop_keys NAME CHOSEN: the window with the keys chosen is $work/CHOSEN.png.
click_laptop_keys() {
    y=$(buttons_in_column "$work/$1.png" 26 | tail -n 1)
    [ -n "$y" ] || fail "$1: no Laptop keys button on the screenshot"
    click_at "$1" 26 "$y" "$2"
}

# The Display page's window-size spin buttons: a minus then a plus sign, 14
# pixels wide with bars 2 pixels thick, drawn dark when the step is possible
# and light when not (the minus at 0). spin_signs NAME: "X Y" of each spin
# button's minus sign then plus sign, one spin button a line, left to right.
spin_signs() {
    convert "$work/$1.png" -colorspace Gray -depth 8 txt:- |
        sed -n 's/^\([0-9]*\),\([0-9]*\): *(\([0-9]*\).*/\1 \2 \3/p' | awk '
        { v[$1 "," $2] = $3; if ($1 >= w) w = $1 + 1; if ($2 >= h) h = $2 + 1 }
        END {
            for (y = 6; y < h - 7; y++) {
                for (x = 1; x < w; x = e + 1) {
                    c = v[x "," y]
                    for (e = x; e + 1 < w && v[(e + 1) "," y] == c; e++) {}
                    if (c >= 240 || e - x != 13 || v[x "," (y + 1)] != c || v[e "," (y + 1)] != c ||
                        v[x "," (y - 1)] == c || v[(x - 1) "," y] == c) continue
                    middle = int((x + e) / 2)
                    if (v[middle "," (y - 5)] == c && v[middle "," (y + 6)] == c) {
                        # A plus sign; its minus is the bar of the button just left of it.
                        if (minus[y] != "" && middle - minus[y] < 60) print minus[y], y, middle, y
                    } else {
                        minus[y] = middle
                    }
                }
            }
        }'
}

# sign_grey NAME X Y: the grey of the screenshot NAME at X, Y.
sign_grey() {
    convert "$work/$1.png" -crop "1x1+$2+$3" +repage -colorspace Gray -depth 8 txt:- |
        sed -n 's/^0,0: *(\([0-9]*\).*/\1/p'
}

# at_zero NAME SPIN: true when the screenshot NAME shows the spin button
# SPIN ("MINUS_X Y PLUS_X Y") at 0: its minus light grey (dark, or darker
# still under the pointer, above 0).
at_zero() {
    set -- "$1" $2
    [ "$(sign_grey "$1" "$2" "$3")" -gt 150 ]
}

# spin_window_size NAME: in the running tool on its Display page, shown in
# $work/NAME.png, real clicks take the width 0 -> 640 -> 0 -> 640 and the
# height 0 -> 480 -> 0 -> 480 on the spin buttons' signs; $shown ends as the
# last screenshot.
spin_window_size() {
    spin_signs "$1" >"$work/$1.signs"
    [ "$(wc -l <"$work/$1.signs")" -eq 2 ] ||
        fail "$1: not two spin buttons for the window size: $(cat "$work/$1.signs")"
    shown=$1
    clicks=0
    for spin in width height; do
        signs=$(if [ $spin = width ]; then head -n 1; else tail -n 1; fi <"$work/$1.signs")
        at_zero "$shown" "$signs" || fail "$1: the $spin does not start at 0"
        set -- "$1" $signs
        for step in up down up; do
            case $step in up) x=$4 y=$5 ;; down) x=$2 y=$3 ;; esac
            clicks=$((clicks + 1))
            click_at "$1-click-$clicks" "$x" "$y" "$1-click-$clicks-$spin-$step"
            shown=$1-click-$clicks-$spin-$step
            if [ $step = up ]; then
                ! at_zero "$shown" "$signs" || fail "$shown: the $spin did not step up from 0"
            else
                at_zero "$shown" "$signs" || fail "$shown: the $spin did not step down to 0"
            fi
        done
    done
}

# shoot_display_page NAME OLD: $work/NAME.png once the window shows the
# Display page, with its two spin buttons, after the screenshot OLD.
shoot_display_page() {
    display_until=$(deadline)
    shoot_change "$1" "$2"
    until [ "$(spin_signs "$1" | wc -l)" -eq 2 ]; do
        seconds_left "$display_until" || fail "$1: the Display page did not show within $e2e_limit s"
        shoot_change "$1" "$2"
    done
}

# joy_binding ACTION: the controller code of action 0-7 as the file holds it.
joy_binding() { od -An -tu4 -j $((38 + 4 * $1)) -N4 "$settings" | tr -d ' '; }

# list_popup: the id of the list the tool popped up, a window of its own
# taller than a few lines, once it is shown.
list_popup() {
    popup_until=$(deadline)
    while seconds_left "$popup_until"; do
        for window in $(xdo search --onlyvisible --name '^wendrix2-setup$' 2>/dev/null); do
            height=$(xwininfo -id "$window" 2>/dev/null | sed -n 's/^ *Height: *//p')
            [ "${height:-0}" -gt 100 ] && { echo "$window"; return 0; }
        done
        sleep 0.1
    done
    return 1
}

# wait_until_closed WHAT TITLE WINDOW: the window WINDOW, titled as the
# pattern TITLE says, is no longer shown within the limit, or the script
# fails saying WHAT stayed open.
wait_until_closed() {
    closed_until=$(deadline)
    while xdo search --onlyvisible --name "$2" 2>/dev/null | grep -qx "$3"; do
        seconds_left "$closed_until" || fail "$1 stayed open for $e2e_limit s"
        sleep 0.1
    done
}

# first_highlighted_row NAME: the first row from the top of the screenshot
# NAME that the highlight of the chosen line (blue) crosses, 4 pixels in.
first_highlighted_row() {
    convert "$work/$1.png" -crop "1x100000+4+0" +repage -depth 8 txt:- |
        sed -n 's/^0,\([0-9]*\): *(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \4/p' |
        awk '$3 > $2 + 80 { print $1; exit }'
}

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

# record NAME CALL: the runner's JSON line for CALL. The fields below are
# read from it: the scene, the stage number, a field of Player, the shots' ages.
record() { grep "^{\"call\":$2," "$work/$1.jsonl" || fail "$1: no record of call $2"; }
scene_of() { record "$1" "$2" | sed -n 's/.*"scene":\([0-9]*\),.*/\1/p'; }
stage_of() { record "$1" "$2" | sed -n 's/.*"Stage":{"number":\([0-9]*\).*/\1/p'; }
player() { record "$1" "$2" | sed -n "s/.*\"Player\":{[^}]*\"$3\":\(-*[0-9]*\).*/\1/p"; }
shots_flying() { record "$1" "$2" | grep -o '"age":[1-9][0-9]*' | wc -l; }
in_stage_0() { [ "$(scene_of "$1" "$2") $(stage_of "$1" "$2")" = "3 0" ]; }
jumping() { [ "$(player "$1" "$2" y)" -lt 369 ] && [ "$(player "$1" "$2" posture)" -ge 1 ] &&
    [ "$(player "$1" "$2" posture)" -le 2 ]; }

# ---- the real game ----

# pixels_changed_from_title NAME: how many pixels of the screenshot NAME
# differ from the steady title's.
pixels_changed_from_title() {
    compare -metric AE -fuzz 5% "$work/title.png" "$work/$1.png" null: 2>&1 || true
}

# space_starts_the_real_game: the title is shown and steady, then Space held
# as a finger holds it leaves it; keypad 1 no longer does.
space_starts_the_real_game() {
    start_game "$dir" "$work/game.log"
    game_window >/dev/null
    previous=""
    until_time=$(deadline)
    while :; do
        seconds_left "$until_time" || fail "real game: the title did not settle within $e2e_limit s"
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
    done
    focus_game_window
    hold KP_1 0.3
    # A second for the title to go, which it must not: nothing to wait for.
    sleep 1
    import -window root "$work/after-keypad.png"
    # The blinking prompt changes a little; starting a game changes most of it.
    kept=$(pixels_changed_from_title after-keypad)
    more_than 100000 "$kept" || fail "real game: keypad 1, no longer fire, left the title ($kept pixels changed)"
    # Space is pressed again, as a person would, while the title stays.
    until_time=$(deadline)
    while :; do
        hold space 0.3
        polls=0
        while [ $polls -lt 10 ]; do
            import -window root "$work/after-space.png"
            more_than "$(pixels_changed_from_title after-space)" 100000 && break 2
            polls=$((polls + 1))
            sleep 0.2
        done
        seconds_left "$until_time" || fail "real game: Space, pressed for $e2e_limit s, left the title on the screen"
        kill -0 "$pid" 2>/dev/null || fail "real game: it ended on the title"
    done
    stop_game "real game"
}

# ==== 1. Change + key presses bind fire to Space and jump to X; OK clicked ====
fresh_game_dir "$build/game"
cp "$settings" "$work/before.gxf"
start_setup keys
shoot_setup keyboard
click_change keyboard 1 keyboard-waiting
tap space
shoot_change keyboard-fire keyboard-waiting
click_change keyboard-fire 2 keyboard-fire-waiting
tap x
shoot_change keyboard-bound keyboard-fire-waiting
click_ok keyboard-bound
wait_for_clean_exit keys
only_bindings_changed keys "$work/before.gxf"
[ "$(binding 0)" = 57 ] || fail "keys: fire is $(binding 0), not Space (57)"
[ "$(binding 1)" = 45 ] || fail "keys: jump is $(binding 1), not X (45)"
cmp -s -i 14 "$work/before.gxf" "$settings" || fail "keys: bindings other than fire and jump changed"
[ ! -e "$dir/wendrix2.cfg" ] || fail "keys: OK made wendrix2.cfg though no display option changed"
echo "setup_tool.sh: Change + Space, Change + X, OK: fire and jump bound, only their bytes changed"

# The game's state: Space starts a game, X jumps, keypad 1 starts nothing.
run_headless space '0\n30 SPACE\n40\n300 X\n330\n' '299,312'
in_stage_0 space 299 || fail "headless: Space did not start stage 0: $(record space 299)"
jumping space 312 || fail "headless: X did not jump: $(record space 312)"
run_headless keypad '0\n30 NUMPAD1\n40\n' '299'
[ "$(scene_of keypad 299)" = 0 ] || fail "headless: keypad 1 still starts a game"
space_starts_the_real_game
echo "setup_tool.sh: the game starts with Space (in its window and its state) and jumps with X"

# ==== 2. Laptop keys, OK, then stage 0 played with those keys only ====
cp "$settings" "$work/before-laptop.gxf"
start_setup laptop
shoot_setup laptop
click_laptop_keys laptop laptop-chosen
click_ok laptop-chosen
wait_for_clean_exit laptop
only_bindings_changed laptop "$work/before-laptop.gxf"
[ "$(binding 0) $(binding 1) $(binding 6) $(binding 7)" = "44 45 203 205" ] ||
    fail "laptop: fire, jump, left, right are $(binding 0) $(binding 1) $(binding 6) $(binding 7)"
run_headless laptop '0\n30 Z\n40\n300 Z\n303\n320 RIGHT\n380 RIGHT X\n390 RIGHT\n400\n420 LEFT\n470\n' \
    '299,302,379,395,469'
in_stage_0 laptop 299 || fail "laptop: Z did not start stage 0"
[ "$(shots_flying laptop 302)" -gt 0 ] || fail "laptop: Z did not fire: $(record laptop 302)"
[ "$(player laptop 379 x)" -gt 64 ] || fail "laptop: Right did not run right"
jumping laptop 395 || fail "laptop: X did not jump: $(record laptop 395)"
[ "$(player laptop 469 facing)" != "$(player laptop 379 facing)" ] || fail "laptop: Left did not turn the player"
in_stage_0 laptop 469 || fail "laptop: stage 0 was left"
echo "setup_tool.sh: Laptop keys, OK: stage 0 started, run, jumped, fired and turned with Z, X and the arrows"

# ==== 3. The other pages; Escape and the close box change nothing ====
# The game itself may have written wendrix2.cfg by now: it must stay as it is.
cp "$settings" "$work/before-cancel.gxf"
cp "$dir/wendrix2.cfg" "$work/before-cancel.cfg" 2>/dev/null || : >"$work/before-cancel.cfg"
options_unchanged() {
    cmp -s "$work/before-cancel.cfg" "$dir/wendrix2.cfg" 2>/dev/null ||
        { [ ! -s "$work/before-cancel.cfg" ] && [ ! -e "$dir/wendrix2.cfg" ]; } || fail "$1: wendrix2.cfg changed"
}
start_setup pages
shoot_setup pages-keyboard
click_change pages-keyboard 1 pages-waiting
tap x
shoot_change pages-twice pages-waiting  # fire and jump both on X, which the page says
shown=pages-twice
for tab in 2 3; do
    tap ctrl+Page_Down
    shoot_change "page-$tab" "$shown"
    shown=page-$tab
done
tap Escape
wait_for_clean_exit escape
cmp -s "$work/before-cancel.gxf" "$settings" || fail "escape: the settings file changed"
options_unchanged escape

start_setup close-box
shoot_setup close-box
click_change close-box 2 close-box-waiting
tap space
shoot_change close-box-twice close-box-waiting
"$build/tests/helpers/x11-close-window" "$wid"
wait_for_clean_exit close-box
cmp -s "$work/before-cancel.gxf" "$settings" || fail "close box: the settings file changed"
options_unchanged "close box"
echo "setup_tool.sh: Escape and the close box leave every file as it was"

# ==== 3b. The Display page: "In a window" chosen with the keys, OK clicked ====
cp "$dir/wendrix2.cfg" "$work/before-display.cfg" 2>/dev/null || : >"$work/before-display.cfg"
start_setup display
shoot_setup display
tap ctrl+Page_Down
tap ctrl+Page_Down
shoot_change display-page display
tap Tab
tap Right
shoot_change display-window display-page
# The window size spins up from 0 straight to the picture's own size.
tap Tab
tap Up
tap Tab
tap Up
shoot_change display-spun display-window
click_ok display-spun
wait_for_clean_exit display
cmp -s "$work/before-cancel.gxf" "$settings" || fail "display: the settings file changed"
grep -q '^display = window$' "$dir/wendrix2.cfg" || fail "display: wendrix2.cfg does not say display = window"
grep -q '^window_width = 640$' "$dir/wendrix2.cfg" && grep -q '^window_height = 480$' "$dir/wendrix2.cfg" ||
    fail "display: the spun size is not 640 x 480: $(grep '^window_' "$dir/wendrix2.cfg")"
grep -v '^display = \|^window_width = \|^window_height = ' "$dir/wendrix2.cfg" >"$work/after-display.rest"
grep -v '^display = \|^window_width = \|^window_height = ' "$work/before-display.cfg" >"$work/before-display.rest" || true
[ ! -s "$work/before-display.rest" ] || cmp -s "$work/before-display.rest" "$work/after-display.rest" ||
    fail "display: lines other than display and the size changed in wendrix2.cfg"
echo "setup_tool.sh: the Display page saves display = window, the size spun to 640 x 480, nothing else"

# ==== 3c. The window size clicked on its spin buttons, with a key changed ====
fresh_game_dir "$build/game"
cp "$settings" "$work/before-spin.gxf"
start_setup spin
shoot_setup spin
click_change spin 1 spin-waiting
tap space
shoot_change spin-fire spin-waiting
tap ctrl+Page_Down
tap ctrl+Page_Down
shoot_display_page spin-display spin-fire
spin_window_size spin-display
click_ok "$shown"
wait_for_clean_exit spin
only_bindings_changed spin "$work/before-spin.gxf"
[ "$(binding 0)" = 57 ] || fail "spin: the Keyboard page's change was lost: fire is $(binding 0), not Space (57)"
grep -q '^window_width = 640$' "$dir/wendrix2.cfg" && grep -q '^window_height = 480$' "$dir/wendrix2.cfg" ||
    fail "spin: the clicked size is not 640 x 480: $(grep '^window_' "$dir/wendrix2.cfg")"
echo "setup_tool.sh: clicks on the spin buttons take the size 0, 640, 0, 640 and 0, 480, 0, 480; OK saves it with the keys"

# A width typed as 1, which the options file would refuse, becomes one it
# takes (from 0, 1 reads as a step up: 640) when OK is clicked: the click
# saves, and the other page's change with it.
fresh_game_dir "$build/game"
start_setup typed
shoot_setup typed
click_change typed 2 typed-waiting
tap x
shoot_change typed-jump typed-waiting
tap ctrl+Page_Down
tap ctrl+Page_Down
shoot_display_page typed-display typed-jump
width_minus=$(spin_signs typed-display | head -n 1)
click_at typed-entry $((${width_minus%% *} - 45)) "$(echo "$width_minus" | cut -d ' ' -f 2)"
tap ctrl+a
tap 1
shoot_change typed-1 typed-entry-pointed
click_ok typed-1
wait_for_clean_exit typed
[ "$(binding 1)" = 45 ] || fail "typed: the Keyboard page's change was lost: jump is $(binding 1), not X (45)"
[ ! -e "$dir/wendrix2.cfg" ] || grep -q '^window_width = \(0\|640\)$' "$dir/wendrix2.cfg" ||
    fail "typed: a typed 1 was saved as $(grep '^window_width' "$dir/wendrix2.cfg")"
echo "setup_tool.sh: a typed width of 1 becomes a width the game takes on OK, which saves the Keyboard page's change too"

# ==== 3d. Keys the game keeps are refused; Press without a controller offers the list ====
fresh_game_dir "$build/game"
cp "$settings" "$work/before-reserved.gxf"
start_setup reserved
shoot_setup reserved
click_change reserved 1 reserved-waiting
# The bindings' rows, above the line under them and left of the Change
# buttons (the one clicked is drawn as it takes the focus), stay as they were.
bindings_bottom=$(($(change_button_row reserved-waiting 8) + 16))
bindings_right=$(($(right_column reserved-waiting) - 80))
convert "$work/reserved-waiting.png" -crop "${bindings_right}x$bindings_bottom+0+0" +repage "$work/reserved-rows.png"
shown=reserved-waiting
for key in F3 F4 Pause F12 Print Escape; do
    tap "$key"
    shoot_change "reserved-$key" "$shown"
    convert "$work/reserved-$key.png" -crop "${bindings_right}x$bindings_bottom+0+0" +repage \
        "$work/reserved-$key-rows.png"
    same_pictures "$work/reserved-rows.png" "$work/reserved-$key-rows.png" ||
        fail "reserved: $key changed the bindings shown"
    shown=reserved-$key
done
# The controller page: no controller here, so Press says so and opens fire's list.
tap ctrl+Page_Down
shoot_change reserved-controller "$shown"
count=$(buttons_in_column "$work/reserved-controller.png" "$(right_column reserved-controller)" | wc -l)
[ "$count" -eq 9 ] || fail "reserved-controller: the right-hand column crosses $count buttons, not 8 Press and OK"
click_at reserved-press "$(right_column reserved-controller)" "$(change_button_row reserved-controller 1)" \
    reserved-pressed
popup=$(list_popup) || fail "press: no list popped up within $e2e_limit s"
wait_until_painted "$popup" "$work/press-list.png" || fail "press: the list shows nothing"
# The list starts with its chosen line (fire's Button 0) at the top: no blank band above it.
top=$(first_highlighted_row press-list)
[ -n "$top" ] && [ "$top" -lt 40 ] || fail "press: the list's first line starts at row ${top:-none}, under a blank band"
tap Down
tap Return
wait_until_closed "press: the list" '^wendrix2-setup$' "$popup"
shoot_change reserved-chosen reserved-pressed
click_ok reserved-chosen
wait_for_clean_exit reserved
only_bindings_changed reserved "$work/before-reserved.gxf"
cmp -s -n 38 "$work/before-reserved.gxf" "$settings" || fail "reserved: a refused key was bound"
[ "$(joy_binding 0)" = 1 ] || fail "press: fire's controller code is $(joy_binding 0), not the list's Button 1"
echo "setup_tool.sh: F3, F4, Pause, F12, Print and Escape are refused for fire; Press without a controller offers the list"

# ==== 4. No settings file: the window says so, OK shows why and makes nothing ====
rm "$settings"
start_setup missing
shoot_setup missing
click_laptop_keys missing missing-chosen
click_ok missing-chosen
message=""
until_time=$(deadline)
while [ -z "$message" ]; do
    seconds_left "$until_time" || fail "missing: no message box within $e2e_limit s"
    message=$(xdo search --onlyvisible --name '^Wendrix2 Setup$' 2>/dev/null | grep -v "^$wid\$" | head -n 1 || true)
    sleep 0.2
done
wid_main=$wid
wid=$message
shoot_setup missing-message
xdo windowfocus --sync "$message" || true
tap Return
wait_until_closed "missing: the message box" '^Wendrix2 Setup$' "$message"
wid=$wid_main
xdo windowfocus --sync "$wid" || true
tap Escape
wait_for_clean_exit missing
[ ! -e "$settings" ] || fail "missing: the tool made dat/wdcnf.gxf"
echo "setup_tool.sh: without a settings file the window says so and OK makes none"

# ==== 4b. Ctrl+C and kill end the tool's window at once ====
# start_setup runs it under timeout, which passes each signal on; what SDL
# would catch, the tool leaves as it is, so each signal ends it.
fresh_game_dir "$build/game"
for signal in TERM INT; do
    start_setup "signal $signal"
    shoot_setup "signal-$signal"
    kill -"$signal" "$pid"
    until_time=$(deadline)
    while kill -0 "$pid" 2>/dev/null; do
        seconds_left "$until_time" || fail "signal $signal: the tool still runs after $e2e_limit s"
        sleep 0.1
    done
    wait "$pid" 2>/dev/null || true
    pid=""
done
echo "setup_tool.sh: SIGTERM and SIGINT each end the tool's window"

# ==== 5. The command line, the real program, in a table of cases ====
# cli_case NAME FILE EXIT TEXT ARGUMENTS...: with the settings file made as
# FILE says (none, short:N, readonly, unwritable, directory, pipe, huge (2 GB,
# sparse: files of 1 MB or more are not compared) or whole), the
# program ends with EXIT and prints TEXT; unless EXIT is 0 no file changes.
cli_case() {
    name=$1 file=$2 expected=$3 text=$4
    shift 4
    fresh_game_dir "$build/game"
    limit=unlimited
    case $file in
        none) rm "$settings" ;;
        short:*) head -c "${file#short:}" "$build/game/dat/wdcnf.gxf" >"$settings" ;;
        readonly) chmod 444 "$settings" ;;
        unwritable) limit=0 ;;  # no file can grow: the new file cannot be written
        directory) rm "$settings" && mkdir "$settings" ;;
        pipe) rm "$settings" && mkfifo "$settings" ;;
        huge) truncate -s 2G "$settings" ;;
        whole) ;;
    esac
    find "$dir" -type f -size -1M -exec md5sum {} + | sort >"$work/cli-before"
    # Through a pipe: under the file size limit the program could not write its output to a file either.
    {
        status=0
        (cd "$dir" && trap '' XFSZ && ulimit -f "$limit" && exec "$setup" "$@") 2>&1 || status=$?
        echo "$status" >"$work/cli.code"
    } | cat >"$work/cli.out"
    code=$(cat "$work/cli.code")
    [ "$code" -eq "$expected" ] || fail "cli $name: exit code $code, not $expected: $(cat "$work/cli.out")"
    grep -q -- "$text" "$work/cli.out" || fail "cli $name: the output lacks \"$text\": $(cat "$work/cli.out")"
    if [ "$expected" -ne 0 ]; then
        find "$dir" -type f -size -1M -exec md5sum {} + | sort >"$work/cli-after"
        cmp -s "$work/cli-before" "$work/cli-after" || fail "cli $name: a file changed"
    fi
}
cli_case help whole 0 "--preset laptop" --help
cli_case version whole 0 "wendrix2-setup [0-9]" --version
cli_case show whole 0 "fire     Keypad 1" --show
cli_case bind whole 0 "fire     Z" --bind fire=Z --show
cli_case bind-joy whole 0 "jump     B7" --bind-joy jump=B7 --show
cli_case preset whole 0 "jump     X" --preset laptop --show
cli_case set whole 0 "scale = integer  (default sharp)" --set scale=integer --show
cli_case show-missing none 0 "does not exist" --show
cli_case show-short short:5 0 "5 bytes long" --show
cli_case bad-key whole 2 "no key named Spacebar" --bind fire=Spacebar
cli_case bad-action whole 2 "no action shoot" --bind shoot=Z
cli_case bad-joy whole 2 "no controller code B32" --bind-joy fire=B32
cli_case bad-preset whole 2 "laptop or defaults" --preset desktop
cli_case bad-set whole 2 "scale takes sharp|integer|nearest" --set scale=blurry
cli_case reserved whole 2 "Escape cannot be bound: Escape ends the game" --bind fire=Escape
cli_case preset-said whole 0 "Saved keys: fire Z, jump X" --preset laptop
cli_case unknown whole 2 "unknown option --frobnicate" --frobnicate
cli_case missing none 1 "no such file" --bind fire=Z
cli_case empty short:0 1 "0 bytes long" --preset laptop
cli_case five-bytes short:5 1 "5 bytes long" --bind fire=Z
cli_case 69-bytes short:69 1 "69 bytes long" --bind-joy fire=B1
cli_case readonly readonly 1 "read-only" --bind fire=Z
cli_case unwritable unwritable 1 "cannot be written" --bind fire=Z
cli_case directory directory 1 "is a directory" --bind fire=Z
cli_case pipe pipe 1 "is not a regular file" --bind fire=Z
cli_case huge huge 1 "is larger than 4096 bytes" --bind fire=Z
cli_case show-huge huge 0 "is larger than 4096 bytes, the most allowed; the game uses the default bindings" --show
[ -z "$(find "$dir/dat" -name '.wdcnf*')" ] || fail "cli: a new file was left behind"
env -u DISPLAY -u WAYLAND_DISPLAY "$setup" >"$work/cli.out" 2>&1 && fail "cli: no display, no options: exit code 0"
grep -q "no display" "$work/cli.out" || fail "cli: without a display it does not say so"
echo "setup_tool.sh: the command line's forms and every bad file behave as the table says"

# ==== 6. The same clicks with a window manager: Debian's openbox ====
if start_window_manager; then
    fresh_game_dir "$build/game"
    cp "$settings" "$work/before-wm.gxf"
    start_setup openbox
    shoot_setup openbox
    click_change openbox 1 openbox-waiting
    tap Return
    shoot_change openbox-bound openbox-waiting
    click_ok openbox-bound
    wait_for_clean_exit openbox
    only_bindings_changed openbox "$work/before-wm.gxf"
    [ "$(binding 0)" = 28 ] || fail "openbox: fire is $(binding 0), not Return (28)"
    echo "setup_tool.sh: under openbox, Change + Return and a click on OK bind fire to Return"

    rm -f "$dir/wendrix2.cfg"
    start_setup openbox-spin
    shoot_setup openbox-spin
    tap ctrl+Page_Down
    tap ctrl+Page_Down
    shoot_display_page openbox-display openbox-spin
    spin_window_size openbox-display
    click_ok "$shown"
    wait_for_clean_exit openbox-spin
    grep -q '^window_width = 640$' "$dir/wendrix2.cfg" && grep -q '^window_height = 480$' "$dir/wendrix2.cfg" ||
        fail "openbox: the clicked size is not 640 x 480: $(grep '^window_' "$dir/wendrix2.cfg")"
    kill "$wm" 2>/dev/null || true
    echo "setup_tool.sh: under openbox, clicks on the spin buttons save the size 640 x 480"
fi
