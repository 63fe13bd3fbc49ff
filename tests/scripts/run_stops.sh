#!/usr/bin/env bash
# ./run and scripts/second_client against the test build, in a demo folder
# of the check's own (scripts/check_run_stops): the programs of both end
# cleanly after a window close, and a logout then a close, bob's after his
# program's own SIGINT; a signal to ./run, and the terminal's SIGINT and
# SIGHUP to its whole process group, end it, its servers and its program,
# whose exit is not cut short; Ctrl+C again after the program's window cuts
# its exit short; a signal ends ./run at every step, its build too; a
# second ./run leaves a running demo alone, and a killed one's build keeps
# no lock. Each end is waited for up to its hang bound.
# Usage: run_stops.sh BUILD_DIR
set -euo pipefail
exec "$(dirname "$0")/../../scripts/check_run_stops" "${1:?build folder}"
