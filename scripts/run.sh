#!/usr/bin/env bash
# Installs what is missing, builds the optimised preset and starts the demo on the shipped model
# (working directory assets/). Arguments go to sw-rasterizer, e.g. --print-camera.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh
cmake --preset release
cmake --build --preset release -j"$(nproc 2>/dev/null || echo 2)"

cd assets
exec ../build/bin/sw-rasterizer "$@"
