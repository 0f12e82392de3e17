#!/usr/bin/env bash
# A start whose program database cannot be reached (its alias names a path that cannot be created)
# shows the error and ends with exit code 1, never hangs. The demo runner closes the error box
# (its screenshot shows it).
set -euo pipefail
bin=${ORV_BIN_DIR:?}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/runtime" "$work/temp"
chmod 700 "$work/runtime"
touch "$work/not-a-folder"
cat > "$work/engine.cfg" <<CFG
[ORV Office Program]
PATH=$work/not-a-folder/db/
[ORV Office Vessel]
PATH=$work/not-a-folder/db/Vessels/
CFG
export QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work/runtime" TEMP="$work/temp" ORV_ENGINE_CONFIG="$work/engine.cfg"
set +e
ORV_SCREENSHOT="$work/shot.png" ORV_SCREENSHOT_DELAY_MS=1500 timeout 60 "$bin/ORV_Office_shot" 2> "$work/err"
code=$?
set -e
[ "$code" -ne 124 ] || { echo "FAIL: the failed start did not end"; exit 1; }
[ "$code" -eq 1 ] || { echo "FAIL: exit code $code, expected 1"; cat "$work/err"; exit 1; }
[ -f "$work/shot.png" ] || { echo "FAIL: the error box was not shown"; exit 1; }
echo "startup failure: ok"
