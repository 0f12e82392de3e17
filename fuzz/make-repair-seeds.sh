#!/usr/bin/env bash
# Writes the small seed corpus of the repair fuzz target into fuzz/corpus/repair/: native tables made
# by the engine (a short trend table over several pages, a keyed table of mixed types, a table without
# a key whose memos fill overflow pages). The fuzz target writes them (ORV_FUZZ_WRITE_SEEDS). Run it
# again after changing them; fault inputs are added by hand.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORV_FUZZ=ON >/dev/null
fi
cmake --build "$build" --target fuzz_repair -j "${JOBS:-2}"
ORV_FUZZ_WRITE_SEEDS="$root/fuzz/corpus/repair" "$build/bin/fuzz_repair"
