#!/usr/bin/env bash
# Times a windowed start of the game to its first frame against the least a windowed start can
# do (bench/hello_window: SDL's video, a window, the game's GL context, one cleared frame), as
# whole processes, alternating in one virtual display. The game runs `nightmaze --frames 1` on
# its first scene, the main menu, with a store of its own that an untimed first run made (as a
# returning player's; the same run warms Mesa's shader cache, as any start after the first).
# usage: bench/first_frame.sh [BUILD_DIR ...]    (default build; each needs nightmaze built, one
#   of them bench/hello_window; several build folders are timed in turn, round by round)
# Environment: ROUNDS (default 9), PIN (a CPU list both run on, by taskset, e.g. 0-7; default
#   none). Each round's line keeps the load it ran at.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
builds=()
for b in "${@:-$root/build}"; do
    builds+=("$(cd "$b" && pwd)")
done
hello=""
for b in "${builds[@]}"; do
    [ -n "$hello" ] || [ ! -x "$b/bench/hello_window" ] || hello=$b/bench/hello_window
done
if [ -z "$hello" ]; then
    echo "first_frame.sh: no bench/hello_window in ${builds[*]}; build the benches first" >&2
    exit 2
fi
rounds=${ROUNDS:-9}
pin=""
[ -z "${PIN:-}" ] || pin="taskset -c $PIN"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat > "$work/inner.sh" <<INNER
set -euo pipefail
# Milliseconds the whole process took; a start that fails stops the bench, so no failure is timed.
ms() {
    local s=\$(date +%s%N)
    $pin "\$@" > /dev/null 2>&1 || { echo "first_frame.sh: \$* failed" >&2; exit 1; }
    echo \$(( (\$(date +%s%N) - s) / 1000000 ))
}
hello="$hello"
for b in ${builds[*]}; do
    "\$b/nightmaze" --frames 1 --prefs "$work/prefs_\$(echo \$b | md5sum | cut -c1-8).sqlite" > /dev/null 2>&1
done
"\$hello"
for r in \$(seq $rounds); do
    line="load \$(cut -d' ' -f1 /proc/loadavg) hello \$(ms "\$hello")"
    for b in ${builds[*]}; do
        line="\$line \$b \$(ms "\$b/nightmaze" --frames 1 --prefs "$work/prefs_\$(echo \$b | md5sum | cut -c1-8).sqlite")"
    done
    echo "\$line"
done
INNER
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
xvfb-run -a -s "-screen 0 1920x1080x24" bash "$work/inner.sh" | tee "$work/rounds.txt"
python3 - "$work/rounds.txt" <<'PY'
import statistics, sys
rows = [line.split() for line in open(sys.argv[1])]
hello = [int(r[3]) for r in rows]
print(f"medians over {len(rows)} rounds: hello window {statistics.median(hello)} ms")
for i in range(4, len(rows[0]), 2):
    game = [int(r[i + 1]) for r in rows]
    ratios = sorted(g / h for g, h in zip(game, hello))
    print(f"  {rows[0][i]}: {statistics.median(game)} ms = {statistics.median(game) / statistics.median(hello):.2f}x; "
          f"round by round {statistics.median(ratios):.2f}x ({ratios[0]:.2f}-{ratios[-1]:.2f})")
PY
