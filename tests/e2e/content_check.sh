#!/bin/sh
# The content build's game directory passes every rule of the asset checker,
# and the default settings file never replaces a player's.
set -eu
build=$1
tool="$build/tools/assets/wendrix2-assets"
"$tool" check "$build/game"

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
"$tool" default-settings "$scratch/wdcnf.gxf"
test "$(wc -c < "$scratch/wdcnf.gxf")" -eq 70
printf 'mine' > "$scratch/wdcnf.gxf"
"$tool" default-settings "$scratch/wdcnf.gxf"
test "$(cat "$scratch/wdcnf.gxf")" = "mine"
echo "content check passed"
