#!/usr/bin/env bash
# `cmake --install` into a scratch prefix puts the program, its string table
# and sounds, its icon and a desktop entry there; desktop-file-validate
# accepts the entry, which opens "korvexim:" URLs with the installed
# program. The installed program starts on its login screen with its string
# table found; a "korvexim:" URL opened with the desktop's opener (xdg-open,
# the entry chosen with xdg-mime) reaches the program already running, whose
# login screen logs in with it.
# Usage: desktop_install.sh BUILD_DIR
set -euo pipefail

build="${1:?build folder}"
server_program="$build/tests/peer/fake_messaging_server"
[ -x "$server_program" ] || { echo "FAIL: missing $server_program"; exit 1; }
for tool in desktop-file-validate xdg-open xdg-mime; do
  command -v "$tool" >/dev/null || { echo "FAIL: no $tool (scripts/setup installs it)"; exit 1; }
done

source "$(dirname "$0")/lib/loopback.sh"

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || fail "cmake --install failed"

program="$prefix/bin/korvexim"
entry="$prefix/share/applications/korvexim.desktop"
[ -x "$program" ] || fail "no program in bin/"
[ -s "$prefix/share/korvexim/Localizable.strings" ] || fail "no string table"
for sound in NewMsg calling; do
  [ "$(head -c 3 "$prefix/share/korvexim/sounds/$sound.mp3" 2>/dev/null)" = "ID3" ] || fail "no $sound.mp3"
done
grep -q "<svg" "$prefix/share/icons/hicolor/scalable/apps/korvexim.svg" 2>/dev/null || fail "no icon"

[ -s "$entry" ] || fail "no desktop entry"
desktop-file-validate "$entry" >"$work/validate.log" 2>&1 || fail "desktop-file-validate refused the entry"
grep -qx "MimeType=x-scheme-handler/korvexim;" "$entry" || fail "the entry does not open korvexim: URLs"
grep -qxF "Exec=$program %u" "$entry" || fail "the entry does not start the installed program with the URL"
grep -qx "Icon=korvexim" "$entry" || fail "the entry names no icon"

"$server_program" --account demo:s3cret-pw --port-file "$work/port" >"$work/server.log" 2>&1 &
track $!
wait_for_port "$work/port"

# A desktop of its own: the installed entry and nothing else, the generic
# opener (no desktop session named).
export QT_QPA_PLATFORM=offscreen XDG_DATA_HOME="$work/home/data" XDG_CONFIG_HOME="$work/home/config"
export XDG_DATA_DIRS="$prefix/share" DISPLAY="${DISPLAY:-:0}"
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID BROWSER
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME"
xdg-mime default korvexim.desktop x-scheme-handler/korvexim
[ "$(xdg-mime query default x-scheme-handler/korvexim)" = "korvexim.desktop" ] || fail "xdg-mime did not take the entry"

"$program" >"$work/client.log" 2>&1 &
client_pid=$!
track "$client_pid"
wait_for "$work/client.log" "^screen: login$"

# A refusal shows its text from the installed string table.
xdg-open "korvexim://account=demo&password=wrong-pw&ip=127.0.0.1&port=$port" >"$work/open-wrong.log" 2>&1 ||
  fail "xdg-open failed"
wait_for "$work/client.log" "^login screen error: "
grep -q "^login screen error: Wrong account or password$" "$work/client.log" ||
  fail "the refusal was not shown with the installed string table's text"
grep -q "^screen: main$" "$work/client.log" && fail "a wrong password logged in"

xdg-open "korvexim://account=demo&password=s3cret-pw&ip=127.0.0.1&port=$port" >"$work/open.log" 2>&1 ||
  fail "xdg-open failed"
wait_for "$work/client.log" "^screen: main$"
grep -q "^handed over:" "$work/open.log" || fail "the opened program did not hand the URL over"
[ "$(grep -c "^received USR L ATEN demo " "$work/server.log")" -eq 2 ] || fail "the server did not see both logins"
kill -0 "$client_pid" || fail "the program ended"

kill -TERM "$client_pid"
status=0
wait "$client_pid" || status=$?
check_program_status "$status" "$work/client.log" "the program (after SIGTERM)"
echo "ok: installed under $prefix; the entry validates; xdg-open handed both URLs to the running program"
