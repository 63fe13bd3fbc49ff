#!/usr/bin/env bash
# Runs the group-control reader fuzzer (kinds, accounts, new names and the
# group of a message) for KVX_FUZZ_SECONDS, 20 seconds unless set (see
# lib/fuzz.sh).
set -euo pipefail
source "$(dirname "$0")/lib/fuzz.sh"
export KVX_FUZZ_SECONDS="${KVX_FUZZ_SECONDS:-20}"
run_fuzzer "${1:?build folder}" fuzz_group_control group_control
