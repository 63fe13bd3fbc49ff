#!/usr/bin/env bash
# The demo's servers, started as ./run starts them (scripts/lib/demo_servers.sh),
# give both demo accounts their documents: the program logged in as "demo"
# and then as "bob" (scripts/second_client) opens the documents tab's public
# side and lists the demo's folders. The hidden screenshot mode saves each
# window under BUILD_DIR/screenshots/demo_documents/<account>/.
# Usage: demo_documents_both_accounts.sh BUILD_DIR
set -euo pipefail

source "$(dirname "$0")/lib/demo_checks.sh"
demo_checks_start "${1:?build folder}" demo_documents
cp "$work"/demo/*.log "$work/" 2>/dev/null || true

rm -rf "$shots"
for account in demo bob; do
  QT_QPA_PLATFORM=offscreen XDG_DATA_HOME="$work/$account/data" XDG_CONFIG_HOME="$work/$account/config" \
    KORVEXIM_SCREENSHOTS="$shots/$account" KORVEXIM_SCREENSHOTS_UNREAD=6 KORVEXIM_SCREENSHOTS_DOCUMENTS=1 \
    timeout "$run_hang_seconds" "$program" "korvexim://account=$account&password=demo&ip=127.0.0.1&port=$port" \
    >"$work/$account.log" 2>&1 &
  client_pid=$!
  track "$client_pid"
  status=0
  wait "$client_pid" || status=$?
  check_demo_program "$status" "$work/$account.log" "$account's run"
  listed="$(grep '^documents: ' "$work/$account.log" || true)"
  [ "$listed" = "documents: Company documents | Projects" ] || { cp "$work"/demo/*.log "$work/"; fail "$account's public documents: '$listed'"; }
  [ -s "$shots/$account/documents_public.png" ] || fail "no documents_public.png for $account"
done
[ "$(grep -c '^received DUSE$' "$work/demo/document_server.log")" -eq 2 ] || fail "not one document login per account"

stop_demo_servers
echo "ok: demo and bob list the public documents; screenshots in $shots"
