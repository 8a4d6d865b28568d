#!/bin/sh
# The installed game as a player meets it, under Xvfb: the Debian package,
# unpacked into a throwaway root, started through its launcher from another
# directory with a new HOME. The game's window appears and Escape writes the settings into
# the player's own directory; Sonvale, started the same way, switches the
# sound off there; a second game reads that back (no sound, and it writes
# back the volume the first one wrote). The shared data is never written.
# Usage: sh installed_game.sh BUILD_DIR SOURCE_DIR
set -eu

build=$(cd "$1" && pwd)
# shellcheck source=../e2e/lib/common.sh
. "$2/tests/e2e/lib/common.sh"

if outside_virtual_x; then
    require_tools Xvfb xdotool import identify od sha256sum cpack dpkg-deb
fi
enter_virtual_x 1024x768x24 "$0" "$@"

begin_work installed_game.sh

cpack --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 ||
    fail "cpack: $(tail -5 "$work/cpack.log")"
dpkg-deb -x "$work"/package/wendrix2_*_amd64.deb "$work/root"
games=$work/root/usr/games
data=$work/root/usr/share/wendrix2
home=$work/home
player=$home/.local/share/wendrix2
settings=$player/dat/wdcnf.gxf
mkdir -p "$home" "$work/elsewhere"

# data_state: every shared file with its time and checksum.
data_state() {
    (cd "$data" && find . -printf '%p %y %s %T@\n' | sort && find . -type f -exec sha256sum {} + | sort)
}
before=$(data_state)

# start NAME PROGRAM: runs the installed launcher PROGRAM from another
# directory in the background, into $pid, with the sound written to a file.
start() {
    (cd "$work/elsewhere" && HOME=$home SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/$1.raw" \
        exec timeout 60 "$games/$2") >"$work/$1.log" 2>&1 &
    pid=$!
}

# play_and_escape NAME: the game's window shows the title, then Escape ends it.
play_and_escape() {
    start "$1" wendrix2
    game_window >/dev/null
    wait_for_title "$1" "$work/$1.png"
    xdo windowfocus --sync "$(game_window)" || fail "$1: the game's window cannot take the focus"
    hold Escape 0.2
    wait_for_clean_exit "$1"
}

first_six() { od -An -tu1 -N6 "$settings" | tr -s ' ' | sed 's/^ //;s/ $//'; }

# --help names the directories the installed programs use, and makes neither.
for program in wendrix2 wendrix2-setup sonvale; do
    (cd "$work/elsewhere" && HOME=$home "$games/$program" --help) >"$work/$program-help.out" 2>&1 ||
        fail "$program --help: $(cat "$work/$program-help.out")"
    grep -qx "  $player" "$work/$program-help.out" && grep -qx "  $(cd "$data" && pwd -P)" "$work/$program-help.out" ||
        fail "$program --help does not name $player and $data: $(cat "$work/$program-help.out")"
    ! grep -qi "current directory\|run it in the game's directory" "$work/$program-help.out" ||
        fail "$program --help sends the player to a directory of their own: $(cat "$work/$program-help.out")"
done
[ ! -e "$player" ] || fail "--help made the game directory"
echo "installed_game.sh: each program's --help names the player's game directory and the shared data"

play_and_escape first
[ -L "$player/gxp" ] || fail "first: the game directory was not prepared"
[ "$(wc -c <"$settings" | tr -d ' ')" -eq 70 ] || fail "first: the settings file is not 70 bytes"
# Frame delay 10, the shipped volume 0 (0 dB), sound on.
[ "$(first_six)" = "10 0 0 0 0 1" ] || fail "first: the settings begin $(first_six), not as the game writes them"
[ -s "$work/first.raw" ] || fail "first: the sound was not opened"
echo "installed_game.sh: first run: window, title, Escape wrote the settings in $player"

start sonvale sonvale
sonvale=$(find_window --onlyvisible --name '^Sonvale$') || fail "sonvale: no window titled Sonvale within 10 s"
sleep 0.3
xdo windowfocus --sync "$sonvale" || fail "sonvale: its window cannot take the focus"
xdo key space
sleep 0.2
xdo key Return
wait_for_clean_exit sonvale
[ "$(first_six)" = "10 0 0 0 0 0" ] || fail "sonvale: the settings begin $(first_six), not with the sound off"
cp "$settings" "$work/after-sonvale.gxf"
echo "installed_game.sh: Sonvale switched the sound off in the same directory"

play_and_escape second
[ ! -e "$work/second.raw" ] || fail "second: the sound was opened: the settings were not read"
cmp -s "$work/after-sonvale.gxf" "$settings" || fail "second: the settings changed to $(first_six): they were not read back"
echo "installed_game.sh: second run: read the settings back (no sound, the same volume written)"

[ "$(data_state)" = "$before" ] || fail "the shared data was written"
echo "installed_game.sh: the shared data is unchanged"
echo "installed_game.sh: 5 passed, 0 failed"
