#!/usr/bin/env bash
# The help file reader's fuzz target (internal files, topics, sitemaps, search), run briefly (lib/fuzz.sh).
set -euo pipefail
. "$(dirname "$0")/lib/fuzz.sh"
fuzz_briefly help 10
