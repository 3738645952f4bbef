#!/usr/bin/env bash
# Installs what is missing, then configures and builds one build folder: a Release build with
# warnings as errors unless the extra flags say otherwise. JOBS sets the compile jobs.
#   scripts/build.sh [BUILD_DIR] [extra cmake flags...] [-- cmake --build flags...]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/jobs.sh"
dir=${1:-"$root/build"}
shift || true
configure=()
while [ $# -gt 0 ] && [ "$1" != -- ]; do
    configure+=("$1")
    shift
done
shift || true
bash "$root/scripts/setup.sh"
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release -DNM_WERROR=ON "${configure[@]}" >/dev/null
cmake --build "$dir" --parallel "$jobs" "$@"
