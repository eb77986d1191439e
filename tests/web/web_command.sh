#!/usr/bin/env bash
# tools/web refuses a port it cannot serve on, with a sentence and exit code 2, before it
# builds anything: out of range, 0, not a number.
set -euo pipefail
cd "$(dirname "$0")/../.."
for arguments in "--port=99999" "--port 0" "--port=65536" "--port abc" "--port=80x" "--port"; do
  status=0
  # shellcheck disable=SC2086  # each case is several words
  said=$(bash tools/web $arguments 2>&1 >/dev/null) || status=$?
  [ "$status" -eq 2 ] || { echo "tools/web $arguments: exit $status, not 2 ($said)"; exit 1; }
  grep -q 'port' <<<"$said" || { echo "tools/web $arguments said: $said"; exit 1; }
done
echo "tools/web: 6 ports refused with a sentence"
