#!/usr/bin/env bash
# Builds and runs every test: a Release build (unit, scenario and render tests, the render tests
# in a virtual X display), then the unit and scenario tests again in a Debug build under
# AddressSanitizer and UndefinedBehaviorSanitizer in a second build folder. Between them both
# build types compile with warnings as errors.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=$(nproc)

bash "$root/scripts/build.sh" "$root/build"
xvfb-run -a -s "-screen 0 1920x1080x24" \
    ctest --test-dir "$root/build" --output-on-failure --parallel "$jobs"

bash "$root/scripts/build.sh" "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DNM_SANITIZE=ON -DNM_BUILD_BENCH=OFF
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$root/build-asan" --output-on-failure --parallel "$jobs" -LE "render|soak"

# The browser build, played in a real browser.
bash "$root/scripts/test-web.sh" "$root/build"
