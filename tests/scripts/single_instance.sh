#!/usr/bin/env bash
# The office program runs once per user: a second start ends by itself with exit code 0 and shows
# nothing, while the first goes on (the first is the demo runner, which saves a screenshot and stops,
# as `make run` has it do without a display). A second start that did not see the first would wait
# for its user until its timeout. The second start's standard error names the running process, and
# `make run`'s runner says that another instance runs instead of only that no screenshot was taken.
set -euo pipefail
. "$(dirname "$0")/lib/program.sh"

ORV_SCREENSHOT="$work/first.png" ORV_SCREENSHOT_DELAY_MS=20000 timeout 60 "$bin/ORV_Office_shot" &
first=$!
for _ in $(seq 50); do
  [ -e "$work/runtime/Orvalis - Office Version.lock" ] && break
  sleep 0.1
done
[ -e "$work/runtime/Orvalis - Office Version.lock" ] || { echo "FAIL: the first instance took no lock"; exit 1; }

# The process that holds the lock: the demo runner that `timeout` started.
holder=$(head -n 1 "$work/runtime/Orvalis - Office Version.lock")
[ "$(ps -o ppid= -p "$holder" | tr -d ' ')" = "$first" ] || { echo "FAIL: the lock names process $holder"; exit 1; }

set +e
timeout 8 "$bin/ORV_Office" 2>"$work/second.err"
second=$?
set -e
[ "$second" -ne 124 ] || { echo "FAIL: the second start did not end by itself"; exit 1; }
[ "$second" -eq 0 ] || { echo "FAIL: second start exited with $second"; exit 1; }
grep -qF "Orvalis - Office Version is already running (process $holder)" "$work/second.err" \
  || { echo "FAIL: the second start's log does not name the running process:"; cat "$work/second.err"; exit 1; }

# `make run` without a display, while the program runs: the runner names the running process.
if command -v xvfb-run >/dev/null; then
  mkdir -p "$work/build"
  ln -s "$bin" "$work/build/bin"
  set +e
  (unset DISPLAY WAYLAND_DISPLAY; "${ORV_SOURCE_DIR:?}/scripts/run-demo" "$work/build" "$work") \
    >"$work/run.out" 2>"$work/run.err"
  run=$?
  set -e
  [ "$run" -ne 0 ] || { echo "FAIL: the demo runner took a screenshot beside the running program"; exit 1; }
  grep -qF "another instance of the program is running (process $holder)" "$work/run.err" \
    || { echo "FAIL: the demo runner does not say that another instance runs:"; cat "$work/run.err"; exit 1; }
elif [ -n "${CI:-}" ]; then
  echo "FAIL (CI is set): xvfb-run is missing"; exit 1
fi
kill -0 "$first" 2>/dev/null || { echo "FAIL: the first instance did not keep running"; exit 1; }

set +e
wait "$first"
code=$?
set -e
[ "$code" -ne 124 ] || { echo "FAIL: the first instance did not stop after its screenshot"; exit 1; }
head -c 8 "$work/first.png" | od -An -c | grep -q 'P   N   G' || { echo "FAIL: no screenshot"; exit 1; }
echo "single instance: ok"
