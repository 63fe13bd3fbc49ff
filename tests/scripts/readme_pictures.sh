#!/usr/bin/env bash
# Every picture the README shows is in the repository and is one that
# scripts/readme_screenshots refreshes, so the two cannot drift apart.
set -euo pipefail
here="$(cd "$(dirname "$0")/../.." && pwd)"
fail() { echo "FAIL: $*"; exit 1; }
shown="$(grep -o 'docs/screenshots/[A-Za-z0-9_]*\.png' "$here/README.md" | sort -u)"
[ -n "$shown" ] || fail "the README shows no picture"
refreshed="$(sed -n '/^PICTURES$/q; /<<.PICTURES.$/,$p' "$here/scripts/readme_screenshots" | sed 1d | awk '{print "docs/screenshots/" $2}' | sort -u)"
for picture in $shown; do
  [ -s "$here/$picture" ] || fail "the README shows $picture, which is missing"
  grep -qx "$picture" <<<"$refreshed" || fail "scripts/readme_screenshots does not refresh $picture"
done
echo "readme pictures: ok"
