#!/bin/sh
# Installs a build into a temporary DESTDIR under a prefix with a blank in it, and checks that
# it installed like a desktop program: the executable, a valid desktop entry named after the
# identifier whose Exec names the installed executable, and the icons.
# Usage: install_test.sh BUILD_FOLDER IDENTIFIER
set -eu
build=$1
id=$2
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
prefix="/opt/Vantrelle Desktop"

DESTDIR="$root" cmake --install "$build" --prefix "$prefix" >"$root/install.log"
here="$root$prefix"

fail() { echo "install test: $*" >&2; exit 1; }

[ -x "$here/bin/pommeray" ] || fail "no executable at $here/bin/pommeray"

entry="$here/share/applications/$id.desktop"
[ -f "$entry" ] || fail "no desktop entry at $entry"
for line in '[Desktop Entry]' 'Type=Application' 'Name=Vantrelle' "Icon=$id" 'Categories=Office;' \
            'Exec="/opt/Vantrelle Desktop/bin/pommeray"'; do
  grep -qxF "$line" "$entry" || fail "the desktop entry has no line $line:
$(cat "$entry")"
done
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$entry" || fail "desktop-file-validate refused $entry"
else
  echo "install test: desktop-file-validate is not installed; the entry was not validated"
fi

# A PNG of the size its folder names: the signature, then width and height in IHDR.
for size in 16 32 64 128 256; do
  icon="$here/share/icons/hicolor/${size}x${size}/apps/$id.png"
  [ -f "$icon" ] || fail "no icon at $icon"
  header=$(od -An -tx1 -N24 "$icon" | tr -d ' \n')
  hex=$(printf '%08x' "$size")
  [ "$header" = "89504e470d0a1a0a0000000d49484452$hex$hex" ] || fail "$icon is not a ${size}x${size} PNG"
done
echo "install test: installed under $prefix"
