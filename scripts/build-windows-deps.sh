#!/usr/bin/env bash
# Builds the libraries the Windows programs need that Debian ships for Linux only, with the
# MinGW-w64 cross compilers, into BUILD_DIR/deps (default build-windows/deps):
#   FreeType   from Debian's source package (apt-get source through a private deb-src list, so
#              the system's sources stay as they are), built by its own CMake with the bundled
#              zlib and no other optional library;
#   GoogleTest from /usr/src/googletest (Debian's googletest package).
# Nothing comes from anywhere but Debian's archive. Each library is built once: a finished one
# leaves a stamp in deps/, and the script does nothing more for it.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build=$(readlink -f "${1:-build-windows}")
deps=$build/deps
work=$build/deps-src
toolchain=$root/cmake/toolchains/mingw-w64-x86_64.cmake
mkdir -p "$deps" "$work"

# The dependencies are plain C/C++ libraries: build them optimised, without our warnings.
cross_cmake() {
    local source=$1 binary=$2
    shift 2
    cmake -S "$source" -B "$binary" -G "Unix Makefiles" \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_INSTALL_PREFIX="$deps" -DBUILD_SHARED_LIBS=OFF -DCMAKE_CROSSCOMPILING_EMULATOR= "$@" >"$binary.log"
    cmake --build "$binary" -j"$(nproc 2>/dev/null || echo 2)" >>"$binary.log"
    cmake --install "$binary" >>"$binary.log"
}

build_freetype() {
    [ -f "$deps/freetype.stamp" ] && return 0
    echo "== FreeType for Windows (Debian's source package)"
    local apt=$work/apt
    mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$work/freetype"
    # A private list and state: apt-get update here neither reads nor rewrites the system's.
    echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://deb.debian.org/debian bookworm main" \
        >"$apt/sources.list"
    local options=(-o Dir::Etc::sourcelist="$apt/sources.list" -o Dir::Etc::sourceparts=-
        -o Dir::State::Lists="$apt/lists" -o Dir::Cache="$apt/cache" -o APT::Sandbox::User=root
        -o Debug::NoLocking=1)
    apt-get "${options[@]}" -qq update
    (cd "$work/freetype" && rm -rf source freetype_* && apt-get "${options[@]}" -qq --download-only source freetype)
    local dsc
    dsc=$(ls "$work"/freetype/freetype_*.dsc | head -n 1)
    # apt checked the files against the signed index; dpkg-source need not look for the
    # uploader's key, which is not installed here. Debian's patches are applied.
    (cd "$work/freetype" && dpkg-source --no-check -x "$dsc" source >/dev/null)
    # Debian's "+dfsg" tarball leaves out some bundled parts; the zlib FreeType bundles is
    # still there, and that is the only compression FreeType needs for TrueType fonts.
    rm -rf "$work/freetype/build"
    cross_cmake "$work/freetype/source" "$work/freetype/build" \
        -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON \
        -DFT_DISABLE_ZLIB=ON
    touch "$deps/freetype.stamp"
}

build_googletest() {
    [ -f "$deps/googletest.stamp" ] && return 0
    echo "== GoogleTest for Windows (/usr/src/googletest)"
    [ -f /usr/src/googletest/CMakeLists.txt ] || { echo "install Debian's googletest package" >&2; exit 1; }
    rm -rf "$work/googletest"
    cross_cmake /usr/src/googletest "$work/googletest" -DBUILD_GMOCK=OFF -Dgtest_disable_pthreads=OFF
    touch "$deps/googletest.stamp"
}

build_freetype
build_googletest
