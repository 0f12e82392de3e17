#!/usr/bin/env bash
# What the programs load: Qt 6 only (a chart library built for Qt 5 would load Qt 5 beside it and
# abort), the Qt 6 chart library in the office program, and no Qt Widgets in the command-line tool,
# whose core library never links them.
set -euo pipefail
bin=${ORV_BIN_DIR:?}
exes=(orvalis)
[ "${ORV_GUI:-1}" = 0 ] || exes+=(ORV_Office)
for exe in "${exes[@]}"; do
  # Read the listing first: with pipefail, `ldd | grep -q` fails when grep stops reading early.
  libs=$(ldd "$bin/$exe")
  if grep -qi 'libQt5' <<<"$libs"; then
    echo "FAIL: $exe loads Qt 5:"; grep -i 'libQt5' <<<"$libs"; exit 1
  fi
done
cli=$(ldd "$bin/orvalis")
if grep -q 'libQt6Widgets' <<<"$cli"; then echo "FAIL: orvalis loads Qt Widgets"; exit 1; fi
if [ "${ORV_GUI:-1}" != 0 ]; then
  office=$(ldd "$bin/ORV_Office")
  grep -q 'libQCustomPlotQt6' <<<"$office" || { echo "FAIL: ORV_Office does not load the Qt 6 chart library"; exit 1; }
fi
echo "libraries: ok"
