#!/usr/bin/env bash
# The Paradox reader's fuzz target, run briefly (lib/fuzz.sh).
set -euo pipefail
. "$(dirname "$0")/lib/fuzz.sh"
fuzz_briefly paradox 15
