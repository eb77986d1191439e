#!/usr/bin/env bash
# The release files as a user meets them: tools/package makes them; the Debian package
# must pass lintian, install with dpkg, play a session as /usr/games/morvane and show its
# manual page, and go away again; the Windows zip's morvane.exe must play the same
# session, byte for byte, under wine; so must the web zip's morvane.js under Node.js, and
# the command "morvane" that the npm package installs.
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

web=dist/morvane-$version-web.zip
echo "== $web under Node.js"
unpacked=$(mktemp -d)
unzip -q "$web" -d "$unpacked"
[ "$(cd "$unpacked/morvane-$version-web" && ls)" = "$(printf 'LICENSE\nREADME.md\nmorvane.js')" ]
printf '%s' "$session" | node "$unpacked/morvane-$version-web/morvane.js" >"$unpacked/out"
cmp "$unpacked/out" "$native"
echo "morvane.js from the web zip: the same $(wc -l <"$native") lines, byte for byte"
rm -rf "$unpacked"

tgz=dist/morvane-$version.tgz
echo "== npm install -g $tgz"
prefix=$(mktemp -d)
npm install --global --prefix "$prefix" --no-audit --no-fund --loglevel=error "./$tgz" >/dev/null
manifest=$prefix/lib/node_modules/morvane/package.json
node -e 'const p = require(process.argv[1]);
  if (p.name !== "morvane" || p.license !== "MIT" || p.bin.morvane !== "morvane.js" ||
      p.engines.node !== ">=18" || "type" in p) { console.error(p); process.exit(1); }' "$manifest"
printf '%s' "$session" | "$prefix/bin/morvane" >"$prefix/out"
cmp "$prefix/out" "$native"
echo "the npm package's morvane command: the same $(wc -l <"$native") lines, byte for byte"
rm -rf "$prefix"
