#!/bin/sh
# The content build's game directory passes every rule of the asset checker,
# and the default settings file never replaces a player's.
set -eu
build=$1
tool="$build/tools/assets/wendrix2-assets"
# One line each: what was checked, or that there is no directory to check.
test "$("$tool" check "$build/game" | wc -l)" -eq 1

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
if "$tool" check "$scratch/none" >"$scratch/out" 2>"$scratch/err"; then exit 1; fi
test ! -s "$scratch/out"
test "$(cat "$scratch/err")" = "wendrix2-assets check: $scratch/none does not exist"
"$tool" default-settings "$scratch/wdcnf.gxf"
test "$(wc -c < "$scratch/wdcnf.gxf")" -eq 70
printf 'mine' > "$scratch/wdcnf.gxf"
"$tool" default-settings "$scratch/wdcnf.gxf"
test "$(cat "$scratch/wdcnf.gxf")" = "mine"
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
    "$tool" picture-to-png "$file" "$scratch/$name.png"
    "$tool" picture-from-png "$scratch/$name.png" "$scratch/$name.gxp" --band "$(band_of "$name")"
    cmp "$file" "$scratch/$name.gxp" || { echo "picture $name does not round-trip" >&2; exit 1; }
done
for file in "$build"/game/dat/stg*.std; do
    name=$(basename "$file" .std)
    "$tool" stage-to-text "$file" "$scratch/$name.txt"
    "$tool" stage-from-text "$scratch/$name.txt" "$scratch/$name.std"
    cmp "$file" "$scratch/$name.std" || { echo "stage $name does not round-trip" >&2; exit 1; }
done
for file in "$build"/game/gxw/*.gxw; do
    name=$(basename "$file" .gxw)
    "$tool" effect-to-wav "$file" "$scratch/$name.wav"
    "$tool" effect-from-wav "$scratch/$name.wav" "$scratch/$name.gxw"
    cmp "$file" "$scratch/$name.gxw" || { echo "effect $name does not round-trip" >&2; exit 1; }
done
for file in "$build"/game/gxm/*.gxm; do
    "$tool" midi-check "$file" > /dev/null
done
echo "every shipped file round-trips"
