#!/usr/bin/env bash
# Builds everything and runs every test: the unit, golden-image and reference-frame tests in an
# optimised build and again under AddressSanitizer + UndefinedBehaviorSanitizer, the real-window
# test under Xvfb, the installed CMake package with the example built on it, and a bounded run
# of each fuzz target. Installs missing packages first.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc 2>/dev/null || echo 2)

./scripts/install-deps.sh test

echo "== Optimised build and tests"
cmake --preset release
cmake --build --preset release -j"$jobs"
ctest --preset release -j"$jobs"

echo "== Span lanes on processors without and with AVX2"
./scripts/test-lane-widths.sh build

echo "== Installed package and example"
./scripts/check-package.sh build

echo "== Sanitizer build and tests"
cmake --preset asan
cmake --build --preset asan -j"$jobs"
ctest --preset asan -j"$jobs"

echo "== Fuzzing"
./scripts/fuzz.sh

echo "All tests passed."
