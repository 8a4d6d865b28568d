#!/bin/sh
# The content build's game directory passes every rule of the asset checker,
# and the default settings file never replaces a player's.
set -eu
build=$1
. "$(dirname "$0")/lib/common.sh"
tool="$build/tools/assets/wendrix2-assets"
# One line each: what was checked, or that there is no directory to check.
test "$("$tool" check "$build/game" | wc -l)" -eq 1

begin_work content_check.sh
if "$tool" check "$work/none" >"$work/out" 2>"$work/err"; then fail "a missing directory passed the check"; fi
test ! -s "$work/out"
test "$(cat "$work/err")" = "wendrix2-assets check: $work/none does not exist"
"$tool" default-settings "$work/wdcnf.gxf"
test "$(wc -c < "$work/wdcnf.gxf")" -eq 70
printf 'mine' > "$work/wdcnf.gxf"
"$tool" default-settings "$work/wdcnf.gxf"
test "$(cat "$work/wdcnf.gxf")" = "mine"
echo "check and default settings passed"

# Every shipped picture, stage and effect converts to its editable form and
# back to the same bytes.
band_of() {
    case "$1" in
        plr|enm|bmb|pat|clear) echo "$1" ;;
        stg*) echo stage ;;
        *) echo full ;;
    esac
}
for file in "$build"/game/gxp/*.gxp; do
    name=$(basename "$file" .gxp)
    "$tool" picture-to-png "$file" "$work/$name.png"
    "$tool" picture-from-png "$work/$name.png" "$work/$name.gxp" --band "$(band_of "$name")"
    cmp "$file" "$work/$name.gxp" || fail "picture $name does not round-trip"
done
for file in "$build"/game/dat/stg*.std; do
    name=$(basename "$file" .std)
    "$tool" stage-to-text "$file" "$work/$name.txt"
    "$tool" stage-from-text "$work/$name.txt" "$work/$name.std"
    cmp "$file" "$work/$name.std" || fail "stage $name does not round-trip"
done
for file in "$build"/game/gxw/*.gxw; do
    name=$(basename "$file" .gxw)
    "$tool" effect-to-wav "$file" "$work/$name.wav"
    "$tool" effect-from-wav "$work/$name.wav" "$work/$name.gxw"
    cmp "$file" "$work/$name.gxw" || fail "effect $name does not round-trip"
done
for file in "$build"/game/gxm/*.gxm; do
    "$tool" midi-check "$file" > /dev/null
done
echo "every shipped file round-trips"
