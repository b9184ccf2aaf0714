#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test, fuzz and run the demo.
# Only missing packages are installed (and the package lists refreshed only then), so running
# it again is cheap. Works as root, or through sudo for another user.
set -euo pipefail

packages=(
    build-essential cmake g++ pkg-config     # compilers and the build
    clang libclang-rt-14-dev                 # clang with libFuzzer for the fuzz targets
    libsdl2-dev libx11-dev                   # the window; X11 for the window test's probe
    libfreetype-dev libpng-dev               # text drawing; PNG frames
    libassimp-dev libstb-dev                 # the model importer: Assimp for models, stb for images
    assimp-testmodels                        # real models in many formats for the importer tests
    googletest libgtest-dev libgmock-dev     # unit tests
    libbenchmark-dev                         # benchmarks
    xvfb xdotool x11-utils x11-apps          # the real-window test (Xvfb, keys, xwininfo, xwd)
    imagemagick                              # image conversion for looking at frames
    fonts-dejavu-core fonts-nanum            # fonts for the text tests
)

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
    echo "install-deps: all ${#packages[@]} packages are installed"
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
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
