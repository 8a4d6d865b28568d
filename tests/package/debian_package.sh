#!/bin/sh
# The Debian package as built by "cpack -G DEB": its name carries the
# project's version, its dependencies come from shlibdeps plus the soundfont,
# lintian finds no error, the menu entries and AppStream metadata validate,
# every man page renders and every launcher has one, the icons have their
# sizes and the launchers pass shellcheck.
# Usage: sh debian_package.sh BUILD_DIR SOURCE_DIR
set -eu

build=$(cd "$1" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/wendrix2-deb-XXXXXX")
trap 'rm -rf "$work"' EXIT
passed=0

fail() {
    echo "debian_package.sh: FAIL: $*" >&2
    exit 1
}
pass() {
    echo "debian_package.sh: $1"
    passed=$((passed + 1))
}
for tool in cpack dpkg-deb lintian desktop-file-validate appstreamcli man shellcheck identify python3; do
    command -v "$tool" >/dev/null 2>&1 || fail "$tool is missing; scripts/install-deps installs it"
done

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 || fail "cpack: $(tail -5 "$work/cpack.log")"
deb=$work/out/wendrix2_${version}_amd64.deb
[ -f "$deb" ] || fail "no $(basename "$deb") was made: $(ls "$work/out")"
depends=$(dpkg-deb -f "$deb" Depends)
for needed in "timgm6mb-soundfont | fluid-soundfont-gm" "fonts-ipafont-gothic | fonts-noto-cjk" libsdl2-2.0-0 \
    libfluidsynth3 libgtk-3-0; do
    case $depends in *"$needed"*) ;; *) fail "Depends lacks $needed: $depends" ;; esac
done
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "the package's version is not $version"
pass "$(basename "$deb"): Depends: $depends"

lintian --fail-on error --no-tag-display-limit "$deb" >"$work/lintian.log" 2>&1 ||
    fail "lintian: $(cat "$work/lintian.log")"
pass "lintian: no errors ($(grep -c '^[WI]:' "$work/lintian.log" || true) warnings and notes)"

root=$work/root
dpkg-deb -x "$deb" "$root"
for entry in "$root"/usr/share/applications/*.desktop; do
    desktop-file-validate "$entry" || fail "desktop-file-validate: $(basename "$entry")"
done
appstreamcli validate --no-net "$root"/usr/share/metainfo/*.metainfo.xml >"$work/appstream.log" 2>&1 ||
    fail "appstreamcli: $(cat "$work/appstream.log")"
for entry in Wendrix2:wendrix2:ActionGame Setup:wendrix2-setup:Settings Sonvale:sonvale:Settings; do
    file=$root/usr/share/applications/org.wendrix2.${entry%%:*}.desktop
    class=${entry#*:}
    class=${class%%:*}
    grep -qx "StartupWMClass=$class" "$file" || fail "$(basename "$file") lacks StartupWMClass=$class"
    grep -q "^Categories=Game;.*${entry##*:};" "$file" || fail "$(basename "$file") is not filed under ${entry##*:}"
done
# Nothing made up: a home page and screenshots the build was not told of are left out.
if [ -z "$(sed -n 's/^WENDRIX2_HOMEPAGE:STRING=//p' "$build/CMakeCache.txt")" ]; then
    [ -z "$(dpkg-deb -f "$deb" Homepage)" ] || fail "the package names a home page it was not given"
    ! grep -q '<url\|<screenshot' "$root"/usr/share/metainfo/*.metainfo.xml || fail "the metadata names links it was not given"
fi
# The maintainer the build was told of, else the project at an address that says there is none.
maintainer=$(dpkg-deb -f "$deb" Maintainer)
given=$(sed -n 's/^WENDRIX2_MAINTAINER:STRING=//p' "$build/CMakeCache.txt")
case $maintainer in
    *example*) fail "the package's maintainer is a placeholder: $maintainer" ;;
    "${given:-?}" | *"<${DEBEMAIL:-?}>" | "The Wendrix2 developers <developers@wendrix2.invalid>") ;;
    *) fail "the package's maintainer is neither the one given nor the project: $maintainer" ;;
esac
zcat "$root/usr/share/doc/wendrix2/changelog.gz" | grep -q "^ -- $maintainer  " ||
    fail "the changelog's last line does not name the maintainer $maintainer"
pass "menu entries and AppStream metadata validate; window classes and categories set; no placeholder address"

for launcher in "$root"/usr/games/*; do
    name=$(basename "$launcher")
    page=$root/usr/share/man/man6/$name.6.gz
    [ -f "$page" ] || fail "$name has no man page"
    [ -x "$root/usr/libexec/wendrix2/$name" ] || fail "$name has no program behind its launcher"
    shellcheck -s sh "$launcher" || fail "shellcheck: $name"
    MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -l "$page" >"$work/$name.txt" 2>"$work/$name.man.err" ||
        fail "man -l $name: $(cat "$work/$name.man.err")"
    [ ! -s "$work/$name.man.err" ] || fail "man -l $name warns: $(cat "$work/$name.man.err")"
    grep -q "^NAME" "$work/$name.txt" && grep -q "^SYNOPSIS" "$work/$name.txt" || fail "man -l $name: no NAME and SYNOPSIS"
    # Reproducible: the page's date is the release's, from CHANGELOG.md.
    released=$(sed -n "s/^## $version - //p" "$2/CHANGELOG.md")
    zcat "$page" | grep -q "^\.TH \"$name\" \"6\" \"$released\"" || fail "man $name is not dated $released"
done
pass "every launcher has its program, passes shellcheck and has a man page that renders: $(cd "$root/usr/games" && echo *)"

for size in 16 22 24 32 48 64 128 256; do
    icon=$root/usr/share/icons/hicolor/${size}x${size}/apps/wendrix2.png
    [ "$(identify -format '%wx%h' "$icon")" = "${size}x${size}" ] || fail "the ${size}x${size} icon has another size"
done
[ -s "$root/usr/share/icons/hicolor/scalable/apps/wendrix2.svg" ] || fail "no scalable icon"
# The committed icons are what the picture tools draw.
python3 "$2/tools/pictures/make_icon.py" "$work/icons" >/dev/null
for drawn in "$work"/icons/*; do
    cmp -s "$drawn" "$2/packaging/icons/$(basename "$drawn")" ||
        fail "packaging/icons/$(basename "$drawn") differs from what tools/pictures/make_icon.py draws"
done
pass "icons: 16 to 256 and scalable, as tools/pictures/make_icon.py draws them"

echo "debian_package.sh: $passed passed, 0 failed"
