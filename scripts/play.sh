#!/usr/bin/env bash
# Builds the game and starts it in a window. Extra arguments go to the game. It builds only the
# program, in the same build folder and with the same settings as scripts/test.sh, so either
# may run first.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/build.sh" "$root/build" -- --target nightmaze
exec "$root/build/nightmaze" "$@"
