#!/usr/bin/env bash
# Runs the fuzzer of a console announcement's attachment list (see
# lib/fuzz.sh). The reader is small: 20 seconds unless KVX_FUZZ_SECONDS says otherwise.
set -euo pipefail
source "$(dirname "$0")/lib/fuzz.sh"
export KVX_FUZZ_SECONDS="${KVX_FUZZ_SECONDS:-20}"
run_fuzzer "${1:?build folder}" fuzz_attach_info attach_info
