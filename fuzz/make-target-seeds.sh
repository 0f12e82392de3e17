#!/usr/bin/env bash
# Writes the small seed corpus of a fuzz target whose seeds the target makes itself
# (ORV_FUZZ_WRITE_SEEDS) into fuzz/corpus/TARGET/, so that they always fit it:
#   package  vessel data packages whose Paradox tables our own writer makes (increments that append
#            and overlap, the same for the other kind of import, a full table, a package with
#            nothing new)
#   repair   native tables made by the engine (a short trend table over several pages, a keyed table
#            of mixed types, a table without a key whose memos fill overflow pages)
# Run it again after changing them; fault inputs are added by hand.
set -euo pipefail
target=${1:?usage: make-target-seeds.sh package|repair}
root=$(cd "$(dirname "$0")/.." && pwd)
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DORV_FUZZ=ON >/dev/null
fi
cmake --build "$build" --target "fuzz_$target" -j "${JOBS:-2}"
ORV_FUZZ_WRITE_SEEDS="$root/fuzz/corpus/$target" "$build/bin/fuzz_$target"
