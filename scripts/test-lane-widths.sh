#!/usr/bin/env bash
# Runs the render tests under qemu-user as two processors: Nehalem (no AVX2: the four-lane span
# routines must run and no AVX instruction may be reached) and Haswell (the eight-lane ones).
#   scripts/test-lane-widths.sh [BUILD_DIR]     default build/
set -euo pipefail
cd "$(dirname "$0")/.."

build=${1:-build}
if ! command -v qemu-x86_64 >/dev/null 2>&1; then
    echo "test-lane-widths: qemu-x86_64 not found (Debian package qemu-user)" >&2
    exit 1
fi
if [ "$(uname -m)" != x86_64 ]; then
    echo "test-lane-widths: not an x86-64 build, nothing to do"
    exit 0
fi

# qemu-user runs AVX instructions even for a processor without them, so the emulated Nehalem
# checks the choice of width, not stray instructions. Those are checked here: only functions of
# the eight-lane routines (WideSpans, constructWideSpans, functions over F32x8) may hold VEX
# instructions (mnemonics starting with v).
for program in raster_tests render_tests swr-render; do
    stray=$(objdump -d --no-show-raw-insn -C "$build/bin/$program" | awk '
        /^[0-9a-f]+ <.*>:$/ { function_name = $0; next }
        $2 ~ /^v[a-z0-9]+$/ && function_name !~ /WideSpans|constructWideSpans|F32x8/ { print function_name }' |
        sort -u)
    if [ -n "$stray" ]; then
        echo "test-lane-widths: AVX instructions outside the eight-lane routines in $program:" >&2
        echo "$stray" >&2
        exit 1
    fi
done

# Frames of every path against each other, the reference frames and the golden images.
filter='RenderPaths.*:SpanLanes.*:SpanRoutine.*:Golden.*:ReferenceFrames.*:SceneGolden.*'
for cpu in Nehalem:4 Haswell:8; do
    name=${cpu%%:*}
    lanes=${cpu##*:}
    echo "test-lane-widths: $name, $lanes lanes"
    for program in raster_tests render_tests; do
        # qemu warns about processor features it cannot emulate and that we do not use.
        SWR_EXPECT_SPAN_LANES=$lanes qemu-x86_64 -cpu "$name" "$build/bin/$program" \
            --gtest_filter="$filter" --gtest_brief=1 2> >(grep -v "TCG doesn't support" >&2)
    done
done
