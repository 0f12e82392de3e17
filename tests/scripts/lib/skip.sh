# Sourced by the script tests. `skip REASON`: the test is skipped (exit code 77, which CTest shows
# as skipped); with CI set, a missing tool or sample folder is a failure instead.
skip() {
  if [ -n "${CI:-}" ]; then
    echo "FAIL (CI is set, nothing may be skipped): $*"
    exit 1
  fi
  echo "SKIP: $*"
  exit 77
}
