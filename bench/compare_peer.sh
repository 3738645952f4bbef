#!/usr/bin/env bash
# Times our maze frame against the peer renderer on the same boxes, camera, fog, window size,
# multisampling and software rasteriser threads, alternating runs in one virtual display.
# usage: bench/compare_peer.sh [BUILD_DIR]    (default build; needs bench/render_bench built)
# Environment: ROUNDS (alternating runs per setting, default 3), FRAMES (timed frames, 300),
#   LP_NUM_THREADS (default 4), PEER_DIR (default ../shared/peers/render from the project root).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
peer=${PEER_DIR:-$root/../shared/peers/render}
if [ ! -d "$peer" ]; then
    echo "compare_peer.sh: no peer renderer at $peer; set PEER_DIR to its folder" >&2
    exit 2
fi
rounds=${ROUNDS:-3}
frames=${FRAMES:-300}
export LP_NUM_THREADS=${LP_NUM_THREADS:-4}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# The player's spawn view of the maze; the peer is right-handed, so its z is negated.
cam=83.2,1.605,351.9
look=0,0,-1
fov=65
far=400
python3 "$peer/maze_boxes.py" "$root/scenes/1_maze.json" "$work/maze_rh.txt" --mirror-z >/dev/null
# Ours, twice: the peer's boxes alone in our wall look (like for like), and the whole maze scene
# as render_bench loads it (the game's scripts left out), its interface as a player sees it in
# play: start panel closed, no low-health warning (maze_scene.py --first-run writes it as saved).
python3 "$peer/maze_boxes.py" "$root/scenes/1_maze.json" "$work/maze_lh.txt" >/dev/null
python3 "$root/bench/maze_scene.py" "$root/scenes/1_maze.json" "$work/maze_lh.txt" \
    "$work/boxes.json" --boxes-only
python3 "$root/bench/maze_scene.py" "$root/scenes/1_maze.json" "$work/maze_lh.txt" "$work/maze.json"
scenes="boxes maze"

# The peer's program, built once from its harness (run.sh builds and runs in one go).
# The peer engine is only for this comparison, so the default set-up leaves it out.
bash "$root/scripts/setup.sh" libogre-1.12-dev
g++ -O2 -std=c++17 -I"$peer" "$peer/ogre_maze.cpp" -o "$work/ogre_maze_peer" \
    $(pkg-config --cflags --libs OGRE OGRE-RTShaderSystem OGRE-Bites 2>/dev/null ||
      echo -I/usr/include/OGRE -I/usr/include/OGRE/RTShaderSystem -I/usr/include/OGRE/Bites \
           -lOgreMain -lOgreRTShaderSystem -lOgreBites)

# Everything below runs inside one virtual display. Per multisampling setting, each round runs
# the peer, then our bench on each scene; the medians over the rounds are compared.
cat > "$work/inner.sh" <<INNER
set -euo pipefail
median() { sort -g | awk '{a[NR]=\$1} END {print a[int((NR+1)/2)]}'; }
for msaa in off on; do
    fsaa=0; [ \$msaa = on ] && fsaa=4
    rm -f "$work"/times_*
    for r in \$(seq $rounds); do
        peer_line=\$(cd "$work" && PEER_CAM=83.2,1.605,-351.9 PEER_LOOK=83.2,1.605,-341.9 \
            PEER_FOV=$fov PEER_FAR=$far PEER_FOG=70,320 PEER_FSAA=\$fsaa PEER_FRAMES=$frames \
            ./ogre_maze_peer GLES2 static "$work/maze_rh.txt" lit 2>/dev/null | grep '^ogre')
        echo "\$peer_line" | sed -E 's/.*mean frame ([0-9.]+) ms.*/\1/' >> "$work/times_peer"
        echo "\$peer_line" > "$work/line_peer"
        for s in $scenes; do
            line=\$("$build/bench/render_bench" --scene "$work/\$s.json" --camera $cam \
                --look $look --fov $fov --far $far --msaa \$msaa --frames $frames \
                --benchmark_format=json 2>/dev/null | grep '^render_bench ')
            echo "\$line" | awk '{print \$3}' >> "$work/times_frame_\$s"
            echo "\$line" | awk '{print \$6}' >> "$work/times_world_\$s"
            echo "\$line" > "$work/line_\$s"
        done
    done
    p=\$(median < "$work/times_peer")
    echo "msaa \$msaa (LP_NUM_THREADS=$LP_NUM_THREADS, $rounds alternating runs, medians):"
    echo "  peer:  \$(cat "$work/line_peer")"
    for s in $scenes; do
        f=\$(median < "$work/times_frame_\$s"); w=\$(median < "$work/times_world_\$s")
        echo "  \$s: \$(cat "$work/line_\$s")"
        awk -v s="\$s" -v f="\$f" -v w="\$w" -v p="\$p" 'BEGIN {
            printf "  %s: world alone %.2f ms / peer %.2f ms = %.2fx;  whole frame %.2f ms = %.2fx\n",
                   s, w, p, w / p, f, f / p }'
    done
done
INNER
echo "load: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
xvfb-run -a -s "-screen 0 1280x720x24" bash "$work/inner.sh"
