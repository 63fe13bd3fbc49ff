#!/usr/bin/env bash
# The calls with real media skip on a machine without what they need only
# outside CI; in CI (CI set) they fail saying what is missing, so a runner
# without root or GStreamer elements cannot pass by skipping them. Shown
# with a GStreamer that finds no plugins (an empty plugin folder), and, when
# this runs as root, as a user who is not root. The skips shown here are
# no skips of this run: they are kept out of ./test's list of skipped cases.
set -euo pipefail
build="$(cd "${1:?build folder}" && pwd)"
here="$(cd "$(dirname "$0")/.." && pwd)"
tests="$build/tests/rtcmedia_tests"
[ -x "$tests" ] || { echo "FAIL: missing $tests"; exit 1; }
work="$(mktemp -d)"
chmod 755 "$work"
trap 'rm -rf "$work"' EXIT
mkdir "$work/plugins"
one_test="RealMediaCallTest.AnAudioCallOffersNoVideoAndCarriesSoundBothWaysOnceAccepted"

# Runs a command with the CI value given ("" for none) and a GStreamer
# without plugins; prints its exit status, its output goes to $work/out.
without_plugins() {
  local ci="$1"
  shift
  local status=0
  env -u CI -u KVX_SKIPPED_CASES ${ci:+CI="$ci"} GST_PLUGIN_SYSTEM_PATH_1_0="$work/plugins" GST_PLUGIN_PATH_1_0="$work/plugins" \
    GST_REGISTRY_1_0="$work/registry.bin" QT_QPA_PLATFORM=offscreen "$@" >"$work/out" 2>&1 || status=$?
  echo "$status"
}
expect() {
  local what="$1" status="$2" wanted="$3" pattern="$4"
  if [ "$status" != "$wanted" ] || ! grep -q -- "$pattern" "$work/out"; then
    echo "FAIL: $what: exit $status (wanted $wanted), no \"$pattern\" in:"
    cat "$work/out"
    exit 1
  fi
  echo "ok: $what"
}

for ci in true 1; do
  expect "the real-media tests in CI ($ci) without plugins" "$(without_plugins "$ci" "$tests" --gtest_filter="$one_test")" \
    1 "$one_test cannot run in CI: real media: .*GStreamer elements missing: webrtcbin"
  expect "the two-program call in CI ($ci) without plugins" \
    "$(without_plugins "$ci" bash "$here/rtcmedia/two_clients_video_call.sh" "$build")" \
    1 "FAIL: two_clients_video_call cannot run in CI: .*GStreamer elements missing: webrtcbin"
done
for ci in "" false 0; do
  expect "the real-media tests outside CI (\"$ci\") without plugins" \
    "$(without_plugins "$ci" "$tests" --gtest_filter="$one_test")" 0 "\[  SKIPPED \] $one_test"
  expect "the two-program call outside CI (\"$ci\") without plugins" \
    "$(without_plugins "$ci" bash "$here/rtcmedia/two_clients_video_call.sh" "$build")" \
    77 "SKIP: GStreamer elements missing: webrtcbin"
done

# Without root: no network namespace for the calls.
if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null; then
  not_root() {
    local ci="$1"
    shift
    local status=0
    env -u CI -u KVX_SKIPPED_CASES ${ci:+CI="$ci"} HOME="$work" XDG_RUNTIME_DIR="$work" QT_QPA_PLATFORM=offscreen \
      setpriv --reuid=65534 --regid=65534 --clear-groups "$@" >"$work/out" 2>&1 || status=$?
    echo "$status"
  }
  expect "the real-media tests in CI without root" "$(not_root true "$tests" --gtest_filter="$one_test")" \
    1 "$one_test cannot run in CI: real media: not root"
  expect "the real-media tests outside CI without root" "$(not_root "" "$tests" --gtest_filter="$one_test")" \
    0 "\[  SKIPPED \] $one_test"
  # The script as another user reads it: a copy in the work folder, since the
  # tree may sit in a folder only root can enter (a clone in mktemp -d).
  mkdir -p "$work/tree/rtcmedia" "$work/tree/scripts/lib"
  cp "$here/rtcmedia/two_clients_video_call.sh" "$here/rtcmedia/realmedia_elements.txt" "$work/tree/rtcmedia/"
  cp "$here/scripts/lib/cannot_run.sh" "$work/tree/scripts/lib/"
  chmod -R a+rX "$work/tree"
  expect "the two-program call in CI without root" \
    "$(not_root true bash "$work/tree/rtcmedia/two_clients_video_call.sh" "$build")" 1 "FAIL: two_clients_video_call cannot run in CI: not root"
  expect "the two-program call outside CI without root" \
    "$(not_root "" bash "$work/tree/rtcmedia/two_clients_video_call.sh" "$build")" 77 "SKIP: not root"
fi
echo "real-media needs: ok"
