#!/bin/sh
# Turns the icon drawing assets/art/tolvek.svg into the files a desktop install and the window
# need. The results are committed, so building never needs this script; run it after editing
# the SVG and commit both.
#
#   assets/icons/hicolor/<n>x<n>/apps/tolvek.png   n = 16 22 24 32 48 64 128 256
#   assets/icons/hicolor/scalable/apps/tolvek.svg   the drawing itself
#   assets/icons/tolvek-window.bmp                  64 x 64, 32-bit with alpha, for the window:
#                                                   plain SDL reads it (SDL_LoadBMP) without
#                                                   SDL_image
#
# Needs rsvg-convert (librsvg2-bin) and ImageMagick 6 (imagemagick).
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
svg="$root/assets/art/tolvek.svg"
icons="$root/assets/icons"
# Debian's ImageMagick by its full path: another program called convert may come first on PATH.
magick=/usr/bin/convert

if [ "$#" -ne 0 ]; then
    echo "make_icons.sh: takes no arguments (it remakes every icon file from $svg)" >&2
    exit 2
fi
if ! command -v rsvg-convert >/dev/null 2>&1; then
    echo "make_icons.sh: rsvg-convert not found; install librsvg2-bin, nothing was made" >&2
    exit 1
fi
if [ ! -x "$magick" ]; then
    echo "make_icons.sh: $magick not found; install imagemagick, nothing was made" >&2
    exit 1
fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

for n in 16 22 24 32 48 64 128 256; do
    dir="$icons/hicolor/${n}x${n}/apps"
    mkdir -p "$dir"
    rsvg-convert --width "$n" --height "$n" --output "$tmp/icon.png" "$svg"
    # No dates or other metadata: the same drawing always gives the same bytes.
    "$magick" "$tmp/icon.png" -strip -define png:exclude-chunks=date,time "PNG32:$dir/tolvek.png"
    echo "made assets/icons/hicolor/${n}x${n}/apps/tolvek.png"
done

mkdir -p "$icons/hicolor/scalable/apps"
cp "$svg" "$icons/hicolor/scalable/apps/tolvek.svg"
echo "made assets/icons/hicolor/scalable/apps/tolvek.svg"

# The window icon: a BMP with a V4 header and an alpha mask (bmp4), which SDL_LoadBMP reads with
# its transparency; rows bottom-up, 32 bits a pixel.
rsvg-convert --width 64 --height 64 --output "$tmp/window.png" "$svg"
"$magick" "$tmp/window.png" -strip -define bmp:format=bmp4 "BMP:$icons/tolvek-window.bmp"
echo "made assets/icons/tolvek-window.bmp ($($magick "$icons/tolvek-window.bmp" -format '%wx%h' info:))"
