#!/usr/bin/env bash
# The filter parser's fuzz target (compiled filters run by SQLite and by matches()),
# built with clang and run for 20 seconds from a fixed seed, so that every test run walks the same
# inputs first (skipped without clang). `FUZZ_TARGET=filter scripts/run-fuzz` explores freely.
set -euo pipefail
. "$(dirname "$0")/lib/skip.sh"
root=${ORV_SOURCE_DIR:-$(cd "$(dirname "$0")/../.." && pwd)}
if ! command -v clang++ >/dev/null 2>&1; then
  skip "clang++ is not installed; the fuzz target needs clang's libFuzzer"
fi
FUZZ_TARGET=filter FUZZ_SECONDS=20 FUZZ_SEED=${FUZZ_SEED:-1} exec "$root/scripts/run-fuzz"
