#!/usr/bin/env bash
# Installs a configured build (default: build/) into a temporary prefix, then builds and runs
# examples/custom_shader against the installed package, as an outside project would.
#   scripts/check-package.sh [BUILD_DIR]
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/prefix" > /dev/null
cmake -S examples/custom_shader -B "$work/example" -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_PREFIX_PATH="$work/prefix" > /dev/null
cmake --build "$work/example" -j"$(nproc 2>/dev/null || echo 2)" > /dev/null
"$work/example/custom-shader" "$work/custom_shader.png"
