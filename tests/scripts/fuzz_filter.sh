#!/usr/bin/env bash
# The filter parser's fuzz target (compiled filters run by SQLite and by matches()), run briefly (lib/fuzz.sh).
set -euo pipefail
. "$(dirname "$0")/lib/fuzz.sh"
fuzz_briefly filter 10
