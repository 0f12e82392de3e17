#!/usr/bin/env bash
# The zip adapter's fuzz target (spanned-zip joiner, libzip reading, listing, extraction), run briefly (lib/fuzz.sh).
set -euo pipefail
. "$(dirname "$0")/lib/fuzz.sh"
fuzz_briefly zip 10
