#!/usr/bin/env bash
# Installs what the demo needs (install-deps.sh demo), builds only the demo (sw-rasterizer) in
# the optimised preset and starts it on the shipped model (working directory assets/).
# Arguments go to sw-rasterizer, e.g. --scale 3 or --print-camera.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/install-deps.sh demo
# The tests and the importer need packages of the test profile; test.sh turns them back on.
cmake --preset release -DSWR_BUILD_TESTS=OFF -DSWR_BUILD_IMPORT=OFF >/dev/null
cmake --build --preset release -j"$(nproc 2>/dev/null || echo 2)" --target sw-rasterizer

cd assets
exec ../build/bin/sw-rasterizer "$@"
