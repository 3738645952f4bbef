#!/usr/bin/env bash
# Installs what the fuzz targets need beside the normal set-up: clang and its libFuzzer runtime.
# Only scripts/fuzz.sh calls it. Safe to run again.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh" clang libclang-rt-14-dev
