#!/usr/bin/env bash
# Writes the small seed corpus of the package fuzz target into fuzz/corpus/package/: vessel data
# packages whose Paradox tables our own writer makes (increments that append and overlap, the same for the other kind of import, a full
# table, a package with nothing new). The fuzz target writes them (ORV_FUZZ_WRITE_SEEDS), so they
# always fit its vessel. Run it again after changing them; fault inputs are added by hand.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORV_FUZZ=ON >/dev/null
fi
cmake --build "$build" --target fuzz_package -j "${JOBS:-2}"
ORV_FUZZ_WRITE_SEEDS="$root/fuzz/corpus/package" "$build/bin/fuzz_package"
