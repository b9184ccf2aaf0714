#!/usr/bin/env bash
# Builds everything and runs every test: the unit, golden-image and reference-frame tests in an
# optimised build and again under AddressSanitizer + UndefinedBehaviorSanitizer, the real-window
# test under Xvfb, the installed CMake package with the example built on it, and a bounded run
# of each fuzz target; the render tests again in a build of plain C++ lanes; then the other
# targets (ARM64 under qemu, the web page in Chromium, the Windows programs under Wine). Installs missing packages first.
set -euo pipefail
cd "$(dirname "$0")/.."

jobs=$(nproc 2>/dev/null || echo 2)

# ctest prints a line per test case (hundreds per build): keep its full output in a log and show
# the summary, or the whole log when something fails.
run_ctest() {
    local log
    log=$(mktemp)
    if ctest "$@" >"$log" 2>&1; then
        grep -E "tests passed|tests failed|Total Test time" "$log" || true
        rm -f "$log"
    else
        cat "$log"
        rm -f "$log"
        return 1
    fi
}

./scripts/install-deps.sh test

echo "== Optimised build and tests"
cmake --preset release
cmake --build --preset release -j"$jobs"
run_ctest --preset release -j"$jobs"

echo "== Span lanes on processors without and with AVX2"
./scripts/test-lane-widths.sh build

echo "== Installed package and example"
./scripts/check-package.sh build

echo "== Sanitizer build and tests"
cmake --preset asan
cmake --build --preset asan -j"$jobs"
run_ctest --preset asan -j"$jobs"

echo "== Fuzzing"
./scripts/fuzz.sh

echo "== Portable build (plain C++ lanes): render and raster tests, frames against the native build"
cmake --preset portable
cmake --build --preset portable -j"$jobs"
run_ctest --preset portable -j"$jobs"
./scripts/check-frames.sh build-portable

# --- Other targets: ARM64 under emulation, the web page (WebAssembly) in Node and in Chromium.
# Each builds only what its checks need; the frames are compared with the native build's.
./scripts/install-deps.sh cross

echo "== ARM64 build, tests and swr-render under qemu-aarch64"
cmake --preset aarch64
cmake --build --preset aarch64 -j"$jobs"
run_ctest --preset aarch64 -j"$jobs"
./scripts/check-frames.sh build-aarch64 qemu-aarch64 -L /usr/aarch64-linux-gnu \
    -E LD_LIBRARY_PATH=/usr/aarch64-linux-gnu/lib:/usr/lib/aarch64-linux-gnu

echo "== Web page: reference frames as WebAssembly under Node, the page in headless Chromium"
cmake --preset web
cmake --build --preset web -j"$jobs"
run_ctest --preset web -j"$jobs"
./scripts/check-web-page.sh
# --- end of the other targets

# --- Windows programs (MinGW-w64 cross build, checked under Wine against the native build).
echo "== Windows build under Wine"
./scripts/install-deps.sh windows
./scripts/check-windows.sh

echo "All tests passed."
