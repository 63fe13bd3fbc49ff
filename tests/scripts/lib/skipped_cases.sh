#!/usr/bin/env bash
# Prints ./test's last line: every case that skipped, by name, with its
# reason, and every run passed although the leak checker's tracer crashed
# after it (so that run had no leak check):
#   Skipped cases: none | Tolerated leak-checker crashes: none
#   Skipped cases (1): NAME (REASON) | Tolerated leak-checker crashes (1): SCRIPT: WHAT (status N)
# SKIPPED is the file KVX_SKIPPED_CASES named, where each test program
# (tests/support/skips) and each script (lib/cannot_run.sh) wrote its
# skipped cases; CTEST_LOG is CTest's output (ctest -O), whose list of tests
# that did not run names any test CTest itself skipped; TOLERATED is the
# file KVX_TOLERATED named, where lib/program_status.sh wrote the tolerated
# crashes. In CI (CI set, not "false" or "0") a skipped test fails: the
# line is printed, then why, and the status is 1.
# Usage: skipped_cases.sh SKIPPED [CTEST_LOG [TOLERATED]]
set -euo pipefail
skipped="${1:?file of skipped cases}"
ctest_log="${2:-}"
tolerated_file="${3:-}"
declare -a cases=() tolerated=()
if [ -f "$skipped" ]; then mapfile -t cases < <(sort -u "$skipped"); fi
if [ -n "$ctest_log" ] && [ -f "$ctest_log" ]; then
  while read -r name how; do
    named=no
    for line in "${cases[@]}"; do
      if [[ "$line" == "$name ("* ]]; then named=yes; fi
    done
    if [ "$named" = no ]; then cases+=("$name (${how,,} by CTest)"); fi
  done < <(sed -n 's/^[[:space:]]*[0-9][0-9]* - \(.*\) (\(Skipped\|Disabled\))$/\1 \2/p' "$ctest_log")
fi
if [ -n "$tolerated_file" ] && [ -f "$tolerated_file" ]; then mapfile -t tolerated < <(sort -u "$tolerated_file"); fi

# "TITLE: none" or "TITLE (N): a; b".
listed() {
  local title="$1"
  shift
  if [ $# -eq 0 ]; then
    printf '%s: none' "$title"
  else
    local joined
    joined="$(printf '%s; ' "$@")"
    printf '%s (%d): %s' "$title" $# "${joined%; }"
  fi
}
echo "$(listed "Skipped cases" "${cases[@]}") | $(listed "Tolerated leak-checker crashes" "${tolerated[@]}")"

case "${CI:-}" in
  "" | false | 0) ;;
  *)
    if [ ${#cases[@]} -gt 0 ]; then
      echo "FAIL: in CI a skipped test fails: ${#cases[@]} skipped"
      exit 1
    fi
    ;;
esac
