#!/usr/bin/env bash
# Two programs, offscreen, against the fake messaging server (relaying
# between "demo" and "bob") and the fake file server it names in its login
# reply. demo films a short video from the test camera (the calls' test
# pattern, KVX_CALL_TEST_SOURCES) through the chat's short-video item and
# sends it to bob; bob's program waits for the file row, opens it and
# downloads the clip through the attachment screen (the programs' hidden
# short-video mode taps as a person would). The clip bob downloaded is the
# file demo filmed, byte for byte, and a 3GPP file with one picture track
# and no sound track. The windows are saved under
# BUILD_DIR/screenshots/short_video/ (short_video_filming.png,
# short_video_sent.png, short_video_received.png, short_video_downloaded.png).
# Usage: short_video_two_clients.sh BUILD_DIR
set -euo pipefail

build="$(cd "${1:?build folder}" && pwd)"
program="$build/app/korvexim"
messaging="$build/tests/peer/fake_messaging_server"
file_server="$build/tests/peer/fake_file_server"
for p in "$program" "$messaging" "$file_server"; do [ -x "$p" ] || { echo "FAIL: missing $p"; exit 1; }; done
command -v python3 >/dev/null || { echo "FAIL: no python3"; exit 1; }

shots="$build/screenshots/short_video"
source "$(dirname "$0")/lib/loopback.sh"

"$file_server" --port 0 >"$work/file_server.log" 2>&1 &
track "$!"
wait_for "$work/file_server.log" "^PORT "
file_port="$(sed -n 's/^PORT //p' "$work/file_server.log" | head -n 1)"
"$messaging" --relay --account demo:demo-pw --account bob:bob-pw --file-server-port "$file_port" \
  --port-file "$work/port" >"$work/server.log" 2>&1 &
track "$!"
wait_for_port "$work/port"

rm -f "$shots"/short_video_*.png
client() {
  local account="$1" password="$2" order="$3"
  QT_QPA_PLATFORM=offscreen XDG_DATA_HOME="$work/$account/data" XDG_CONFIG_HOME="$work/$account/config" \
    KVX_CALL_TEST_SOURCES="smpte" KORVEXIM_SHORT_VIDEO="$order" KORVEXIM_SHORT_VIDEO_SHOTS="$shots" \
    timeout "$run_hang_seconds" "$program" "korvexim://account=$account&password=$password&ip=127.0.0.1&port=$port" \
    >"$work/$account.log" 2>&1
}
client bob bob-pw "receive|demo" &
bob_pid=$!
track "$bob_pid"
client demo demo-pw "send|bob|3" &
demo_pid=$!
track "$demo_pid"
status=0
wait "$demo_pid" || status=$?
check_program_status "$status" "$work/demo.log" "demo's program"
status=0
wait "$bob_pid" || status=$?
check_program_status "$status" "$work/bob.log" "bob's program"

sent="$(sed -n 's/^video: file //p' "$work/demo.log")"
got="$(sed -n 's/^video: downloaded //p' "$work/bob.log")"
[ -s "$sent" ] || fail "demo reported no clip"
[ -s "$got" ] || fail "bob reported no downloaded clip"
name="$(basename "$sent")"
[[ "$name" =~ ^[0-9A-F]{32}\.3gp$ ]] || fail "the clip's name: $name"
grep -Eq "^video: received ([0-9A-F]{32}_)?$name$" "$work/bob.log" || fail "bob's file row is not the clip $name"
cmp "$sent" "$got" || fail "the downloaded clip differs from the filmed one"

# The file's boxes: a 3GPP brand, one picture track, no sound track.
python3 - "$got" <<'EOF' || fail "the clip is not a 3GPP file with one picture track and no sound track"
import struct, sys
data = open(sys.argv[1], "rb").read()
def boxes(start, end):
    at = start
    while at + 8 <= end:
        size, kind = struct.unpack(">I4s", data[at:at + 8])
        header = 8
        if size == 1:
            size = struct.unpack(">Q", data[at + 8:at + 16])[0]
            header = 16
        elif size == 0:
            size = end - at
        if size < header or at + size > end:
            raise SystemExit("a box runs past its parent")
        yield kind.decode("latin-1"), at + header, at + size
        at += size
top = list(boxes(0, len(data)))
ftyp = [b for b in top if b[0] == "ftyp"]
if not ftyp or not data[ftyp[0][1]:ftyp[0][1] + 4].startswith(b"3g"):
    raise SystemExit("no 3GPP brand")
moov = [b for b in top if b[0] == "moov"]
if len(moov) != 1:
    raise SystemExit("no movie box")
handlers = []
for kind, start, end in boxes(moov[0][1], moov[0][2]):
    if kind != "trak":
        continue
    for k2, s2, e2 in boxes(start, end):
        if k2 != "mdia":
            continue
        for k3, s3, e3 in boxes(s2, e2):
            if k3 == "hdlr":
                handlers.append(data[s3 + 8:s3 + 12].decode("latin-1"))
print("tracks:", handlers)
if handlers != ["vide"]:
    raise SystemExit("tracks " + str(handlers))
EOF

for picture in short_video_filming short_video_sent short_video_received short_video_downloaded; do
  [ -s "$shots/$picture.png" ] || fail "no $picture.png"
done
echo "ok: demo filmed $name from the test camera and sent it; bob downloaded it whole ($(stat -c %s "$got") bytes, one picture track, no sound); pictures in $shots"
