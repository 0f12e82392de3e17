#!/usr/bin/env bash
# The saved-report reader's and EMF player's fuzz target, run briefly (lib/fuzz.sh).
set -euo pipefail
. "$(dirname "$0")/lib/fuzz.sh"
fuzz_briefly qrp 10
