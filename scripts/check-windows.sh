#!/usr/bin/env bash
# The Windows programs, cross-built with MinGW-w64 and checked under Wine:
#   - the render tests (reference frames, fast and threaded paths against the general one) and
#     the text tests (FreeType, code page 949) as .exe under Wine, through ctest;
#   - swr-render.exe draws the same frames, bit for bit, as the native swr-render of build/;
#   - swr-gallery.exe draws the same picture as the native swr-gallery (FreeType, CP949 text);
#   - the demo under Wine on a private Xvfb server: its client area shows exactly the frame it
#     drew, before and after arrow keys, scaled and centred when resized, and closing it ends it
#     with status 0 (tests/window/window_test.sh, as for the native demo).
# Needs the native release build (build/bin/swr-render, swr-gallery, window_probe) and the
# packages of install-deps.sh's test and windows profiles. One Wine server runs for the whole check.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=$(nproc 2>/dev/null || echo 2)

echo "== Windows: libraries (built once, kept in build-windows/deps)"
./scripts/build-windows-deps.sh build-windows

echo "== Windows: build"
cmake --preset windows >/dev/null
cmake --build --preset windows -j"$jobs"

export WINEPREFIX=$root/build-windows/wine
export WINEDEBUG=-all
export WINEDLLOVERRIDES=mscoree,mshtml=
# A persistent server: every Wine start below finds it running instead of starting its own.
# The server and the Wine services the first start launches live on: they must not hold this
# script's output open, or whoever reads it would wait for them.
wineserver -p >/dev/null 2>&1 </dev/null || true # already running is fine
trap 'wineserver -k 2>/dev/null || true' EXIT
# The first start makes the prefix (a few seconds) and starts the services; do it here, out of
# any test's timing.
./scripts/wine-run.sh cmd /c exit 0 >/dev/null 2>&1 </dev/null || true

echo "== Windows: render and text tests under Wine"
ctest --preset windows

echo "== Windows: swr-render.exe against the native swr-render"
native=$root/build/bin/swr-render
windows=$root/build-windows/bin/swr-render.exe
work=$(mktemp -d "${TMPDIR:-/tmp}/check-windows.XXXXXX")
trap 'wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
cameras=("0 60 320x200" "0.7 45 320x200" "-2.3 80 320x200" "3.14159 25 640x400" "1.1 60 1920x1200")
for camera in "${cameras[@]}"; do
    read -r angle distance size <<<"$camera"
    (cd assets && "$native" chess.tmd --angle "$angle" --distance "$distance" --size "$size" --raw "$work/native.dib16")
    (cd assets && "$root/scripts/wine-run.sh" "$windows" chess.tmd --angle "$angle" --distance "$distance" \
        --size "$size" --raw "$work/windows.dib16")
    if ! cmp -s "$work/native.dib16" "$work/windows.dib16"; then
        echo "check-windows: FAIL: swr-render.exe differs from swr-render at angle $angle distance $distance $size"
        exit 1
    fi
    echo "same frame: angle $angle distance $distance $size"
done

echo "== Windows: swr-gallery.exe against the native swr-gallery (Latin and Korean text)"
# The Windows programs read their fonts from the fonts folder beside them, as in the package.
mkdir -p build-windows/bin/fonts
cp /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf /usr/share/fonts/truetype/nanum/NanumGothic.ttf build-windows/bin/fonts/
"$root/build/bin/swr-gallery" "$work/gallery-native.dib16"
./scripts/wine-run.sh build-windows/bin/swr-gallery.exe "$work/gallery-windows.dib16"
cmp -s "$work/gallery-native.dib16" "$work/gallery-windows.dib16" ||
    { echo "check-windows: FAIL: swr-gallery.exe differs from swr-gallery"; exit 1; }
echo "same picture: swr-gallery"

echo "== Windows: the demo under Wine on Xvfb"
# The Wine desktop process started above has no display: stop the server, so that the demo's
# start brings up a new one on the test's private X server.
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true
cat >"$work/sw-rasterizer" <<WRAPPER
#!/usr/bin/env bash
exec "$root/scripts/wine-run.sh" "$root/build-windows/bin/sw-rasterizer.exe" "\$@"
WRAPPER
chmod +x "$work/sw-rasterizer"
WINDOW_TEST_POSITION=any bash tests/window/window_test.sh "$work/sw-rasterizer" build/bin/window_probe assets "$native"

echo "Windows checks passed."
