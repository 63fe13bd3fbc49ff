#!/usr/bin/env bash
# Draws the UI kit's gallery offscreen and keeps its pictures under the build
# folder (build/<type>/screenshots), printing their paths for a person to look
# at and for CI to keep as artifacts.
set -euo pipefail
build="${1:?usage: gallery_screenshot.sh BUILD_DIR}"
out="$build/screenshots"
rm -f "$out"/gallery*.png
export QT_QPA_PLATFORM=offscreen
export LSAN_OPTIONS="suppressions=$(cd "$(dirname "$0")/.." && pwd)/lsan.supp:intercept_tls_get_addr=0"
"$build/tools/Gallery" --screenshot "$out"
for page in buttons cells widgets notices face-label rows rows-2 rich-text face-board sticker-board emoji-board navigation alert \
    action-sheet server-dialog progress; do
  file="$out/gallery-$page.png"
  [ -s "$file" ] || { echo "missing $file"; exit 1; }
done
# The contact sheet holds every page: it must be far larger than one page.
size=$(stat -c %s "$out/gallery.png")
[ "$size" -gt 200000 ] || { echo "gallery.png is suspiciously small ($size bytes)"; exit 1; }
echo "gallery contact sheet: $out/gallery.png"
