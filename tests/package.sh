#!/usr/bin/env bash
# The release files as a user meets them: tools/package makes them; the Debian package
# must pass lintian, install with dpkg, play a session as /usr/games/morvane and show its
# manual page, and go away again; the Windows zip's morvane.exe must play the same
# session, byte for byte, under wine.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/package
version=$(sed -n 's/^project(morvane VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
deb=dist/morvane_${version}_amd64.deb
zip=dist/morvane-$version-windows-x86_64.zip

echo "== lintian"
lintian --fail-on error,warning "$deb"

session=$'uci\nisready\nposition startpos moves e2e4\ngo\nquit\n'
expected=$(mktemp)
printf 'id name Morvane %s\r\nid author Tovalind, Sewenna\r\nuciok\r\nreadyok\r\n' "$version" >"$expected"

echo "== dpkg -i $deb"
dpkg -i "$deb" >/dev/null
trap 'dpkg -r morvane >/dev/null 2>&1 || true' EXIT
native=$(mktemp)
printf '%s' "$session" | /usr/games/morvane >"$native"
cmp <(head -c "$(stat -c %s "$expected")" "$native") "$expected"
tail -n 1 "$native" | grep -q $'^bestmove e7e5\r$'
echo "/usr/games/morvane: $(wc -l <"$native") reply lines, $(tail -n 1 "$native" | tr -d '\r')"
man -P cat morvane | grep -q 'speaks the UCI protocol'
echo "man morvane: renders"
dpkg -r morvane >/dev/null
[ ! -e /usr/games/morvane ]
echo "dpkg -r morvane: removed"

echo "== $zip under wine"
unpacked=$(mktemp -d)
unzip -q "$zip" -d "$unpacked"
WINEPREFIX=$(mktemp -d)
export WINEPREFIX WINEDEBUG=-all
wineboot -i >/dev/null 2>&1
printf '%s' "$session" | wine "$unpacked/morvane-$version-windows-x86_64/morvane.exe" >"$unpacked/out"
wineserver -k || true
cmp "$unpacked/out" "$native"
echo "morvane.exe from the zip: the same $(wc -l <"$native") lines, byte for byte"
rm -rf "$unpacked" "$WINEPREFIX"
