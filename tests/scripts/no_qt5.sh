#!/usr/bin/env bash
# The program must load Qt 6 only: a chart library built for Qt 5 would load Qt 5 beside it and abort.
set -euo pipefail
bin=${ORV_BIN_DIR:?}
for exe in ORV_Office orvalis; do
  libs=$(ldd "$bin/$exe")
  if grep -qi 'libQt5' <<<"$libs"; then
    echo "FAIL: $exe loads Qt 5:"; grep -i 'libQt5' <<<"$libs"; exit 1
  fi
done
# Read the listing first: with pipefail, `ldd | grep -q` fails when grep stops reading early.
office=$(ldd "$bin/ORV_Office")
grep -q 'libQCustomPlotQt6' <<<"$office" || { echo "FAIL: ORV_Office does not load the Qt 6 chart library"; exit 1; }
echo "Qt 6 only"
