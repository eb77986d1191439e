#!/usr/bin/env bash
# Runs a fuzz target for FUZZ_SECONDS (60 unless told) from the committed seeds in SEEDS;
# the inputs it finds go to the folder NEW, made afresh, so that the seeds stay as they are.
# A crash, a leak or an input slower than a minute fails it, with the end of libFuzzer's
# report; otherwise it ends with its summary line.
# Usage: run.sh TARGET SEEDS NEW
set -euo pipefail
target=$1 seeds=$2 new=$3
seconds=${FUZZ_SECONDS:-60}
rm -rf "$new"
mkdir -p "$new"
log=$new.log
if ! "$target" -max_total_time="$seconds" -timeout=60 "$new" "$seeds" >"$log" 2>&1; then
  tail -n 40 "$log"
  exit 1
fi
runs=$(sed -n 's/^Done \([0-9]*\) runs in \([0-9]*\) second.*/\1 runs in \2 s/p' "$log")
echo "summary: $runs from $(find "$seeds" -type f | wc -l) seeds, $(find "$new" -type f | wc -l) new inputs"
