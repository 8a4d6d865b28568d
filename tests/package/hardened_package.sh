#!/bin/sh
# The package as scripts/build-package makes it: built without the tests
# (WENDRIX2_TESTS=OFF), with Debian's hardening flags, so that lintian finds
# no hardening tag (not even at the info level), no error and no warning, and
# no program keeps the compilers' .comment notes.
# Usage: sh hardened_package.sh BUILD_DIR SOURCE_DIR
set -eu

build=$(cd "$1" && pwd)
out="$build/hardened-package"
work=$(mktemp -d "${TMPDIR:-/tmp}/wendrix2-hardened-XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
    echo "hardened_package.sh: FAIL: $*" >&2
    exit 1
}
for tool in lintian readelf dpkg-deb; do
    command -v "$tool" >/dev/null 2>&1 || fail "$tool is missing; scripts/install-deps installs it"
done

deb=$(WENDRIX2_PACKAGE_BUILD=$out WENDRIX2_JOBS=${WENDRIX2_JOBS:-2} "$2/scripts/build-package" 2>"$work/build.log") ||
    fail "scripts/build-package: $(tail -n 20 "$work/build.log")"
[ -f "$deb" ] || fail "scripts/build-package made no $deb"
[ -z "$(find "$out" -maxdepth 1 -name '*_test' -type f)" ] || fail "the package build built tests"
grep -q '^WENDRIX2_TESTS:BOOL=OFF$' "$out/CMakeCache.txt" || fail "the package build has its tests on"

lintian --tag-display-limit 0 --display-info "$deb" >"$work/lintian.log" 2>&1 || fail "lintian: $(cat "$work/lintian.log")"
! grep -q 'hardening-' "$work/lintian.log" || fail "lintian: $(grep 'hardening-' "$work/lintian.log")"
! grep -q '^[EW]:' "$work/lintian.log" || fail "lintian: $(grep '^[EW]:' "$work/lintian.log")"

dpkg-deb -x "$deb" "$work/root"
for program in "$work"/root/usr/libexec/wendrix2/*; do
    name=$(basename "$program")
    ! readelf -S --wide "$program" | grep -q '\.comment' || fail "$name keeps its .comment section"
    readelf -d "$program" | grep -q 'FLAGS.*NOW' || fail "$name is not bound at once (-z now)"
    readelf -l --wide "$program" | grep -q GNU_RELRO || fail "$name has no RELRO"
done
echo "hardened_package.sh: $(basename "$deb"): no hardening tag, no .comment, full RELRO in $(cd "$work/root/usr/libexec/wendrix2" && echo *)"
