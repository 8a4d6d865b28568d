#!/bin/sh
# The Windows game in Wine on a virtual X server, as a person plays it: it
# saves its settings file twice in a row over the one before (the volume
# changed with F4, then back with F3), and with a sprite sheet missing it
# says why in a message box, ends with exit code 0 once that is closed, and
# still writes the settings file. The portable zip, unpacked, plays from
# another folder: the game finds its data beside itself.
# Usage: sh wine_game.sh WINDOWS_BUILD_DIR GAME_DIR ZIP (Wine's set-up in the environment, as scripts/test-windows makes it)
set -eu
build=$(cd "$1" && pwd)
game_data=$(cd "$2" && pwd)
zip=$(cd "$(dirname "$3")" && pwd)/$(basename "$3")
. "$(dirname "$0")/../e2e/lib/common.sh"
. "$(dirname "$0")/lib/wine_play.sh"

if outside_virtual_x; then
    require_tools Xvfb xdotool xwininfo import identify od cmp unzip
fi
enter_virtual_x 1024x768x24 "$0" "$@"

begin_work wine_game.sh
wine=${WENDRIX2_EMULATOR:-/usr/lib/wine/wine64}
export SDL_AUDIODRIVER=dummy

dir="$work/twice"
cp -R "$game_data" "$dir"
save_twice "$dir"
echo "wine_game.sh: saved twice over the file before: volume $before, $lowered, $raised"

# A missing sprite sheet: the one line comes in a box titled wendrix2.
dir="$work/no-pat"
cp -R "$game_data" "$dir"
rm "$dir/gxp/pat.gxp" "$dir/dat/wdcnf.gxf"
start_game "$dir"
# The game's window, of the same name but another case, comes and goes
# first: the box is what is still shown once the start-up has failed.
until_time=$(deadline)
while :; do
    box=$(xdo search --onlyvisible --name '^wendrix2$' 2>/dev/null | tail -n 1 || true)
    if [ -n "$box" ] && xwininfo -id "$box" 2>/dev/null | grep -q 'IsViewable' &&
        timeout "$e2e_limit" import -window "$box" "$work/no-pat-box.png" 2>/dev/null &&
        [ "$(colours_of "$work/no-pat-box.png")" -gt 4 ]; then
        break
    fi
    seconds_left "$until_time" || fail "no-pat: no message box shown within $e2e_limit s"
    kill -0 "$pid" 2>/dev/null || fail "no-pat: the game ended without a message box"
    sleep 0.2
done
grep -q "cannot load gxp/pat.gxp" "$dir.log" || fail "no-pat: the failure line is not on standard error: $(cat "$dir.log")"
xdo windowfocus --sync "$box" || fail "no-pat: the box cannot take the focus"
tap Return
wait_for_clean_exit no-pat
[ "$(wc -c <"$dir/dat/wdcnf.gxf" | tr -d ' ')" -eq 5 ] || fail "no-pat: the settings file was not written"
echo "wine_game.sh: no-pat: the failure in a message box, exit 0 once closed, settings written"

# The zip unpacked, the game started from a folder that holds no game: it
# enters its own folder, shows the title, and saves its settings there.
mkdir -p "$work/unzipped" "$work/elsewhere"
(cd "$work/unzipped" && unzip -q "$zip")
for file in wendrix2.exe sonvale.exe wendrix2-setup.exe README.txt LICENSES.txt dat/wdcnf.gxf gxp/opn.gxp gxm/end.gxm gxw/gun.gxw; do
    [ -f "$work/unzipped/Wendrix2/$file" ] || fail "zip: Wendrix2/$file is missing"
done
start_game "$work/elsewhere" "$work/unzipped/Wendrix2/wendrix2.exe"
game_window >/dev/null
wait_for_title zip "$work/zip.png"
focus_game_window
hold F4 1
hold Escape 0.3
wait_for_clean_exit zip
[ "$(volume "$work/unzipped/Wendrix2")" -lt "$(volume "$game_data")" ] || fail "zip: the settings were not saved in the game's folder"
[ ! -e "$work/elsewhere/dat" ] || fail "zip: the game wrote into the folder it was started from"
echo "wine_game.sh: zip: started from another folder, the title from its own, settings saved there"
