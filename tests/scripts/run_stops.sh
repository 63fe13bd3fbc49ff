#!/usr/bin/env bash
# ./run and scripts/second_client against the test build, in a demo folder
# of the check's own (scripts/check_run_stops): the programs of both end
# cleanly within 2 s after their own SIGINT, a window close, and a logout
# then a close; a signal to ./run ends it, its program and its servers at
# every step, its build within 2 s; a second ./run leaves a running demo
# alone, and a killed one's build keeps no lock.
# Usage: run_stops.sh BUILD_DIR
set -euo pipefail
exec "$(dirname "$0")/../../scripts/check_run_stops" "${1:?build folder}"
