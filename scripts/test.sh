#!/usr/bin/env bash
# Builds and runs every test, stage by stage; a stage fails when it runs no test. JOBS sets the
# compile and test jobs (default: every core). Extra arguments are cmake flags for both builds.
#   1. Release (build/): unit, scenario, render, install and package tests, the render tests in
#      a virtual X display.
#   2. Lint: clang-tidy on every source file of engine/ and game/, as build/ compiles them.
#   3. ASan + UBSan (build-asan/): the unit and scenario tests again in a Debug build.
#   4. Fuzz (build-fuzz/): every fuzz target for FUZZ_SECONDS (default 10) each, built with clang.
#   5. Browser (build-web/): the browser build played in headless Chromium (scripts/test-web.sh).
# Between them both build types compile with warnings as errors.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/jobs.sh"
stage() { printf '\n== %s\n' "$1"; }

stage "Release: every test"
bash "$root/scripts/build.sh" "$root/build" -DNM_BUILD_TESTS=ON "$@"
xvfb-run -a -s "-screen 0 1920x1080x24" \
    ctest --test-dir "$root/build" --output-on-failure --no-tests=error --parallel "$jobs"

stage "Lint: clang-tidy"
bash "$root/scripts/lint.sh" "$root/build"

stage "ASan + UBSan: unit and scenario tests"
bash "$root/scripts/build.sh" "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DNM_SANITIZE=ON \
    -DNM_BUILD_BENCH=OFF -DNM_BUILD_TESTS=ON "$@"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
    ctest --test-dir "$root/build-asan" --output-on-failure --no-tests=error --parallel "$jobs" \
    -LE "render|soak"

stage "Fuzz: every target for ${FUZZ_SECONDS:-10} s"
bash "$root/scripts/fuzz.sh" "${FUZZ_SECONDS:-10}"

stage "Browser: the page played in headless Chromium"
bash "$root/scripts/test-web.sh" "$root/build"
