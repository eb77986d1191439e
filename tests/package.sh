#!/usr/bin/env bash
# The release files as a user meets them: tools/package makes them; the Debian packages
# must pass lintian; the amd64 one must install with dpkg, play a session as
# /usr/games/morvane and as /usr/games/morvane-lf (the same bytes with LF alone at the end
# of each reply), show its manual pages, and go away again; the ARM ones must hold the same
# files, built for their architecture, and both their engines must play the same session
# under qemu. So must the Windows zip's morvane.exe under wine, the web zip's morvane.js
# (executable) under Node.js, and the npm package: its commands "morvane" and "morvane-lf",
# and its module in an app that npm init made, running the guide's examples
# (doc/javascript.md). The release files must be reproducible: tools/package run again in
# a clone in another folder gives the same bytes. Every temporary folder, the web server and
# the package the test installed go on every exit. A Morvane package that was installed
# before stays as it was: the amd64 package's files are then checked unpacked in a folder,
# without dpkg -i and dpkg -r.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/lib.sh
httpd=
on_exit '[ -n "$httpd" ] && kill "$httpd"'
on_exit '[ -n "${WINEPREFIX:-}" ] && wineserver -k 2>/dev/null'

start=$(date +%s)
bash tools/package
echo "tools/package: $(($(date +%s) - start)) s"
version=$(project_version)

# Reproducible: tools/package again, in a clone in another folder, while the files are
# checked below; compared at the end. CI starts it earlier and names its folder in
# MORVANE_PACKAGE_AGAIN (tools/lib.sh: package_again).
again=${MORVANE_PACKAGE_AGAIN:-}
if [ -z "$again" ] && [ -n "$(git status --porcelain --untracked-files=no)" ]; then
  echo "warning: left out: the second tools/package; the work tree has uncommitted changes, which a clone would not have"
elif [ -z "$again" ]; then
  again=$(scratch)
  package_again "$again"
fi

deb=dist/morvane_${version}_amd64.deb
zip=dist/morvane-$version-windows-x86_64.zip
work=$(scratch)

# lintian on the three Debian packages, in one run (it loads its checks once) beside the
# checks below; its findings at the end.
linted=$(scratch)/lintian.log
debs=(dist/morvane_"${version}"_{amd64,arm64,armhf}.deb)
lintian --fail-on error,warning "${debs[@]}" >"$linted" 2>&1 &
linting=$!

# wine's prefix for the Windows zip's engine, made beside the checks before it.
WINEPREFIX=$(scratch)
export WINEPREFIX WINEDEBUG=-all
wineboot -i >/dev/null 2>&1 &
winebooting=$!

session=$'uci\nisready\nposition startpos moves e2e4\ngo\nquit\n'
printf 'id name Morvane %s\r\nid author Tovalind, Sewenna\r\nuciok\r\nreadyok\r\n' "$version" >"$work/expected"

# The installed package's files, under root: / when this test installs it, else a folder.
installed=$(dpkg-query -W -f='${Status} ${Version}' morvane 2>/dev/null || true)
installed=$(sed -n 's/^install ok installed //p' <<<"$installed")
if [ -z "$installed" ]; then
  echo "== dpkg -i $deb"
  on_exit 'dpkg -r morvane >/dev/null 2>&1'
  dpkg -i "$deb" >/dev/null
  root=
else
  echo "warning: left out: dpkg -i and dpkg -r; morvane $installed is installed here and stays as it is"
  echo "== $deb, unpacked"
  root=$(scratch)
  dpkg-deb -x "$deb" "$root"
fi
native=$work/native
printf '%s' "$session" | "$root/usr/games/morvane" >"$native"
cmp <(head -c "$(stat -c %s "$work/expected")" "$native") "$work/expected"
tail -n 1 "$native" | grep -q $'^bestmove e7e5\r$'
echo "$root/usr/games/morvane: $(wc -l <"$native") reply lines, $(tail -n 1 "$native" | tr -d '\r')"
# morvane-lf: the same replies, each CR before a LF gone.
sed 's/\r$//' "$native" >"$work/native-lf"
printf '%s' "$session" | "$root/usr/games/morvane-lf" >"$work/lf"
cmp "$work/lf" "$work/native-lf"
echo "$root/usr/games/morvane-lf: the same $(wc -l <"$native") lines, ended in LF alone"
for page in morvane morvane-lf morvane-bench; do
  if [ -z "$root" ]; then
    man -P cat "$page"
  else
    (cd "$root/usr/share/man" && man -P cat -l "man6/$page.6.gz")
  fi | grep -q 'speaks the UCI protocol'
done
echo "man morvane, morvane-lf, morvane-bench: render"
if [ -z "$root" ]; then
  dpkg -r morvane >/dev/null
  [ ! -e /usr/games/morvane ] && [ ! -e /usr/games/morvane-lf ]
  echo "dpkg -r morvane: removed"
fi

# The ARM packages: their architecture, the same files as the amd64 one, engines built for
# that architecture, and a session through each packaged engine under qemu, with the ARM
# C and C++ libraries that multiarch installed.
files() { dpkg-deb -c "$1" | awk '{print $NF}' | sort; }
for arch in arm64:aarch64:aarch64 'armhf:arm:ARM,'; do
  IFS=: read -r name qemu machine <<<"$arch"
  package=dist/morvane_${version}_$name.deb
  echo "== $package"
  [ "$(dpkg-deb -f "$package" Architecture)" = "$name" ]
  diff <(files "$deb") <(files "$package")
  dpkg-deb -f "$package" Depends | grep -q 'libstdc++6'
  unpacked=$(scratch)
  dpkg-deb -x "$package" "$unpacked"
  for engine in morvane:native morvane-lf:native-lf; do
    file -b "$unpacked/usr/games/${engine%%:*}" | grep -q "$machine.*dynamically linked"
    printf '%s' "$session" | "qemu-$qemu" -L / "$unpacked/usr/games/${engine%%:*}" >"$unpacked/out"
    cmp "$unpacked/out" "$work/${engine#*:}"
  done
  echo "$package: Depends: $(dpkg-deb -f "$package" Depends); morvane and morvane-lf under qemu-$qemu: the same $(wc -l <"$native") lines"
done

echo "== $zip under wine"
unpacked=$(scratch)
unzip -q "$zip" -d "$unpacked"
wait "$winebooting"
printf '%s' "$session" | wine "$unpacked/morvane-$version-windows-x86_64/morvane.exe" >"$unpacked/out"
cmp "$unpacked/out" "$native"
echo "morvane.exe from the zip: the same $(wc -l <"$native") lines, byte for byte"

web=dist/morvane-$version-web.zip
echo "== $web under Node.js"
unpacked=$(scratch)
unzip -q "$web" -d "$unpacked"
site=$unpacked/morvane-$version-web
[ -x "$site/morvane.js" ]
printf '%s' "$session" | "$site/morvane.js" >"$unpacked/out"
cmp "$unpacked/out" "$native"
echo "morvane.js from the web zip, run as a program: the same $(wc -l <"$native") lines, byte for byte"
# The unpacked folder is the site: any static server serves the page and all it loads, with
# the README's command. The server takes a free port and says which; its first answer is
# the sign that it is ready.
log=$unpacked/httpd.log
(cd "$site" && exec python3 -u -m http.server 0 --bind 127.0.0.1) >"$log" 2>&1 &
httpd=$!
port=
for _ in $(seq 100); do
  port=$(sed -n 's/^Serving HTTP on .* port \([0-9]*\).*/\1/p' "$log")
  [ -n "$port" ] && curl -sf -o /dev/null "http://127.0.0.1:$port/" && break
  sleep 0.1
done
# Every file of the page's source folder but its npm metadata, and what it loads besides.
for file in $(cd web && git ls-files -- ':!package*.json') morvane.worker.js morvane.client.mjs vendor/chess.js/chess.js \
  vendor/cm-chessboard/src/Chessboard.js vendor/cm-chessboard/assets/pieces/standard.svg; do
  curl -sf -o /dev/null "http://127.0.0.1:$port/$file" || { echo "not served: $file"; exit 1; }
done
kill "$httpd"
httpd=
echo "the web zip's folder, served by python3 -m http.server: the page and all it loads"

tgz=dist/morvane-$version.tgz
echo "== npm install -g $tgz"
prefix=$(scratch)
npm install --global --prefix "$prefix" --no-audit --no-fund --loglevel=error "./$tgz" >/dev/null
manifest=$prefix/lib/node_modules/morvane/package.json
node -e 'const p = require(process.argv[1]);
  if (p.name !== "morvane" || p.license !== "MIT" || p.bin.morvane !== "morvane.js" ||
      p.bin["morvane-lf"] !== "morvane-lf.js" || p.engines.node !== ">=18" || p.type !== "commonjs" ||
      p.types !== "morvane.d.ts" || p.exports["."].browser.default !== "./morvane.browser.mjs") {
    console.error(p); process.exit(1);
  }' "$manifest"
printf '%s' "$session" | "$prefix/bin/morvane" >"$prefix/out"
cmp "$prefix/out" "$native"
printf '%s' "$session" | "$prefix/bin/morvane-lf" >"$prefix/out"
cmp "$prefix/out" <(tr -d '\r' <"$native")
echo "the npm package's commands morvane and morvane-lf: the same $(wc -l <"$native") lines, byte for byte"

echo "== npm install $tgz, as a module"
program=$(scratch)
(cd "$program" && npm init -y >/dev/null && npm install --no-audit --no-fund --loglevel=error "$OLDPWD/$tgz" >/dev/null)
# The Node.js examples of the README and the guide, as they stand there.
node --input-type=module -e '
  import fs from "node:fs";
  import { examples } from "./tests/clients/support/examples.mjs";
  for (const { file, code } of [...examples("README.md"), ...examples("doc/javascript.md")]) {
    if (/^[\w-]+\.[cm]js$/.test(file)) fs.writeFileSync(`${process.argv[1]}/${file}`, code);
  }' "$program"
for example in best-move.mjs example.mjs example.cjs; do
  printed=$(cd "$program" && node "$example")
  grep -q 'e7e5' <<<"$printed" || { echo "$example printed: $printed"; exit 1; }
done
echo "the npm package as a module: the examples of the README and the guide (best-move.mjs, example.mjs, example.cjs) print the move"

echo "== lintian"
wait "$linting" || { cat "$linted"; exit 1; }
echo "lintian ${debs[*]#dist/}: no error, no warning"

if [ -n "$again" ]; then
  echo "== reproducible: tools/package again, in a clone in another folder"
  while [ ! -e "$again/status" ]; do sleep 1; done
  [ "$(cat "$again/status")" = 0 ] || { cat "$again/package.log"; exit 1; }
  diff <(cd dist && sha256sum ./*) <(cd "$again/morvane/dist" && sha256sum ./*)
  echo "the same bytes in all $(find dist -type f | wc -l) release files"
fi
