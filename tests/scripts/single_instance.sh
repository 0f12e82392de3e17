#!/usr/bin/env bash
# The office program runs once per user: a second start ends by itself with exit code 0 and shows
# nothing, while the first goes on (the first is the demo runner, which saves a screenshot and stops,
# as `make run` has it do without a display). A second start that did not see the first would wait
# for its user until its timeout.
set -euo pipefail
. "$(dirname "$0")/lib/program.sh"

ORV_SCREENSHOT="$work/first.png" ORV_SCREENSHOT_DELAY_MS=10000 timeout 60 "$bin/ORV_Office_shot" &
first=$!
for _ in $(seq 50); do
  [ -e "$work/runtime/Orvalis - Office Version.lock" ] && break
  sleep 0.1
done
[ -e "$work/runtime/Orvalis - Office Version.lock" ] || { echo "FAIL: the first instance took no lock"; exit 1; }

set +e
timeout 8 "$bin/ORV_Office"
second=$?
set -e
[ "$second" -ne 124 ] || { echo "FAIL: the second start did not end by itself"; exit 1; }
[ "$second" -eq 0 ] || { echo "FAIL: second start exited with $second"; exit 1; }
kill -0 "$first" 2>/dev/null || { echo "FAIL: the first instance did not keep running"; exit 1; }

set +e
wait "$first"
code=$?
set -e
[ "$code" -ne 124 ] || { echo "FAIL: the first instance did not stop after its screenshot"; exit 1; }
head -c 8 "$work/first.png" | od -An -c | grep -q 'P   N   G' || { echo "FAIL: no screenshot"; exit 1; }
echo "single instance: ok"
