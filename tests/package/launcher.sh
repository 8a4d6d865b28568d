#!/bin/sh
# The installed launcher against a table of player directories: it prepares a
# fresh one, renews the links of an older installation, keeps the player's
# own files, and on a bad directory (a dat that is a file, a read-only or full
# disk, ...) says what is wrong in one line, exits 1 and changes nothing. The
# program behind the launcher is replaced by a stand-in that reports where
# and with what it ran.
# Usage: sh launcher.sh BUILD_DIR SOURCE_DIR
set -eu

build=$(cd "$1" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/wendrix2-launcher-XXXXXX")
trap 'rm -rf "$work"' EXIT
passed=0

fail() {
    echo "launcher.sh: FAIL: $*" >&2
    exit 1
}

cmake --install "$build" --prefix "$work/usr" >/dev/null
launcher=$work/usr/games/wendrix2
data=$work/usr/share/wendrix2
cat >"$work/usr/libexec/wendrix2/wendrix2" <<'EOF'
#!/bin/sh
echo "ran in $(pwd -P) with: $*"
EOF
chmod +x "$work/usr/libexec/wendrix2/wendrix2"

# snapshot DIR: every entry with its kind, size, time, link target and contents.
snapshot() {
    (cd "$1" && find . -printf '%p %y %s %T@ %l\n' | sort &&
        find . -type f -exec sha256sum {} + | sort)
}

# run NAME EXPECTED_CODE [ENV=VALUE...]: runs the launcher with HOME=$home (no
# HOME when empty) and the given environment; keeps its output in $out and $err.
run() {
    name=$1 expected=$2
    shift 2
    out=$work/$name.out err=$work/$name.err
    code=0
    if [ -n "$home" ]; then set -- HOME="$home" "$@"; else set -- -u HOME "$@"; fi
    (cd / && env "$@" "$launcher" --fullscreen) >"$out" 2>"$err" || code=$?
    [ "$code" -eq "$expected" ] || fail "$name: exit code $code, not $expected ($(cat "$err"))"
}

# ran_in NAME DIR: the program ran in DIR with its arguments.
ran_in() {
    [ "$(cat "$out")" = "ran in $2 with: --fullscreen" ] || fail "$1: $(cat "$out"), not in $2"
}

# refused NAME WORDS: one line on standard error that contains WORDS, and no program run.
refused() {
    [ "$(wc -l <"$err")" -eq 1 ] || fail "$1: not one line on standard error: $(cat "$err")"
    grep -q "^wendrix2: .*$2" "$err" || fail "$1: the message does not say \"$2\": $(cat "$err")"
    [ ! -s "$out" ] || fail "$1: the program ran"
}

# prepared NAME DIR: DIR is a complete game directory linked to this installation.
prepared() {
    for entry in gxp gxw gxm dat/stg0.std dat/stg6.std; do
        [ "$(readlink "$2/$entry")" = "$data/$entry" ] || fail "$1: $entry is not a link to $data/$entry"
    done
    [ -f "$2/dat/wdcnf.gxf" ] && [ ! -L "$2/dat/wdcnf.gxf" ] || fail "$1: no settings file of its own"
    [ -w "$2/dat/wdcnf.gxf" ] || [ "$(id -u)" -eq 0 ] || fail "$1: the settings file is not writable"
    [ ! -e "$2/dat/wdcnf.gxf.new" ] || fail "$1: a half-made settings file is left"
}

pass() {
    echo "launcher.sh: $1"
    passed=$((passed + 1))
}

# A fresh home: the game directory is made and the program runs there.
home=$work/fresh
mkdir "$home"
run fresh 0
ran_in fresh "$home/.local/share/wendrix2"
prepared fresh "$home/.local/share/wendrix2"
cmp -s "$data/dat/wdcnf.gxf" "$home/.local/share/wendrix2/dat/wdcnf.gxf" || fail "fresh: the settings are not the defaults"
[ "$(stat -c %a "$home/.local/share/wendrix2/dat/wdcnf.gxf")" = 644 ] || fail "fresh: the settings file is not rw-r--r--"
pass "fresh home: directory made, links to the shared data, default settings, program run there"

# XDG_DATA_HOME is honoured when absolute, ignored when relative.
home=$work/xdg
mkdir "$home"
run xdg 0 XDG_DATA_HOME="$work/xdg/data"
ran_in xdg "$work/xdg/data/wendrix2"
run xdg-relative 0 XDG_DATA_HOME=relative/data
ran_in xdg-relative "$home/.local/share/wendrix2"
pass "XDG_DATA_HOME: used when absolute, ignored when relative"

# Started through a link of the player's own, from another directory.
mkdir "$home/bin"
ln -s "$launcher" "$home/bin/wendrix2"
code=0
(cd "$work" && HOME=$home "$home/bin/wendrix2" --fullscreen) >"$work/link.out" 2>&1 || code=$?
[ "$code" -eq 0 ] && grep -q "ran in $home/.local/share/wendrix2" "$work/link.out" ||
    fail "linked launcher: $(cat "$work/link.out")"
pass "a link to the launcher finds its installation"

# A directory from an older installation: its links are renewed, the
# player's settings and options and the player's own stage are kept.
home=$work/older
player=$home/.local/share/wendrix2
mkdir -p "$player/dat"
for entry in gxw gxm dat/stg1.std dat/stg2.std; do ln -s "/opt/old-wendrix2/share/wendrix2/$entry" "$player/$entry"; done
# One old link leads to a directory that is still there: renewing it must
# replace the link, not put a new one inside that directory.
mkdir -p "$work/old-install/gxp"
ln -s "$work/old-install/gxp" "$player/gxp"
printf 'player settings' >"$player/dat/wdcnf.gxf"
printf 'display = window\n' >"$player/wendrix2.cfg"
printf 'my own stage' >"$player/dat/stg0.std"
cp "$player/dat/wdcnf.gxf" "$player/wendrix2.cfg" "$player/dat/stg0.std" "$work/"
run older 0
ran_in older "$player"
for entry in gxp gxw gxm dat/stg1.std dat/stg2.std dat/stg3.std; do
    [ "$(readlink "$player/$entry")" = "$data/$entry" ] || fail "older: $entry was not renewed"
done
cmp -s "$work/wdcnf.gxf" "$player/dat/wdcnf.gxf" && cmp -s "$work/wendrix2.cfg" "$player/wendrix2.cfg" &&
    cmp -s "$work/stg0.std" "$player/dat/stg0.std" || fail "older: a file of the player's changed"
[ -z "$(ls -A "$work/old-install/gxp")" ] || fail "older: something was written into the old installation"
before=$(snapshot "$player")
run older-again 0
[ "$(snapshot "$player")" = "$before" ] || fail "older: a second start changed the directory"
pass "older installation: links renewed, settings, options and own stage kept; a second start writes nothing"

# Bad directories: NAME, what the message says, and how the home is made bad.
bad_case() {
    name=$1 words=$2 make=$3
    home=$work/$name
    player=$home/.local/share/wendrix2
    mkdir -p "$home/.local/share"
    eval "$make"
    before=$(snapshot "$home")
    run "$name" 1
    refused "$name" "$words"
    [ "$(snapshot "$home")" = "$before" ] || fail "$name: the player's files changed"
    pass "$name: refused in one line ($(cat "$err")), nothing changed"
}
bad_case dat-file "dat is not a directory" 'mkdir "$player" && echo mine >"$player/dat"'
bad_case game-dir-file "wendrix2 is not a directory" 'echo mine >"$player"'
bad_case settings-directory "wdcnf.gxf is not a file" 'mkdir -p "$player/dat/wdcnf.gxf"'
bad_case settings-dangling "link to nothing" 'mkdir -p "$player/dat" && ln -s /nowhere/wdcnf.gxf "$player/dat/wdcnf.gxf"'

home=""
run no-home 1
refused no-home "HOME is not set"
pass "no HOME: refused in one line"

# Started from a menu (standard error no terminal), the line is also a desktop notification.
mkdir "$work/bin"
printf '#!/bin/sh\nprintf "%%s\\n" "$*" >"%s/notified"\n' "$work" >"$work/bin/notify-send"
chmod +x "$work/bin/notify-send"
run notified 1 PATH="$work/bin:$PATH"
refused notified "HOME is not set"
grep -q "^--app-name=wendrix2 --icon=wendrix2 wendrix2 cannot start HOME is not set" "$work/notified" ||
    fail "notified: notify-send was given: $(cat "$work/notified" 2>/dev/null)"
pass "no HOME from a menu: the line is a desktop notification too"

# Asking the program about itself needs no game directory.
home=/nonexistent
code=0
"$launcher" --version >"$work/version.out" 2>&1 || code=$?
[ "$code" -eq 0 ] && grep -q "with: --version" "$work/version.out" || fail "--version: $(cat "$work/version.out")"
pass "--version runs the program without a game directory"

# Sonvale answers --version and --help without its dialog, so they need no
# directory; with anything else it may write the settings file, so it runs in
# the game directory whatever its arguments.
cp "$work/usr/libexec/wendrix2/wendrix2" "$work/usr/libexec/wendrix2/sonvale"
home=$work/sonvale
mkdir "$home"
for arguments in --version other; do
    code=0
    (cd / && HOME=$home "$work/usr/games/sonvale" "$arguments") >"$work/sonvale.out" 2>&1 || code=$?
    case $arguments in
        --version) expected="ran in / with: --version" ;;
        *) expected="ran in $home/.local/share/wendrix2 with: $arguments" ;;
    esac
    [ "$code" -eq 0 ] && [ "$(cat "$work/sonvale.out")" = "$expected" ] ||
        fail "sonvale $arguments: $(cat "$work/sonvale.out")"
    [ "$arguments" != --version ] || [ ! -e "$home/.local" ] || fail "sonvale --version made the game directory"
done
pass "sonvale --version runs without a game directory, with other arguments in it"

# Read-only and full disks, made as tmpfs mounts in a mount namespace of this test alone.
if unshare -rm true 2>/dev/null; then
    mounts=$work/mounts
    mkdir -p "$mounts/ro" "$mounts/full" "$mounts/ready"
    unshare -rm sh -eu -c '
        mounts=$1 launcher=$2
        attempt() { code=0; (cd / && HOME=$1 "$launcher" --fullscreen) >"$mounts/$2.out" 2>"$mounts/$2.err" || code=$?; echo $code >"$mounts/$2.code"; }
        mount -t tmpfs tmpfs "$mounts/ro" && echo mine >"$mounts/ro/notes" && mount -o remount,ro "$mounts/ro"
        attempt "$mounts/ro" ro
        mount -t tmpfs -o size=64k tmpfs "$mounts/full" && mkdir -p "$mounts/full/.local/share/wendrix2/dat"
        dd if=/dev/zero of="$mounts/full/filler" bs=4k 2>/dev/null || true
        attempt "$mounts/full" full
        # What the player had is all there, and no half-made settings file.
        [ -s "$mounts/full/filler" ] && [ -s "$mounts/ro/notes" ] &&
            [ ! -e "$mounts/full/.local/share/wendrix2/dat/wdcnf.gxf.new" ] && echo kept >"$mounts/kept"
        mount -t tmpfs tmpfs "$mounts/ready"
        attempt "$mounts/ready" ready-first
        mount -o remount,ro "$mounts/ready"
        attempt "$mounts/ready" ready
    ' sh "$mounts" "$launcher"
    for name in ro full ready-first ready; do
        out=$mounts/$name.out err=$mounts/$name.err
        code=$(cat "$mounts/$name.code")
        case $name in
            ro)
                [ "$code" -eq 1 ] || fail "ro: exit code $code"
                refused ro "Read-only file system" ;;
            full)
                [ "$code" -eq 1 ] || fail "full: exit code $code"
                refused full "No space left on device" ;;
            *)
                [ "$code" -eq 0 ] || fail "$name: exit code $code ($(cat "$err"))"
                ran_in "$name" "$mounts/ready/.local/share/wendrix2" ;;
        esac
    done
    [ -e "$mounts/kept" ] || fail "full or read-only home: a file of the player's is gone, or half a settings file is left"
    pass "read-only home: refused in one line ($(cat "$mounts/ro.err"))"
    pass "full home: refused in one line ($(cat "$mounts/full.err"))"
    pass "read-only home with a prepared game directory: the game runs"
else
    echo "launcher.sh: read-only and full disks skipped: no mount namespace to be had here"
fi

echo "launcher.sh: $passed passed, 0 failed"
