#!/usr/bin/env bash
# Installs what is missing, then configures and builds one build folder: a Release build with
# warnings as errors unless the extra flags say otherwise.
#   scripts/build.sh [BUILD_DIR] [extra cmake flags...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
dir=${1:-"$root/build"}
shift || true
bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DNM_WERROR=ON "$@" >/dev/null
cmake --build "$dir" --parallel
