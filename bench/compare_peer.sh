#!/usr/bin/env bash
# Times our maze frame against two peer renderers on OGRE 1.12 (GLES2, Debian's package) with the
# same boxes, camera, fog, window size, multisampling and software rasteriser threads:
#   like for like: the maze's boxes in the game's look (a mipmapped brick texture, per-vertex sun
#     and ambient, per-pixel fog, the day sky at the far plane, depth-only clear; render-look);
#   flat: the same boxes lit grey on a cleared background (render), the first comparison.
# The like-for-like peer's own compare_look.sh builds both peers and runs them in alternating
# rounds with bench/render_bench in one virtual display (1280x720, the player's spawn view,
# 65 deg, far plane 400 m, fog 70-320 m); its summarise.py prints the medians and the ratios of
# our world alone and whole frame to each peer, and the ratios round by round.
# usage: bench/compare_peer.sh [BUILD_DIR]    (default build; needs bench/render_bench built)
# Environment: ROUNDS (alternating rounds per setting, default 5), FRAMES (timed frames, 300),
#   THREADS (rasteriser threads, a list, default 4), MSAA (default "off on"), LOG (where the
#   rounds' lines are kept, default a temporary file), PEER_DIR (the flat peer's folder, default
#   ../shared/peers/render from the project root), PEER_LOOK_DIR (the like-for-like peer's,
#   default render-look beside PEER_DIR).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
peer=${PEER_DIR:-$root/../shared/peers/render}
if [ ! -d "$peer" ]; then
    echo "compare_peer.sh: no peer renderer at $peer; set PEER_DIR to its folder" >&2
    exit 2
fi
peer=$(cd "$peer" && pwd)
look=${PEER_LOOK_DIR:-$(dirname "$peer")/render-look}
if [ ! -f "$look/compare_look.sh" ]; then
    echo "compare_peer.sh: no like-for-like peer at $look; set PEER_LOOK_DIR to its folder" >&2
    exit 2
fi
if [ ! -x "$build/bench/render_bench" ]; then
    echo "compare_peer.sh: no $build/bench/render_bench; build the benches first" >&2
    exit 2
fi

# The peer engine is only for this comparison, so the default set-up leaves it out.
bash "$root/scripts/setup.sh" libogre-1.12-dev

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
log=${LOG:-$work/rounds.txt}
echo "load before: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores (each round's line keeps its own)"
PEER_DIR="$peer" WORK="$work/peers" ROUNDS="${ROUNDS:-5}" FRAMES="${FRAMES:-300}" \
    THREADS="${THREADS:-4}" MSAA="${MSAA:-off on}" \
    bash "$look/compare_look.sh" "$root" "$build" > "$log"
echo "load after: $(cut -d' ' -f1-3 /proc/loadavg)"
python3 "$look/summarise.py" "$log"
