#!/usr/bin/env bash
# The package import's fuzz target (unzip into a vessel folder, merge of the trend tables), run briefly (lib/fuzz.sh).
set -euo pipefail
. "$(dirname "$0")/lib/fuzz.sh"
fuzz_briefly package 10
