#!/usr/bin/env bash
# What a maze frame costs with every enemy chasing at night, against the same frame by day
# (spiders sunk and still) and with the enemies taken out of the maze, headless and in a
# 1280x720 window under Xvfb, through the game itself (`--frame-stats`).
# usage: bench/night_frame.sh [BUILD_DIR]    (default build; needs build/nightmaze)
# Environment: ROUNDS (alternating runs of each set-up, default 3), FRAMES (timed frames, 600),
#   WARMUP (untimed frames after the set-up, 60), LP_NUM_THREADS (default 4).
# The set-up is tests/scenarios/enemies_night_chase.scn, whose checks prove the night run's
# enemies chase; the day and no-enemy runs use it without its checks.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
rounds=${ROUNDS:-3}
frames=${FRAMES:-600}
warmup=${WARMUP:-60}
export LP_NUM_THREADS=${LP_NUM_THREADS:-4}
setup=$root/tests/scenarios/enemies_night_chase.scn
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

python3 "$root/bench/maze_without_enemies.py" "$root" "$work/no_enemies"
{ cat "$setup"; echo "frames $warmup"; echo "frames $frames"; } > "$work/night.scn"
grep -v '^expect-' "$work/night.scn" > "$work/none.scn"
sed 's/^set-pref d int 12$/set-pref d int 0/' "$work/none.scn" > "$work/day.scn"
if cmp -s "$work/none.scn" "$work/day.scn"; then
    echo "night_frame.sh: the set-up no longer sets the night hour" >&2
    exit 2
fi
# Every frame before the timed ones is warm-up.
skip=$(awk '$1 == "frames" {n += $2} END {print n - '"$frames"'}' "$work/night.scn")

# One run: prints "SIMULATION_MEDIAN SIMULATION_P95 RENDER_MEDIAN RENDER_P95" in ms.
run() {
    local set_up=$1 kind=$2 data=$root args=(--prefs "$work/prefs.sqlite" --scene 1)
    [ "$set_up" = none ] && data=$work/no_enemies
    local scn=$work/$set_up.scn out
    rm -f "$work/prefs.sqlite"*
    if [ "$kind" = headless ]; then
        out=$(NIGHTMAZE_DATA=$data "$build/nightmaze" --headless "${args[@]}" --script "$scn" \
            --frame-stats "$skip")
    else
        out=$(NIGHTMAZE_DATA=$data xvfb-run -a -s "-screen 0 1280x720x24" "$build/nightmaze" \
            --window 1280x720 "${args[@]}" --script "$scn" --frame-stats "$skip" 2>/dev/null)
    fi
    echo "$out" | awk '/^frame-stats:/ {
        for (i = 1; i <= NF; ++i) if ($i == "median" || $i == "p95") v[++n] = $(i + 1)
        print v[1], v[2], (n > 2 ? v[3] : "-"), (n > 2 ? v[4] : "-") }'
}

median() { sort -g | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }

echo "load: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores;" \
    "$rounds alternating rounds of $frames frames after $skip"
for r in $(seq "$rounds"); do
    for kind in headless window; do
        for set_up in none day night; do
            run $set_up $kind > "$work/r$r.$kind.$set_up"
        done
    done
done
printf '%-8s %-9s %14s %12s %14s %12s\n' set-up run "update median" "update p95" \
    "render median" "render p95"
for kind in headless window; do
    for set_up in none day night; do
        cols=()
        for c in 1 2 3 4; do
            cols+=("$(cat "$work"/r*."$kind.$set_up" | awk -v c=$c '{print $c}' | median)")
        done
        printf '%-8s %-9s %11s ms %9s ms %11s ms %9s ms\n' $set_up $kind "${cols[@]}"
    done
done
