#!/usr/bin/env bash
# The store's write-behind thread under ThreadSanitizer: every unit and scenario test (the
# render tests need no second thread) in a build with -fsanitize=thread, in build-tsan.
# Any report of a data race fails the run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/jobs.sh"

bash "$root/scripts/build.sh" "$root/build-tsan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DNM_TSAN=ON \
    -DNM_BUILD_BENCH=OFF
# ThreadSanitizer needs the fixed memory layout it was built for; setarch -R turns address
# randomisation off for the run (Linux 6 randomises more than this compiler's sanitizer allows).
TSAN_OPTIONS="halt_on_error=1 exitcode=66 second_deadlock_stack=1" \
    setarch "$(uname -m)" -R ctest --test-dir "$root/build-tsan" --output-on-failure \
    --no-tests=error --parallel "$jobs" -LE "render|soak"
