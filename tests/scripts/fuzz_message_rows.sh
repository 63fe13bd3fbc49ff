#!/usr/bin/env bash
# Runs the message-rows fuzzer (HTML read safely, laid out and drawn; mixed
# bodies stacked into their row) for 60 seconds (see lib/fuzz.sh).
set -euo pipefail
source "$(dirname "$0")/lib/fuzz.sh"
export QT_QPA_PLATFORM=offscreen
# What the fonts and Qt keep for the life of the process is not a leak of ours.
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")/.." && pwd)/lsan.supp"
run_fuzzer "${1:?build folder}" fuzz_message_rows message_rows
