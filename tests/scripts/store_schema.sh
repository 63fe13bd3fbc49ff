#!/usr/bin/env bash
# A new account database, as sqlite3 itself reads it, has exactly the golden schema.
set -euo pipefail
build="$1"
here="$(cd "$(dirname "$0")/.." && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

"$build/tools/kvx_store_init" "$work/alice" >/dev/null
sqlite3 "$work/alice/QZIMDatabase.sqlite" .schema >"$work/schema.sql"
diff -u "$here/data/store_schema.sql" "$work/schema.sql"
[ "$(sqlite3 "$work/alice/QZIMDatabase.sqlite" 'PRAGMA journal_mode')" = wal ]
[ "$(sqlite3 "$work/alice/QZIMDatabase.sqlite" 'PRAGMA integrity_check')" = ok ]
echo "store schema: ok"
