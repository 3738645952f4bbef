#!/usr/bin/env bash
# clang-tidy with the repository's .clang-tidy on every source file of engine/ and game/, as
# the given build folder compiles them (its compile_commands.json); any warning fails.
#   scripts/lint.sh [BUILD_DIR]    (default build; JOBS files at once)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/jobs.sh"
build=${1:-"$root/build"}
[ -f "$build/compile_commands.json" ] || {
    echo "lint.sh: no $build/compile_commands.json; build first (scripts/build.sh)" >&2
    exit 2
}
# The browser build's own files (*_web.cpp) are not in a desktop build's compile commands.
files=$(find "$root/engine" "$root/game" -name '*.cpp' ! -name '*_web.cpp' | sort)
[ -n "$files" ] || { echo "lint.sh: no source files found" >&2; exit 2; }
run-clang-tidy-14 -p "$build" -j "$jobs" -quiet \
    -extra-arg=-Wno-unknown-warning-option $files >"$build/lint.log" 2>&1 || {
    grep -E 'warning:|error:' "$build/lint.log" | sort -u >&2
    echo "lint.sh: clang-tidy found the above (full output in $build/lint.log)" >&2
    exit 1
}
echo "lint: $(wc -w <<<"$files") files, no warning"
