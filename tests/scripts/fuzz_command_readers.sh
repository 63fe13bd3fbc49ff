#!/usr/bin/env bash
# Runs the command-reader fuzzer for 60 seconds (see lib/fuzz.sh).
set -euo pipefail
source "$(dirname "$0")/lib/fuzz.sh"
run_fuzzer "${1:?build folder}" fuzz_command_readers command_readers
