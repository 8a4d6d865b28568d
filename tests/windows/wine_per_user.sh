#!/bin/sh
# The portable zip unpacked into a folder its player may not write to, as
# under Program Files: the game plays with its data read from beside the
# .exe, its settings (saved twice in a row) and options go to
# %LOCALAPPDATA%\Wendrix2, Sonvale switches the sound in that settings
# file, and nothing is written beside the .exe. Wine keeps
# to the Unix permissions of the files, not to Windows' read-only attribute
# or access lists, and root may write anything: so the folder is one the
# game's user cannot write, and a root test plays it as the user nobody,
# with a Wine prefix of that user's own.
# Usage: sh wine_per_user.sh ZIP PREFIX (Wine's set-up in the environment, as
# scripts/test-windows makes it; PREFIX is made when missing and kept)
set -eu
zip=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
prefix=$2
. "$(dirname "$0")/../e2e/lib/common.sh"
. "$(dirname "$0")/lib/wine_play.sh"

if outside_virtual_x; then
    require_tools Xvfb xdotool xwininfo import identify od cmp diff unzip setpriv
fi
enter_virtual_x 1024x768x24 "$0" "$@"

begin_work wine_per_user.sh
wine=${WENDRIX2_EMULATOR:-/usr/lib/wine/wine64}
export SDL_AUDIODRIVER=dummy

# The folder: unpacked by this user, readable by all, writable by none (but
# root), its files read-only as Wine shows such files to Windows programs.
chmod 755 "$work"
(cd "$work" && unzip -q "$zip")
folder=$work/Wendrix2
build=$folder
chmod -R a-w "$folder"
trap 'code=$?; chmod -R u+w "$folder"; (exit "$code"); end_work' EXIT
if [ "$(id -u)" = 0 ]; then
    player=nobody
    as_player="setpriv --reuid=$player --regid=$(id -g "$player") --clear-groups"
    mkdir -p "$prefix"
    chown "$player" "$prefix"
    # A prefix the player cannot reach (a checkout in root's home) is made
    # afresh beside the folder.
    if ! $as_player test -w "$prefix"; then
        prefix=$work/prefix
        mkdir "$prefix"
        chown "$player" "$prefix"
    fi
    run_as="$as_player env HOME=$prefix WINEPREFIX=$prefix"
else
    player=$(id -un)
    run_as="env WINEPREFIX=$prefix"
fi
if [ ! -f "$prefix/.wendrix2-ready" ]; then
    $run_as "$wine" wineboot -i >"$work/wineboot.log" 2>&1 || fail "the prefix of $player cannot be made"
    $run_as touch "$prefix/.wendrix2-ready"
fi
# A server of this prefix lives on its own display: it starts with the game.
$run_as /usr/lib/wine/wineserver -k 2>/dev/null || true
user_folder=$prefix/drive_c/users/$player/AppData/Local/Wendrix2
$run_as rm -rf "$user_folder"

# Every name, size, time and byte in the folder, to tell that none changes.
snapshot() { (cd "$folder" && find . -printf '%p %s %T@\n' | sort && find . -type f -exec md5sum {} + | sort) >"$1"; }
snapshot "$work/before.files"

save_twice "$folder" "$user_folder"
grep -q '^display' "$user_folder/wendrix2.cfg" || fail "no options file in $user_folder"
# Sonvale takes the same settings file: Space unchecks the sound, Return
# confirms, and byte 5 of the player's own file is 0.
sound_switch() { od -An -tu1 -j5 -N1 "$user_folder/dat/wdcnf.gxf" | tr -d ' '; }
[ "$(sound_switch)" -eq 1 ] || fail "sonvale: the sound is not on before it runs"
sonvale_sound_off "$folder" $run_as "$wine" "$folder/sonvale.exe"
[ "$(sound_switch)" -eq 0 ] || fail "sonvale: byte 5 of $user_folder/dat/wdcnf.gxf is $(sound_switch), not 0"
# The lock lives beside the settings it guards, and goes with the game.
! grep -q "cannot lock" "$folder.log" || fail "the lock was not taken: $(grep "cannot lock" "$folder.log")"
[ ! -e "$user_folder/wendrix2.lock" ] || fail "the lock file outlived the game"
snapshot "$work/after.files"
cmp -s "$work/before.files" "$work/after.files" ||
    fail "something was written beside the .exe: $(diff "$work/before.files" "$work/after.files" || true)"
$run_as /usr/lib/wine/wineserver -k 2>/dev/null || true
echo "wine_per_user.sh: as $player in a folder it cannot write: volume $before, $lowered, $raised and the sound switch saved in LOCALAPPDATA, the folder untouched"
