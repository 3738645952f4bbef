#!/usr/bin/env bash
# The game and its tests built for 64-bit Arm Linux (phones' processors: a weaker memory model
# and an unsigned char) with Debian's cross compiler in build-arm64, and the unit and scenario
# tests run here under user-mode emulation (qemu-aarch64). The render tests are left out: they
# need a display and an arm64 OpenGL ES driver, which user-mode emulation does not give.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/jobs.sh"

bash "$root/scripts/setup-arm64.sh"
bash "$root/scripts/build.sh" "$root/build-arm64" \
    -DCMAKE_TOOLCHAIN_FILE="$root/cmake/aarch64-linux-gnu.cmake" -DNM_BUILD_BENCH=OFF
ctest --test-dir "$root/build-arm64" --output-on-failure --no-tests=error --parallel "$jobs" -LE "render|soak"
