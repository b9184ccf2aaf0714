#!/usr/bin/env bash
# Builds the libFuzzer targets (CMake preset "fuzz": clang with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs each of them for a short while from its seed corpus.
# Exits non-zero if any target reports a crash, a leak, a sanitizer error, an out-of-memory
# or a timeout. The console shows one line per target and a summary; each fuzzer's progress
# goes to <build>/fuzz-logs/TARGET.log, and on a failure the end of that log and the input
# that caused it (kept in <build>/fuzz-artifacts/) are shown.
#
#   scripts/fuzz.sh [target...]        default: every target below
#   SWR_FUZZ_BUILD_DIR   build tree (default: build-fuzz in the source tree)
#   SWR_FUZZ_SECONDS     run time per target (default: 20)
#
# Memory limits: -rss_limit_mb=4096 and -malloc_limit_mb=4096, so any single allocation of
# 4 GiB or more is reported. The model loader never allocates more than 16 bytes per byte of
# text (at least 64 MiB) for its arrays, so nothing legitimate comes near that; the texture
# target skips headers beyond 4096 x 4096 (see fuzz_texture_loader.cpp). fuzz_import parses in
# a child process that its own wall limits to 1024 MiB and 1 s; the fuzzer's per-allocation
# limit is lifted for it, since the child inherits the fuzzer's allocation hook and a large
# allocation there is the wall's business.
set -euo pipefail

root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${SWR_FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=${SWR_FUZZ_SECONDS:-20}
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
    targets=(fuzz_text_reader fuzz_model_loader fuzz_texture_loader fuzz_import fuzz_draw)
fi

logs="$build/fuzz-logs"
artifacts="$build/fuzz-artifacts"
mkdir -p "$logs" "$artifacts"
cmake --preset fuzz -S "$root" -B "$build" >/dev/null
if ! cmake --build "$build" -j2 --target "${targets[@]}" >"$logs/build.log" 2>&1; then
    echo "fuzz: building the targets failed; the end of $logs/build.log:" >&2
    tail -n 30 "$logs/build.log" >&2
    exit 1
fi

failed=()
for target in "${targets[@]}"; do
    # New inputs go to a scratch corpus in the build tree; the seeds in the source tree stay
    # as they are.
    corpus="$build/fuzz-corpus/$target"
    log="$logs/$target.log"
    mkdir -p "$corpus"
    options=(-max_total_time="$seconds" -timeout=5 -rss_limit_mb=4096 -malloc_limit_mb=4096
             -print_final_stats=1 -artifact_prefix="$artifacts/$target-")
    if [ "$target" = fuzz_import ]; then
        options+=(-malloc_limit_mb=1048576)
    fi
    if [ -f "$root/fuzz/$target.dict" ]; then
        options+=(-dict="$root/fuzz/$target.dict")
    fi
    if "$build/bin/$target" "${options[@]}" "$corpus" "$root/fuzz/corpus/$target" >"$log" 2>&1; then
        runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)
        echo "fuzz: $target: passed (${runs:-?} runs in ${seconds}s)"
    else
        failed+=("$target")
        echo "fuzz: $target: FAILED; the end of $log:"
        tail -n 25 "$log" | sed 's/^/    /'
        input=$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$log" | tail -n 1)
        echo "fuzz: $target: the input that caused it: ${input:-(none written; see the log)}"
    fi
done

if [ ${#failed[@]} -ne 0 ]; then
    echo "fuzz: ${#failed[@]} of ${#targets[@]} targets failed: ${failed[*]}" >&2
    exit 1
fi
echo "fuzz: all ${#targets[@]} targets passed"
