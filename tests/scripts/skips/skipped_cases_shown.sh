#!/usr/bin/env bash
# ./test's last line hides nothing it let pass. The planted cases
# (tests/support/skips/planted) run in a CTest tree of their own, registered
# as this tree registers every suite, beside a planted script that cannot
# run (lib/cannot_run.sh) and a planted test that only tells CTest it
# skipped:
# - outside CI a skipped case passes and is named, with its reason, in the
#   skipped-cases file ./test lists on its last line (this test's planted
#   cases go to files of its own, so a clean ./test's line reads "none");
# - a suite with one skipped and one failing case fails;
# - in CI (CI=true) a skipped case and a script that cannot run fail, and a
#   test CTest skipped fails the last line;
# - a planted program whose leak checker's tracer is made to crash after its
#   clean end passes check_program_status and is named on the last line;
#   the checker's other fatal errors and a leak it reports fail.
# Usage: skipped_cases_shown.sh PLANTED_SUITES_CMAKE PLANTED_CHECKER_CRASH
set -euo pipefail
suites="${1:?the planted program NAME_suites.cmake}"
crash_program="${2:?the planted checker crash program}"
scripts="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# What this test tolerates is its own: ./test's list stays as it is.
export KVX_TOLERATED="$work/tolerated"
cat >"$work/planted_script_lacks.sh" <<EOF
source "$scripts/lib/cannot_run.sh"
cannot_run "planted: a script that lacks what it needs"
echo "a script that cannot run ran on"
EOF
cat >"$work/CTestTestfile.cmake" <<EOF
include([==[$suites]==])
add_test(planted_script_lacks bash [==[$work/planted_script_lacks.sh]==])
set_tests_properties(planted_script_lacks PROPERTIES SKIP_RETURN_CODE 77)
add_test(planted_ctest_skip bash -c "exit 77")
set_tests_properties(planted_ctest_skip PROPERTIES SKIP_RETURN_CODE 77)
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
# The last line, outside CI.
last_line() { env -u CI bash "$scripts/lib/skipped_cases.sh" "$@"; }

# Outside CI: the skipped cases pass, each named with its reason.
status="$(run_ctest "" "$work/shown" '^PlantedSkip$')"
[ "$status" -eq 0 ] || fail "the planted skip outside CI: ctest exit $status, wanted 0"
has "$work/out" "[  SKIPPED ] PlantedSkip.SkipsInItsBody"
has "$work/shown" "PlantedSkip.SkipsInItsBody (planted: the skipped-cases line names this case)"
lacks "$work/shown" "PlantedSkip.Passes"
status="$(run_ctest "" "$work/more" '^(PlantedSetUpSkip|planted_script_lacks)$')"
[ "$status" -eq 0 ] || fail "the planted skips outside CI: ctest exit $status, wanted 0"
has "$work/out" "[  SKIPPED ] PlantedSetUpSkip.SkipsInSetUp"
has "$work/out" " - planted_script_lacks (Skipped)"
lacks "$work/out" "ran on"
has "$work/more" "PlantedSetUpSkip.SkipsInSetUp (planted: a fixture that lacks what the case needs)"
has "$work/more" "planted_script_lacks (planted: a script that lacks what it needs)"
line="$(last_line "$work/more" "$work/ctest.log")"
[ "$line" = "Skipped cases (2): PlantedSetUpSkip.SkipsInSetUp (planted: a fixture that lacks what the case needs);\
 planted_script_lacks (planted: a script that lacks what it needs) | Tolerated leak-checker crashes: none" ] ||
  fail "the last line: $line"
echo "ok: outside CI the skipped cases pass, named with their reasons"
# A test CTest skipped that named itself nowhere is still named.
status="$(run_ctest "" "$work/bare" '^planted_ctest_skip$')"
[ "$status" -eq 0 ] || fail "CTest's own skip outside CI: ctest exit $status, wanted 0"
line="$(last_line "$work/bare" "$work/ctest.log")"
[ "$line" = "Skipped cases (1): planted_ctest_skip (skipped by CTest) | Tolerated leak-checker crashes: none" ] ||
  fail "CTest's own skip: $line"
echo "ok: a test CTest skipped is named"
# Nothing skipped or tolerated: the line says so.
line="$(last_line "$work/none" "" "$work/none")"
[ "$line" = "Skipped cases: none | Tolerated leak-checker crashes: none" ] || fail "the clean line: $line"
echo "ok: with nothing skipped or tolerated the last line reads none"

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
# A test that only tells CTest it skipped passes CTest, in CI too; there the
# last line names it and fails.
status="$(run_ctest true "$work/ci" '^planted_ctest_skip$')"
[ "$status" -eq 0 ] || fail "CTest's own skip in CI: ctest exit $status, wanted 0 (the last line fails it)"
status=0
CI=true bash "$scripts/lib/skipped_cases.sh" "$work/ci" "$work/ctest.log" >"$work/out" 2>&1 || status=$?
[ "$status" -eq 1 ] || fail "the last line in CI after a test CTest skipped: status $status, wanted 1"
has "$work/out" "Skipped cases (1): planted_ctest_skip (skipped by CTest) | Tolerated leak-checker crashes: none"
has "$work/out" "FAIL: in CI a skipped test fails"
echo "ok: in CI a test CTest skipped fails"

# The planted program's leak checker, its tracer made to crash after the
# program's clean end: the checker gives up as it does when its tracer
# crashes by itself, and the run passes, named.
source "$scripts/lib/program_status.sh"
source "$scripts/lib/hang_bound.sh"
ASAN_OPTIONS=detect_leaks=1 "$crash_program" hold >"$work/crash.log" 2>&1 &
crashing=$!
tracer=""
tracer_started() {
  grep -q '^exit: 0$' "$work/crash.log" || return 1
  tracer="$(ps -o pid=,comm= --ppid "$crashing" | awk '$2 != "held" { print $1 }')"
  [ -n "$tracer" ]
}
until_done "$hang_seconds" tracer_started || true
if [ -z "$tracer" ]; then
  kill -KILL "$crashing"
  cp "$work/crash.log" "$work/out"
  fail "the planted program's leak checker started no tracer"
fi
kill -SEGV "$tracer"
status=0
wait "$crashing" || status=$?
has "$work/crash.log" "Tracer caught signal 11: addr="
what="the planted program (its tracer made to crash)"
check_program_status "$status" "$work/crash.log" "$what" >"$work/out"
has "$work/out" "tolerated: $what ended with exit 0 and no thread of its own"
line="$(last_line "$work/none" "" "$KVX_TOLERATED")"
[ "$line" = "Skipped cases: none | Tolerated leak-checker crashes (1): skipped_cases_shown: $what (status $status)" ] ||
  fail "the last line after a tolerated crash: $line"
echo "ok: a run passed although the leak checker's tracer crashed is named on the last line"

# The checker's other fatal errors (here: its tracer could not start) and a
# leak it reports fail the run, and are not listed as tolerated.
sed 's/^Tracer caught signal .*/Failed spawning a tracer thread (errno 12)./' "$work/crash.log" >"$work/other.log"
ASAN_OPTIONS=detect_leaks=1 "$crash_program" leak >"$work/leak.log" 2>&1 && fail "the planted leak was not reported"
has "$work/leak.log" "ERROR: LeakSanitizer: detected memory leaks"
cp "$KVX_TOLERATED" "$work/tolerated_before"
for log in other leak; do
  status=0
  (check_program_status 1 "$work/$log.log" "the planted program ($log)") >"$work/check.out" 2>&1 || status=$?
  [ "$status" -ne 0 ] || fail "check_program_status passed the planted program ($log)"
  has "$work/check.out" "FAIL: the planted program ($log) exited with status 1"
done
cmp -s "$KVX_TOLERATED" "$work/tolerated_before" || fail "a failed run was listed as tolerated"
echo "ok: the leak checker's other fatal errors and the leaks it reports fail"
