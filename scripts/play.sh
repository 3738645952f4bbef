#!/usr/bin/env bash
# Builds the game and starts it in a window. Extra arguments go to the game.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/build.sh" "$root/build" -DNM_BUILD_TESTS=OFF -DNM_BUILD_BENCH=OFF
exec "$root/build/nightmaze" "$@"
