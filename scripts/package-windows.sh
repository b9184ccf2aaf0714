#!/usr/bin/env bash
# Writes the Windows package: a zip with sw-rasterizer.exe, swr-render.exe and swr-gallery.exe,
# the shipped chess scene, the fonts the programs use (DejaVu Sans for the frame counter and the
# gallery, Nanum Gothic for the gallery's Korean text, with their licences) and a short README.
#   usage: scripts/package-windows.sh [OUT.zip]   (default build-windows/sw-rasterizer-windows.zip)
# Builds the programs first (preset windows) if they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
out=${1:-build-windows/sw-rasterizer-windows.zip}
case $out in /*) ;; *) out=$root/$out ;; esac

programs=(sw-rasterizer swr-render swr-gallery)
fonts=(/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf /usr/share/fonts/truetype/nanum/NanumGothic.ttf)
for font in "${fonts[@]}"; do
    [ -f "$font" ] || { echo "package-windows: $font is missing (install fonts-dejavu-core and fonts-nanum)" >&2; exit 1; }
done
command -v zip >/dev/null || { echo "package-windows: zip is not installed" >&2; exit 1; }

missing=0
for program in "${programs[@]}"; do
    [ -f "build-windows/bin/$program.exe" ] || missing=1
done
if [ "$missing" -ne 0 ]; then
    ./scripts/build-windows-deps.sh build-windows
    cmake --preset windows >/dev/null
    cmake --build build-windows -j"$(nproc 2>/dev/null || echo 2)" --target "${programs[@]}"
fi

stage=$(mktemp -d "${TMPDIR:-/tmp}/package-windows.XXXXXX")
trap 'rm -rf "$stage"' EXIT
top=$stage/sw-rasterizer
mkdir -p "$top/fonts"
for program in "${programs[@]}"; do
    # Without symbols the programs are a third of the size.
    x86_64-w64-mingw32-strip -o "$top/$program.exe" "build-windows/bin/$program.exe"
done
cp assets/chess.tmd assets/chess_atlas.dib16 "$top/"
cp "${fonts[@]}" "$top/fonts/"
cp /usr/share/doc/fonts-dejavu-core/copyright "$top/fonts/DejaVu-copyright.txt"
cp /usr/share/doc/fonts-nanum/copyright "$top/fonts/Nanum-copyright.txt"
sed 's/$/\r/' >"$top/README.txt" <<'README'
SW Rasterizer for Windows (64-bit)

A software 3D renderer that draws every pixel itself on the CPU.

  sw-rasterizer.exe            the demo: a textured chess scene in a 320x200 window
  sw-rasterizer.exe --scale 3  the same window three times larger
  swr-render.exe --angle 0.6 --out frame.png
                               one frame of the scene without a window
  swr-gallery.exe gallery.png  every 2D drawing operation in one picture

Start the programs in this folder: without a model name they load chess.tmd from the working
directory. Fonts are read from the fonts folder beside the programs.

Keys in the demo: left/right turn the model, up/down move the eye nearer/farther, F1 shows the
frame times, F11 switches full screen, closing the window quits.

Every program answers --help. This build writes still images (.png, .jpg, .bmp, .tga, .dib16);
animations (.webp, .gif) are available in the Linux build only.

The fonts are DejaVu Sans and Nanum Gothic; their licences are in the fonts folder.
README

rm -f "$out"
mkdir -p "$(dirname "$out")"
(cd "$stage" && zip -q -r -X "$out" sw-rasterizer)
echo "package-windows: wrote $out"
