#!/usr/bin/env bash
# How the start fails: an engine configuration without the program database's alias shows the
# error and ends with exit code 1; a program database table that cannot be opened is shown in an
# error box and the program goes on to its main window. Never a hang. The demo runner closes the
# boxes it finds (its screenshot shows them) and ends the program.
set -euo pipefail
. "$(dirname "$0")/lib/program.sh"

start() {  # runs the program; its exit code in $code
  set +e
  ORV_SCREENSHOT="$work/shot.png" ORV_SCREENSHOT_DELAY_MS=1500 timeout 60 "$bin/ORV_Office_shot" 2> "$work/err"
  code=$?
  set -e
  [ "$code" -ne 124 ] || { echo "FAIL: $1: the program did not end"; exit 1; }
}

cat > "$work/engine.cfg" <<CFG
[ORV Office Vessel]
PATH=$work/db/Vessels/
CFG
start "unknown alias"
[ "$code" -eq 1 ] || { echo "FAIL: unknown alias: exit code $code, expected 1"; cat "$work/err"; exit 1; }

write_engine_config
printf 'this is not a table' > "$work/db/ORVOfficeConfigTab_Units.DB"
rm -f "$work/shot.png"
start "damaged table"
[ "$code" -eq 0 ] || { echo "FAIL: damaged table: exit code $code, expected the program to go on"; cat "$work/err"; exit 1; }
[ -f "$work/shot.png" ] || { echo "FAIL: damaged table: the program did not reach its window"; exit 1; }
echo "startup failure: ok"
