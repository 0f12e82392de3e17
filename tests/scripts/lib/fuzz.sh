# Sourced by the fuzz script tests. `fuzz_briefly TARGET SECONDS`: builds the fuzz target with clang
# and runs it for SECONDS from a fixed seed, so that every test run walks the same inputs first
# (skipped without clang). `FUZZ_TARGET=TARGET scripts/run-fuzz` explores freely.
. "$(dirname "${BASH_SOURCE[0]}")/skip.sh"
fuzz_briefly() {
  local root=${ORV_SOURCE_DIR:-$(cd "$(dirname "${BASH_SOURCE[0]}")/../../.." && pwd)}
  if ! command -v clang++ >/dev/null 2>&1; then
    skip "clang++ is not installed; the fuzz target needs clang's libFuzzer"
  fi
  FUZZ_TARGET=$1 FUZZ_SECONDS=$2 FUZZ_SEED=${FUZZ_SEED:-1} exec "$root/scripts/run-fuzz"
}
