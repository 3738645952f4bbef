#!/usr/bin/env bash
# The browser build's stage of the test command: builds the page (scripts/web.sh), then plays it
# in headless Chromium on a phone's landscape screen with touch (web/test/browser_test.mjs).
# Pictures, console and figures land in build-web/test/. Beside them, the desktop build's own
# maze frame time on the same screen size, for the README's side-by-side figures.
#   scripts/test-web.sh [DESKTOP_BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
desktop=${1:-"$root/build"}
out=$root/build-web/test

start=$SECONDS
bash "$root/scripts/web.sh" --build-only
echo "web build: $((SECONDS - start)) s"
rm -rf "$out"
mkdir -p "$out"
(cd "$root/web/test" && node --no-experimental-fetch browser_test.mjs "$root/build-web/page" "$out")

if [ -x "$desktop/nightmaze" ]; then
    xvfb-run -a -s "-screen 0 1920x1080x24" "$desktop/nightmaze" --scene 1 --window 1688x780 \
        --frames 240 --frame-stats 60 --prefs "$out/desktop-prefs.sqlite" | grep frame-stats |
        sed 's/^/desktop, same screen: /'
fi
