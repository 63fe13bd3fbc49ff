# Sourced by the checks that signal the program twice: `window`, the
# program's window in seconds (TerminationSignalsWindow::kWindowNs, read
# from its source), within which a termination signal repeats the first
# request and after which it is a second request.
window_ns="$(sed -n "s/.*kWindowNs = \([0-9']*\);.*/\1/p" \
  "$(dirname "${BASH_SOURCE[0]}")/../../../app/TerminationSignalsWindow.h" | tr -d "'")"
[ -n "$window_ns" ] || { echo "FAIL: cannot read the program's window from app/TerminationSignalsWindow.h"; exit 1; }
window="$((window_ns / 1000000000)).$(printf '%09d' $((window_ns % 1000000000)))"
