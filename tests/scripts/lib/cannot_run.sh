# Sourced by a test script: `cannot_run REASON` ends a script that lacks what
# it needs. Outside CI it skips: exit 77 (the test's SKIP_RETURN_CODE, so
# CTest shows it skipped) and its name and reason go to the file
# KVX_SKIPPED_CASES names, which ./test lists on its last line. In CI (CI
# set, not "false" or "0") it fails: a runner that lacks something must not
# pass by skipping. The test programs' skipped cases follow the same rule
# (tests/support/skips/SkippedCases.cpp).
cannot_run() {
  local name
  name="$(basename "$0" .sh)"
  case "${CI:-}" in
    "" | false | 0)
      echo "SKIP: $1"
      if [ -n "${KVX_SKIPPED_CASES:-}" ]; then echo "$name ($1)" >>"$KVX_SKIPPED_CASES"; fi
      exit 77
      ;;
    *)
      echo "FAIL: $name cannot run in CI: $1"
      exit 1
      ;;
  esac
}
