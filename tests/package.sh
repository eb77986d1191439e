#!/usr/bin/env bash
# The release files as a user meets them: tools/package makes them; the Debian packages
# must pass lintian; the amd64 one must install with dpkg, play a session as
# /usr/games/morvane and show its manual page, and go away again; the ARM ones must hold
# the same files, built for their architecture, and their engines must play the same
# session under qemu. So must the Windows zip's morvane.exe under wine, the web zip's
# morvane.js under Node.js, and the command "morvane" that the npm package installs, all
# byte for byte.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/package
version=$(sed -n 's/^project(morvane VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
deb=dist/morvane_${version}_amd64.deb
zip=dist/morvane-$version-windows-x86_64.zip

echo "== lintian"
for arch in amd64 arm64 armhf; do
  lintian --fail-on error,warning "dist/morvane_${version}_$arch.deb"
  echo "lintian morvane_${version}_$arch.deb: no error, no warning"
done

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

# The ARM packages: their architecture, the same files as the amd64 one, engines built for
# that architecture, and a session through the packaged engine under qemu, with the ARM
# C and C++ libraries that multiarch installed.
files() { dpkg-deb -c "$1" | awk '{print $NF}' | sort; }
for arch in arm64:aarch64:aarch64 armhf:arm:ARM,; do
  IFS=: read -r name qemu machine <<<"$arch"
  package=dist/morvane_${version}_$name.deb
  echo "== $package"
  [ "$(dpkg-deb -f "$package" Architecture)" = "$name" ]
  diff <(files "$deb") <(files "$package")
  dpkg-deb -f "$package" Depends | grep -q 'libstdc++6'
  unpacked=$(mktemp -d)
  dpkg-deb -x "$package" "$unpacked"
  file -b "$unpacked/usr/games/morvane" | grep -q "$machine.*dynamically linked"
  printf '%s' "$session" | "qemu-$qemu" -L / "$unpacked/usr/games/morvane" >"$unpacked/out"
  cmp "$unpacked/out" "$native"
  echo "$package: Depends: $(dpkg-deb -f "$package" Depends); its engine under qemu-$qemu: the same $(wc -l <"$native") lines"
  rm -rf "$unpacked"
done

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
site=$unpacked/morvane-$version-web
printf '%s' "$session" | node "$site/morvane.js" >"$unpacked/out"
cmp "$unpacked/out" "$native"
echo "morvane.js from the web zip: the same $(wc -l <"$native") lines, byte for byte"
# The unpacked folder is the site: any static server serves the page and all it loads, with
# the README's command. The server takes a free port and says which; its first answer is
# the sign that it is ready.
log=$unpacked/httpd.log
(cd "$site" && exec python3 -u -m http.server 0 --bind 127.0.0.1) >"$log" 2>&1 &
httpd=$!
trap 'kill $httpd 2>/dev/null || true; dpkg -r morvane >/dev/null 2>&1 || true' EXIT
port=
for _ in $(seq 100); do
  port=$(sed -n 's/^Serving HTTP on .* port \([0-9]*\).*/\1/p' "$log")
  [ -n "$port" ] && curl -sf -o /dev/null "http://127.0.0.1:$port/" && break
  sleep 0.1
done
for file in index.html app.js engine.js rules.js style.css sw.js manifest.webmanifest \
  icons/icon-192.png morvane.js vendor/chess.js/chess.js vendor/cm-chessboard/src/Chessboard.js \
  vendor/cm-chessboard/assets/pieces/standard.svg; do
  curl -sf -o /dev/null "http://127.0.0.1:$port/$file" || { echo "not served: $file"; exit 1; }
done
kill $httpd
echo "the web zip's folder, served by python3 -m http.server: the page and all it loads"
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
