#!/usr/bin/env bash
# Runs the MPEG-4 box reader fuzzer (voice clips and short videos from
# messages) for KVX_FUZZ_SECONDS, 20 seconds unless set (see lib/fuzz.sh).
set -euo pipefail
source "$(dirname "$0")/lib/fuzz.sh"
export KVX_FUZZ_SECONDS="${KVX_FUZZ_SECONDS:-20}"
run_fuzzer "${1:?build folder}" fuzz_mp4_boxes mp4_boxes
