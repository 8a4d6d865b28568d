#!/bin/sh
# The headless runner's command line: help, errors and exit codes.
# Usage: headless_cli.sh BUILD_DIR SOURCE_DIR
set -u
runner=$(cd "$1" && pwd)/tools/headless/wendrix2-headless
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# expect CODE TEXT COMMAND...: the exit code is CODE and standard error (or
# output) holds TEXT, unless TEXT is empty.
expect() {
    code=$1; text=$2; shift 2
    "$@" > "$work/out" 2>&1
    got=$?
    [ "$got" = "$code" ] || fail "$*: exit code $got, expected $code"
    [ -z "$text" ] || grep -q -- "$text" "$work/out" || fail "$*: output lacks \"$text\": $(cat "$work/out")"
}

expect 0 "--input FILE" "$runner" --help
expect 1 "unknown option --frobnicate" "$runner" --frobnicate 3
expect 1 "option --calls needs a value" "$runner" --calls
expect 1 "--calls needs a number, not ten" "$runner" --calls ten
printf '0 NUMPAD1\nten LEFT\n' > "$work/bad.txt"
expect 1 "bad.txt: line 2: expected a call number, not ten" "$runner" --input "$work/bad.txt"
expect 1 "cannot read the input script" "$runner" --input "$work/missing.txt"
expect 1 "cannot enter the game directory" "$runner" --dir "$work/nowhere"
mkdir -p "$work/empty"
expect 2 "cannot load gxp/plr.gxp" "$runner" --dir "$work/empty" --calls 1

mkdir -p "$work/script-dir"
expect 1 "the input script $work/script-dir: is a directory" "$runner" --input "$work/script-dir"
# Neither a pipe nor a device is read: the runner neither waits nor reads on.
mkfifo "$work/script-pipe"
expect 1 "the input script $work/script-pipe: is not a regular file" "$runner" --input "$work/script-pipe"
expect 1 "the input script /dev/zero: is not a regular file" "$runner" --input /dev/zero

# The game's settings write at Escape reaches the game directory's file only
# with --write-settings: the volume of 5000 is written back as 0, the loudest.
game="$work/game"
"$(dirname "$runner")/../../wendrix2-testdata" "$game"
printf '0 ESCAPE\n' > "$work/escape.txt"
printf '\012\210\023\000\000\001' > "$game/dat/wdcnf.gxf"
cp "$game/dat/wdcnf.gxf" "$work/settings-before"
expect 0 "" "$runner" --dir "$game" --input "$work/escape.txt"
cmp -s "$work/settings-before" "$game/dat/wdcnf.gxf" || fail "without --write-settings the settings file changed"
expect 0 "" "$runner" --dir "$game" --input "$work/escape.txt" --write-settings
[ "$(od -An -tu1 "$game/dat/wdcnf.gxf" | tr -s ' ')" = " 10 0 0 0 0 1" ] ||
    fail "with --write-settings the settings file holds$(od -An -tu1 "$game/dat/wdcnf.gxf"), not 10 0 0 0 0 1"
rm "$game/dat/wdcnf.gxf"
expect 0 "" "$runner" --dir "$game" --input "$work/escape.txt"
[ ! -e "$game/dat/wdcnf.gxf" ] || fail "without --write-settings a settings file was made"
# A settings file the game cannot read: the game's defaults and the game's
# line, which names the player's file, not the copy.
mkfifo "$game/dat/wdcnf.gxf"
expect 0 "wendrix2: dat/wdcnf.gxf: is not a regular file; the defaults are used" \
    "$runner" --dir "$game" --input "$work/escape.txt"
grep -q "/tmp\|wendrix2-headless-" "$work/out" && fail "a message names the runner's copy: $(cat "$work/out")"
rm "$game/dat/wdcnf.gxf"

[ $failures -eq 0 ] || exit 1
echo "headless runner command line: all cases passed"
