#!/usr/bin/env bash
# Installs the Debian packages the project needs, by profile:
#   scripts/install-deps.sh demo   what building and running the demo window needs (run.sh)
#   scripts/install-deps.sh test   everything: the tools, tests, fuzzers and benchmarks (the default)
#   scripts/install-deps.sh cross  test, plus the other targets' toolchains: ARM64 (cross compilers,
#                                  qemu, :arm64 libraries) and the web page (Emscripten, Chromium)
#   scripts/install-deps.sh windows  the Windows cross build and Wine (test.sh's Windows checks)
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

# --- Other targets (profile cross): ARM64 under emulation, and the web page.
cross_packages=(
    g++-aarch64-linux-gnu qemu-user          # ARM64 cross compilers, and qemu-aarch64 to run the results
    libfreetype-dev:arm64 libpng-dev:arm64   # the libraries the ARM64 build links, from Debian's multiarch
    libwebp-dev:arm64 libgif-dev:arm64 libstb-dev:arm64 libgtest-dev:arm64
    emscripten                               # the web page (emcc with its prebuilt system libraries)
    chromium                                 # the page's test in a headless browser
)
# --- end of the other targets

# --- Windows programs: MinGW-w64 cross compilers and Wine to run them; FreeType's source comes
# through apt-get source (dpkg-dev unpacks it), GoogleTest's from the googletest package.
windows_packages=(
    g++-mingw-w64-x86-64-posix               # the cross compilers, with std::thread
    wine wine64                              # running the .exe files (the command is wine)
    dpkg-dev googletest                      # FreeType's source package; GoogleTest's sources
    zip fonts-dejavu-core fonts-nanum        # the package and the fonts it carries
    xvfb xdotool x11-utils                   # the demo under Wine in a private X server
)

case "$profile" in
demo) packages=("${demo_packages[@]}") ;;
test) packages=("${demo_packages[@]}" "${test_packages[@]}") ;;
cross) packages=("${demo_packages[@]}" "${test_packages[@]}" "${cross_packages[@]}") ;;
windows) packages=("${windows_packages[@]}") ;;
*)
    echo "install-deps: unknown profile '$profile' (use demo, test, cross or windows)" >&2
    exit 2
    ;;
esac

if ! command -v dpkg-query >/dev/null 2>&1; then
    echo "install-deps: dpkg-query not found; this script installs Debian packages:" >&2
    echo "  ${packages[*]}" >&2
    exit 1
fi

# Packages of another architecture (name:arch) need that architecture known to dpkg first.
foreign_architectures=$(dpkg --print-foreign-architectures)
for package in "${packages[@]}"; do
    if [[ "$package" == *:* ]] && ! grep -qx "${package##*:}" <<<"$foreign_architectures"; then
        architecture=${package##*:}
        echo "install-deps: adding the $architecture architecture"
        if [ "$(id -u)" -eq 0 ]; then dpkg --add-architecture "$architecture"; else sudo dpkg --add-architecture "$architecture"; fi
        foreign_architectures+=$'\n'"$architecture"
    fi
done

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
