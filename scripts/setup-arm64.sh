#!/usr/bin/env bash
# Installs what the arm64 cross build and its emulated tests need, beside the normal set-up:
# Debian's cross compiler, user-mode emulation, and the arm64 versions (multiarch) of the
# libraries the game links. Not part of the normal set-up: it adds a foreign architecture to
# the machine's package system. Safe to run again.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

packages=(
    g++-aarch64-linux-gnu qemu-user
    libsdl2-dev:arm64 libsdl2-mixer-dev:arm64 libsdl2-ttf-dev:arm64
    libfontconfig-dev:arm64 libgles-dev:arm64 libegl-dev:arm64
    libbullet-dev:arm64 libsqlite3-dev:arm64 libpng-dev:arm64
    libgtest-dev:arm64 libgmock-dev:arm64
    # SDL2_mixer's MIDI library asks for either JACK; apt must be told the one the native set-up
    # chose, or it cannot pair the two architectures.
    libjack-dev:arm64
)

if ! dpkg --print-foreign-architectures | grep -qx arm64; then
    sudo_cmd=()
    if [ "$(id -u)" -ne 0 ]; then
        sudo_cmd=(sudo)
    fi
    "${sudo_cmd[@]}" dpkg --add-architecture arm64
fi
bash "$root/scripts/setup.sh" "${packages[@]}"
