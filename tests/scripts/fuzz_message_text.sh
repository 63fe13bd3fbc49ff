#!/usr/bin/env bash
# Runs the message-text fuzzer (face codes, face pattern, links, markup) for
# 60 seconds (see lib/fuzz.sh).
set -euo pipefail
source "$(dirname "$0")/lib/fuzz.sh"
run_fuzzer "${1:?build folder}" fuzz_message_text message_text
