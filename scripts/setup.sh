#!/usr/bin/env bash
# Installs every Debian 12 package that building, playing and testing Night Maze needs, and
# any further packages named as arguments. Safe to run again: only what is missing is installed.
set -euo pipefail

packages=(
    build-essential cmake ninja-build pkg-config git
    libsdl2-dev libsdl2-mixer-dev libsdl2-ttf-dev
    libfontconfig-dev fonts-dejavu-core
    libgles-dev libegl-dev libgl1-mesa-dri
    libglm-dev libbullet-dev nlohmann-json3-dev libsqlite3-dev libpng-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    xvfb xauth
    debootstrap clang-tidy
    python3
    "$@"
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -q
"${sudo_cmd[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
