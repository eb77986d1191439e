# shellcheck shell=bash
# Shell helpers shared by the project's scripts (sourced, not run):
#   scratch          makes a temporary folder and prints its name; it goes when the script
#                    exits, however it exits, with every other one
#   on_exit COMMAND  runs COMMAND (a string) when the script exits, before the folders go
#   project_version  the version, from the project() line of CMakeLists.txt
#   emscripten_env   runs Debian's Emscripten with Debian's Python, and lets it find
#                    Debian's acorn under any Node.js
#   package_again FOLDER
#                    makes the release files a second time, for the reproducibility check:
#                    clones this repository into FOLDER/morvane and runs its tools/package
#                    there in the background, at the lowest priority, so that it takes
#                    only the time that other work leaves idle; its output goes to
#                    FOLDER/package.log and, when it ends, its exit status to FOLDER/status
# The sourcing script is expected to run with set -euo pipefail.

# Every temporary folder lives in one, made now, so that a folder made in a command
# substitution's subshell goes too.
_scratch_root=$(mktemp -d)
_on_exit=()
_leave() {
  local command
  for command in "${_on_exit[@]+"${_on_exit[@]}"}"; do eval "$command" || true; done
  rm -rf "$_scratch_root"
}
trap _leave EXIT

on_exit() { _on_exit+=("$1"); }

scratch() { mktemp -d -p "$_scratch_root"; }

project_version() {
  sed -n 's/^project(morvane VERSION \([0-9.]*\).*/\1/p' "$(dirname "${BASH_SOURCE[0]}")/../CMakeLists.txt"
}

# Debian's Emscripten runs its JavaScript tools with whichever Node.js is first on the path;
# Debian's modules (acorn) are where that Node.js may not look. Its commands (em++, emar...)
# are Python programs, started with whichever python3 is first on the path unless
# EMSDK_PYTHON names one: Debian's own, which the package is made for, also starts at once,
# where a version manager's python3 (pyenv's) costs a third of a second a command.
emscripten_env() {
  export NODE_PATH=/usr/share/nodejs${NODE_PATH:+:$NODE_PATH}
  if [ -x /usr/bin/python3 ]; then export EMSDK_PYTHON=${EMSDK_PYTHON:-/usr/bin/python3}; fi
}

package_again() {
  local folder=$1 root
  root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
  git clone -q "$root" "$folder/morvane"
  # In a session of its own, so that all of it stops when the calling script exits early.
  # Where Linux groups the processes of a session for scheduling (autogroup), the lowest
  # priority is the whole group's too.
  # shellcheck disable=SC2016  # the inner shell expands these
  setsid bash -c 'echo 19 >/proc/self/autogroup 2>/dev/null
                  nice -n 19 bash "$1/morvane/tools/package" >"$1/package.log" 2>&1
                  echo $? >"$1/status.new" && mv "$1/status.new" "$1/status"' \
    package-again "$folder" </dev/null >/dev/null 2>&1 &
  on_exit "kill -- -$! 2>/dev/null"
}
