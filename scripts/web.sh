#!/usr/bin/env bash
# Builds the game for the browser in build-web/ (WebAssembly and WebGL 2, with Debian's
# Emscripten) and serves the page on a loopback address, which it prints.
#
#   scripts/web.sh [--build-only] [--bind ADDRESS] [--port PORT]
#
# --bind 0.0.0.0 serves it to the other machines of your network too (a phone on the same
# Wi-Fi opens http://THIS-MACHINE'S-ADDRESS:PORT/). Compile jobs: $JOBS (default: every core).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/build-web
jobs=${JOBS:-$(nproc)}
serve=1
bind=127.0.0.1
port=8631
while [ $# -gt 0 ]; do
    case $1 in
    --build-only) serve=0 ;;
    --bind) bind=$2 && shift ;;
    --port) port=$2 && shift ;;
    *) echo "web.sh: unknown option $1" >&2 && exit 2 ;;
    esac
    shift
done

bash "$root/scripts/setup.sh"
bash "$root/scripts/setup-web.sh"
libs=$(bash "$root/scripts/web-libs.sh")
export NODE_PATH=/usr/share/nodejs
emcmake cmake -S "$root" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release -DNM_WERROR=ON \
    -DNM_BUILD_TESTS=OFF -DNM_BUILD_BENCH=OFF -DNM_WEB_LIBS="$libs" >/dev/null
cmake --build "$out" --parallel "$jobs"

if [ "$serve" = 1 ]; then
    echo "Night Maze for the browser: http://$bind:$port/ (Ctrl+C stops it)"
    exec python3 -m http.server --bind "$bind" --directory "$out/page" "$port"
fi
