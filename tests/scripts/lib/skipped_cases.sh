#!/usr/bin/env bash
# Prints ./test's last line: every case that skipped, by name, with its
# reason. SKIPPED is the file KVX_SKIPPED_CASES named, where each test
# program (tests/support/skips) and each script (lib/cannot_run.sh) wrote
# its skipped cases; CTEST_LOG is CTest's output (ctest -O), whose list of
# tests that did not run names any test CTest itself skipped.
# Usage: skipped_cases.sh SKIPPED [CTEST_LOG]
set -euo pipefail
skipped="${1:?file of skipped cases}"
ctest_log="${2:-}"
declare -a cases=()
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
if [ ${#cases[@]} -eq 0 ]; then
  echo "Skipped cases: none"
else
  joined="$(printf '%s; ' "${cases[@]}")"
  echo "Skipped cases (${#cases[@]}): ${joined%; }"
fi
