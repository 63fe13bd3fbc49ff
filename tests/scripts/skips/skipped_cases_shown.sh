#!/usr/bin/env bash
# A skipped case never passes unseen. The planted cases
# (tests/support/skips/planted) run in a CTest tree of their own, registered
# as this tree registers every suite, beside a planted script that cannot
# run (lib/cannot_run.sh):
# - outside CI a skipped case passes and is named, with its reason, in the
#   skipped-cases file ./test lists on its last line (under ./test one
#   planted case goes to its own file, so that line shows it on every run);
# - a suite with one skipped and one failing case fails;
# - in CI (CI=true) a skipped case and a script that cannot run fail.
# Usage: skipped_cases_shown.sh PLANTED_SUITES_CMAKE
set -euo pipefail
suites="${1:?the planted program NAME_suites.cmake}"
scripts="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
cat >"$work/planted_script_lacks.sh" <<EOF
source "$scripts/lib/cannot_run.sh"
cannot_run "planted: a script that lacks what it needs"
echo "a script that cannot run ran on"
EOF
cat >"$work/CTestTestfile.cmake" <<EOF
include([==[$suites]==])
add_test(planted_script_lacks bash [==[$work/planted_script_lacks.sh]==])
set_tests_properties(planted_script_lacks PROPERTIES SKIP_RETURN_CODE 77)
EOF

# Runs the tests matching $3 with CI=$1 ("" for none), the skipped cases
# going to $2; prints CTest's exit status, its output goes to $work/out.
run_ctest() {
  local status=0
  (cd "$work" && env -u CI ${1:+CI="$1"} KVX_SKIPPED_CASES="$2" ctest -V -R "$3" \
    -O "$work/ctest.log") >"$work/out" 2>&1 || status=$?
  echo "$status"
}
fail() {
  echo "FAIL: $1"
  cat "$work/out"
  exit 1
}
has() { grep -qF -- "$2" "$1" || fail "no \"$2\" in $1"; }
lacks() { ! grep -qF -- "$2" "$1" 2>/dev/null || fail "\"$2\" in $1"; }

# Outside CI: the skipped cases pass, each named with its reason.
shown="${KVX_SKIPPED_CASES:-$work/shown}"
status="$(run_ctest "" "$shown" '^PlantedSkip$')"
[ "$status" -eq 0 ] || fail "the planted skip outside CI: ctest exit $status, wanted 0"
has "$work/out" "[  SKIPPED ] PlantedSkip.SkipsInItsBody"
has "$shown" "PlantedSkip.SkipsInItsBody (planted: the skipped-cases line names this case)"
lacks "$shown" "PlantedSkip.Passes"
status="$(run_ctest "" "$work/more" '^(PlantedSetUpSkip|planted_script_lacks)$')"
[ "$status" -eq 0 ] || fail "the planted skips outside CI: ctest exit $status, wanted 0"
has "$work/out" "[  SKIPPED ] PlantedSetUpSkip.SkipsInSetUp"
has "$work/out" " - planted_script_lacks (Skipped)"
lacks "$work/out" "ran on"
has "$work/more" "PlantedSetUpSkip.SkipsInSetUp (planted: a fixture that lacks what the case needs)"
has "$work/more" "planted_script_lacks (planted: a script that lacks what it needs)"
line="$(bash "$scripts/lib/skipped_cases.sh" "$work/more" "$work/ctest.log")"
[ "$line" = "Skipped cases (2): PlantedSetUpSkip.SkipsInSetUp (planted: a fixture that lacks what the case needs);\
 planted_script_lacks (planted: a script that lacks what it needs)" ] || fail "the last line: $line"
echo "ok: outside CI the skipped cases pass, named with their reasons"
# A test CTest skipped that named itself nowhere is still named.
line="$(bash "$scripts/lib/skipped_cases.sh" "$work/none" "$work/ctest.log")"
[ "$line" = "Skipped cases (1): planted_script_lacks (skipped by CTest)" ] || fail "CTest's own skip: $line"
echo "ok: a test CTest skipped is named"

# A skipped case does not hide a failed one in its suite.
status="$(run_ctest "" "$work/mixed" '^PlantedSkipAndFailure$')"
[ "$status" -ne 0 ] || fail "a suite with a skipped and a failing case passed"
has "$work/out" "[  SKIPPED ] PlantedSkipAndFailure.Skips"
has "$work/out" "[  FAILED  ] PlantedSkipAndFailure.Fails"
has "$work/out" "0% tests passed, 1 tests failed out of 1"
echo "ok: a suite with one skipped and one failing case fails"

# In CI nothing skips: the cases and the script fail, saying why.
status="$(run_ctest true "$work/ci" '^(PlantedSkip|PlantedSetUpSkip|planted_script_lacks)$')"
[ "$status" -ne 0 ] || fail "the planted skips passed in CI"
has "$work/out" "PlantedSkip.SkipsInItsBody cannot run in CI: planted: the skipped-cases line names this case"
has "$work/out" "[  FAILED  ] PlantedSkip.SkipsInItsBody"
has "$work/out" "PlantedSetUpSkip.SkipsInSetUp cannot run in CI: planted: a fixture that lacks what the case needs"
has "$work/out" "[  FAILED  ] PlantedSetUpSkip.SkipsInSetUp"
has "$work/out" "FAIL: planted_script_lacks cannot run in CI: planted: a script that lacks what it needs"
has "$work/out" "0% tests passed, 3 tests failed out of 3"
lacks "$work/out" "ran on"
[ ! -s "$work/ci" ] || fail "skips were listed in CI: $(cat "$work/ci")"
echo "ok: in CI a case or a script that cannot run fails"
