#!/usr/bin/env bash
# Draws the shipped scene from several cameras with another build's swr-render and compares each
# frame, bit for bit, with the native build's (build/bin/swr-render):
#   scripts/check-frames.sh BUILD_DIR [RUNNER...]
# RUNNER is the command that runs the other build's programs, e.g. the ARM64 emulator.
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=$1
shift
root=$PWD
native=$root/build/bin/swr-render
other=$root/$build_dir/bin/swr-render
frames=$(mktemp -d)
trap 'rm -rf "$frames"' EXIT

# angle distance: the start view, both turning directions, near, far, the near plane and behind.
cameras=("0 60" "0.5 60" "-1.6 16.5" "2.2 35" "0.8 300" "1.0 5" "3.3 -1e-06" "-5.04 61.7")
cd "$root/assets"
for camera in "${cameras[@]}"; do
    read -r angle distance <<<"$camera"
    name="angle${angle}_distance${distance}"
    "$native" chess.tmd --threads 1 --angle "$angle" --distance "$distance" --raw "$frames/$name-native.dib16"
    "$@" "$other" chess.tmd --angle "$angle" --distance "$distance" --raw "$frames/$name-other.dib16"
    if ! cmp -s "$frames/$name-native.dib16" "$frames/$name-other.dib16"; then
        echo "check-frames: $build_dir/bin/swr-render draws a different frame for --angle $angle --distance $distance" >&2
        exit 1
    fi
done
echo "check-frames: $build_dir/bin/swr-render draws the native frames for ${#cameras[@]} cameras"
