#!/usr/bin/env bash
# The table utility's fuzz target (verify and rebuild of damaged native tables), run briefly (lib/fuzz.sh).
set -euo pipefail
. "$(dirname "$0")/lib/fuzz.sh"
fuzz_briefly repair 15
