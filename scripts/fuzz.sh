#!/usr/bin/env bash
# Builds the libFuzzer targets (CMake preset "fuzz": clang with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each of them for a short while from its seed corpus.
# Exits non-zero if any target reports a crash, a leak, a sanitizer error, an out-of-memory
# or a timeout; the input that caused it is left in <build>/fuzz-artifacts/.
#
#   scripts/fuzz.sh [target...]        default: every target below
#   SWR_FUZZ_BUILD_DIR   build tree (default: build-fuzz in the source tree)
#   SWR_FUZZ_SECONDS     run time per target (default: 20)
#
# Memory limits: -rss_limit_mb=4096 and -malloc_limit_mb=4096, so any single allocation of
# 4 GiB or more is reported. The model loader never allocates more than 16 bytes per byte of
# text (at least 64 MiB) for its arrays, so nothing legitimate comes near that; the texture
# target skips headers beyond 4096 x 4096 (see fuzz_texture_loader.cpp).
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${SWR_FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=${SWR_FUZZ_SECONDS:-20}
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    targets=(fuzz_text_reader fuzz_model_loader fuzz_texture_loader fuzz_draw)
fi

cmake --preset fuzz -S "$root" -B "$build" >/dev/null
cmake --build "$build" -j2 --target "${targets[@]}"

status=0
for target in "${targets[@]}"; do
    # New inputs go to a scratch corpus in the build tree; the seeds in the source tree stay
    # as they are.
    corpus="$build/fuzz-corpus/$target"
    artifacts="$build/fuzz-artifacts"
    mkdir -p "$corpus" "$artifacts"
    options=(-max_total_time="$seconds" -timeout=5 -rss_limit_mb=4096 -malloc_limit_mb=4096
             -print_final_stats=1 -artifact_prefix="$artifacts/$target-")
    if [ -f "$root/fuzz/$target.dict" ]; then
        options+=(-dict="$root/fuzz/$target.dict")
    fi
    echo "== $target: ${seconds}s"
    if ! "$build/bin/$target" "${options[@]}" "$corpus" "$root/fuzz/corpus/$target"; then
        echo "== $target FAILED: see $artifacts/" >&2
        status=1
    fi
done
exit $status
