#!/usr/bin/env bash
# ./run against the test build: a signal ends it, its client and its servers
# at every step, and a second ./run leaves a running demo alone
# (scripts/check_run_stops, with a demo folder of its own).
# Usage: run_stops.sh BUILD_DIR
set -euo pipefail
exec "$(dirname "$0")/../../scripts/check_run_stops" "${1:?build folder}"
