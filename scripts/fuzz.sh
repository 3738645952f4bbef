#!/usr/bin/env bash
# Builds the fuzz targets (Debian's clang, libFuzzer, ASan + UBSan) in build-fuzz and runs each
# for a given time, JOBS of them at once (default: every core), then reports per target:
# executions, coverage, corpus size and findings. Findings (crashes, hangs, leaks, memory blow-ups) are kept in
# build-fuzz/findings/TARGET/; the corpus grows in build-fuzz/corpus/TARGET/ across runs.
#
#   scripts/fuzz.sh [SECONDS_PER_TARGET] [TARGET...]     (default 600 s, every target)
#
# Exits 1 when a target found something. The test command runs it briefly (a few seconds a
# target); the long runs are by hand.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/jobs.sh"
seconds=${1:-600}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    targets=(fuzz_scene fuzz_catalogue fuzz_settings fuzz_scenario fuzz_store)
fi
out=$root/build-fuzz

bash "$root/scripts/setup-fuzz.sh"
CC=clang CXX=clang++ cmake -S "$root" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DNM_FUZZ=ON -DNM_BUILD_TESTS=OFF -DNM_BUILD_BENCH=OFF >/dev/null
cmake --build "$out" --parallel "$jobs" --target "${targets[@]}" nightmaze

# Seeds: the shipped files and the test scenarios, and stores the game itself wrote.
seeds=$out/seeds
rm -rf "$seeds"
mkdir -p "$seeds"/{fuzz_scene,fuzz_catalogue,fuzz_settings,fuzz_scenario,fuzz_store}
for f in "$root"/scenes/[0-9]*.json; do
    cp "$f" "$seeds/fuzz_scene/"
done
# The maze with its parts, as the target splits its input: the scene, then each part after a NUL.
{
    cat "$root/scenes/1_maze.json"
    for p in maze_controls maze_hud maze_touch_field player; do
        printf '\0'
        cat "$root/scenes/parts/$p.json"
    done
} >"$seeds/fuzz_scene/maze_with_parts"
cp "$root/scenes/catalogue.json" "$seeds/fuzz_catalogue/"
cp "$root/config/settings.json" "$seeds/fuzz_settings/"
cp "$root"/tests/scenarios/*.scn "$seeds/fuzz_scenario/"
for s in prefs_restart.1 maze_pickups; do
    NIGHTMAZE_DATA=$root "$out/nightmaze" --headless --prefs "$seeds/fuzz_store/$s.sqlite" \
        --script "$root/tests/scenarios/$s.scn" >/dev/null 2>&1 || true
    rm -f "$seeds/fuzz_store/$s.sqlite-"*
done

status=0
running=0
for t in "${targets[@]}"; do
    if [ "$running" -ge "$jobs" ]; then
        wait -n || status=1
        running=$((running - 1))
    fi
    mkdir -p "$out/corpus/$t" "$out/findings/$t" "$out/logs"
    ASAN_OPTIONS=detect_leaks=1 "$out/fuzz/$t" "$out/corpus/$t" "$seeds/$t" \
        -max_total_time="$seconds" -timeout=20 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$out/findings/$t/" >"$out/logs/$t.log" 2>&1 &
    running=$((running + 1))
done
while [ "$running" -gt 0 ]; do
    wait -n || status=1
    running=$((running - 1))
done

printf '%-16s %12s %8s %8s %8s %9s\n' target executions cov ft corpus findings
for t in "${targets[@]}"; do
    log=$out/logs/$t.log
    runs=$(grep -o 'stat::number_of_executed_units: [0-9]*' "$log" | grep -o '[0-9]*$' || echo "?")
    last=$(grep -E '^#[0-9]+' "$log" | tail -1)
    cov=$(echo "$last" | grep -o 'cov: [0-9]*' | grep -o '[0-9]*' || echo "?")
    ft=$(echo "$last" | grep -o 'ft: [0-9]*' | grep -o '[0-9]*' || echo "?")
    corpus=$(find "$out/corpus/$t" -type f | wc -l)
    found=$(find "$out/findings/$t" -type f | wc -l)
    printf '%-16s %12s %8s %8s %8s %9s\n' "$t" "$runs" "$cov" "$ft" "$corpus" "$found"
    if [ "$found" -gt 0 ]; then
        status=1
        find "$out/findings/$t" -type f | sed 's/^/    /'
    fi
done
exit $status
