#!/usr/bin/env bash
# Installs the Debian packages the project needs, by profile:
#   scripts/install-deps.sh demo   what building and running the demo window needs (run.sh)
#   scripts/install-deps.sh test   everything: the tools, tests, fuzzers and benchmarks (the default)
# Only missing packages are installed (and the package lists refreshed only then), so running
# it again is cheap. Works as root, or through sudo for another user.
set -euo pipefail

profile=${1:-test}

demo_packages=(
    build-essential cmake g++ pkg-config     # compilers and the build
    libsdl2-dev                              # the window
    libfreetype-dev fonts-dejavu-core        # text drawing and the font of the frame-time overlay
    libcli11-dev                             # command lines
    libstb-dev libwebp-dev libgif-dev        # image files: stills (stb), animations (WebP, GIF)
)
test_packages=(
    clang libclang-rt-14-dev                 # clang with libFuzzer for the fuzz targets
    libx11-dev                               # X11 for the window test's probe
    libassimp-dev assimp-testmodels          # the model importer, and real models to test it on
    googletest libgtest-dev libgmock-dev     # unit tests
    libbenchmark-dev                         # benchmarks
    xvfb xdotool x11-utils x11-apps          # the real-window test (Xvfb, keys, xwininfo, xwd)
    imagemagick                              # image conversion for looking at frames
    fonts-nanum                              # the Korean font of the text tests and the gallery
)

# Span lanes under emulated processors with and without AVX2 (scripts/test-lane-widths.sh).
test_packages+=(qemu-user)

case "$profile" in
demo) packages=("${demo_packages[@]}") ;;
test) packages=("${demo_packages[@]}" "${test_packages[@]}") ;;
*)
    echo "install-deps: unknown profile '$profile' (use demo or test)" >&2
    exit 2
    ;;
esac

if ! command -v dpkg-query >/dev/null 2>&1; then
    echo "install-deps: dpkg-query not found; this script installs Debian packages:" >&2
    echo "  ${packages[*]}" >&2
    exit 1
fi

missing=()
for package in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    echo "install-deps: all ${#packages[@]} packages of the $profile profile are installed"
    exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
    as_root=()
elif command -v sudo >/dev/null 2>&1; then
    as_root=(sudo)
else
    echo "install-deps: missing ${missing[*]}; run as root or install sudo" >&2
    exit 1
fi

echo "install-deps: installing ${missing[*]}"
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
