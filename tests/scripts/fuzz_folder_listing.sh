#!/usr/bin/env bash
# Runs the folder-listing fuzzer for 60 seconds (see lib/fuzz.sh).
set -euo pipefail
source "$(dirname "$0")/lib/fuzz.sh"
run_fuzzer "${1:?build folder}" fuzz_folder_listing folder_listing
