#!/usr/bin/env bash
# The README's quick start as a newcomer runs it: a fresh clone, the start command
# (answered with "uci" and "quit"), then the test command in the same clone. Every
# suite must run as many tests as in the reference log of the test command run alone.
# Usage: tests/newcomer.sh REFERENCE-LOG
set -euo pipefail
reference=$(realpath "$1")
root=$(cd "$(dirname "$0")/.." && pwd)
clone=$(mktemp -d)
trap 'rm -rf "$clone"' EXIT
git clone -q "$root" "$clone"
cd "$clone"

printf 'uci\nquit\n' | bash tools/start >start.out
grep -q $'^uciok\r$' start.out || { echo "the start command did not answer uci"; exit 1; }

FUZZ_SECONDS=${FUZZ_SECONDS:-5} bash tools/test >test.log 2>&1 || { cat test.log; exit 1; }

# "build/NAME N" for every suite: the tests ctest ran in it.
counts() { awk '/^== /{suite=substr($0, 4)} /tests failed out of/{print suite ": " $NF}' "$1"; }
echo "tests run by each suite, test command alone | after the start command:"
paste <(counts "$reference") <(counts test.log)
if [ -z "$(counts test.log)" ] || ! diff <(counts "$reference") <(counts test.log) >/dev/null; then
  echo "the quick start ran a different set of tests"
  exit 1
fi
echo "quick start: the same tests in every suite"
