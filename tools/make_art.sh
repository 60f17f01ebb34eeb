#!/bin/sh
# Turns the hand-drawn SVG art in assets/art/ into the JPEG pictures the game loads from its own
# folder (assets/game/, copied beside the program by the build). The JPEGs are committed, so
# building the game never needs this script; run it after editing an SVG and commit both.
#
#   tools/make_art.sh                   remake back.JPG, char.jpg and haikei.jpg
#   tools/make_art.sh --mockup FILE     also compose a still of a game in progress into FILE (PNG)
#
# Needs rsvg-convert (librsvg2-bin) and ImageMagick 6 (imagemagick).
set -eu

root=$(cd "$(dirname "$0")/.." && pwd)
art="$root/assets/art"
game="$root/assets/game"
# Debian's ImageMagick by its full path: another program called convert may come first on PATH.
magick=/usr/bin/convert

mockup=""
case "${1:-}" in
    "") ;;
    --mockup)
        if [ -z "${2:-}" ]; then
            echo "make_art.sh: --mockup needs a file name for the picture" >&2
            exit 2
        fi
        mockup=$2 ;;
    *)
        echo "make_art.sh: unknown argument '$1' (use no argument, or --mockup FILE)" >&2
        exit 2 ;;
esac

if ! command -v rsvg-convert >/dev/null 2>&1; then
    echo "make_art.sh: rsvg-convert not found; install librsvg2-bin, nothing was made" >&2
    exit 1
fi
if [ ! -x "$magick" ]; then
    echo "make_art.sh: $magick not found; install imagemagick, nothing was made" >&2
    exit 1
fi

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# render SVG_NAME WIDTH HEIGHT JPEG_NAME
# The pictures are shown on a 16-bit screen, so quality 92 with full-resolution colour (no chroma
# subsampling, which would smear the small sprites' outlines) is plenty. Baseline, plain RGB,
# no metadata: the same source always gives the same bytes on the same tools.
render() {
    rsvg-convert --width "$2" --height "$3" --output "$tmp/$1.png" "$art/$1.svg"
    "$magick" "$tmp/$1.png" -background black -alpha remove -alpha off -type TrueColor \
        -colorspace sRGB -sampling-factor 1x1 -interlace none -quality 92 -strip "jpg:$tmp/$4"
    size=$("$magick" "$tmp/$4" -format '%wx%h' info:)
    if [ "$size" != "$2x$3" ]; then
        echo "make_art.sh: $1.svg came out $size instead of $2x$3; $4 left as it was" >&2
        exit 1
    fi
    mv "$tmp/$4" "$game/$4"
    echo "made assets/game/$4 ($size, $(wc -c < "$game/$4") bytes)"
}

mkdir -p "$game"
render back 640 480 back.JPG
render char 325 65 char.jpg
render haikei 65 65 haikei.jpg

[ -n "$mockup" ] || exit 0

# The mock-up: the screen as a player sees it mid-game, composed from the JPEGs just made.
# Window controls are only imitated (grey menu bar, sunken borders, a plain button); the client
# area starts under the 20-pixel menu bar and the background is drawn from its top-left.
font=$(fc-match -f '%{file}' 'IPAPGothic' 2>/dev/null || true)
if [ -z "$font" ] || [ ! -f "$font" ]; then
    echo "make_art.sh: no Japanese Gothic font found; the mock-up is drawn without text" >&2
    font=""
fi

# hole X Y KIND HOLEY: one hole picture with its sunken border, the empty hole wiped in and the
# sprite of column KIND drawn at HOLEY (KIND "-" leaves the hole empty), clipped to 64 x 64.
hole() {
    if [ "$3" = "-" ]; then
        "$magick" "$game/haikei.jpg" -crop 64x64+0+0 +repage "$tmp/inner.png"
    else
        "$magick" "$game/haikei.jpg" \( "$game/char.jpg" -crop "65x65+$(($3 * 65))+0" +repage \) \
            -geometry "+0+$4" -composite -crop 64x64+0+0 +repage "$tmp/inner.png"
    fi
    "$magick" "$tmp/inner.png" \
        -bordercolor '#696969' -border 1 -fill '#e3e3e3' -draw 'line 65,0 65,65 line 0,65 65,65' \
        -bordercolor '#a0a0a0' -border 1 -fill '#ffffff' -draw 'line 67,0 67,67 line 0,67 67,67' \
        "$tmp/hole.png"
    "$magick" "$tmp/screen.png" "$tmp/hole.png" -geometry "+$1+$(($2 + 20))" -composite "$tmp/screen.png"
}

text() { # text X Y COLOUR SIZE STRING (client coordinates of the top-left)
    [ -n "$font" ] || return 0
    "$magick" "$tmp/screen.png" -font "$font" -pointsize "$4" -fill "$3" -gravity NorthWest \
        -annotate "+$1+$(($2 + 20))" "$5" "$tmp/screen.png"
}

"$magick" -size 640x480 xc:'#f0f0f0' \( "$game/back.JPG" -crop 640x460+0+0 +repage \) \
    -geometry +0+20 -composite -fill '#a0a0a0' -draw 'line 0,19 639,19' "$tmp/screen.png"
if [ -n "$font" ]; then
    "$magick" "$tmp/screen.png" -font "$font" -pointsize 12 -fill black \
        -gravity NorthWest -annotate +8+3 'げーむ' -annotate +56+3 'ランキング' -annotate +128+3 'バージョン情報' "$tmp/screen.png"
fi

# Captions: single black border, no fill, bold text in their own colours.
"$magick" "$tmp/screen.png" -fill none -stroke black \
    -draw 'rectangle 8,28 84,52 rectangle 88,28 152,52 rectangle 164,28 237,52' \
    -draw 'rectangle 240,28 304,52 rectangle 308,28 380,52 rectangle 384,28 448,52' "$tmp/screen.png"
text 11 9 '#80ffff' 20 'SCORE'
text 105 9 '#00ffff' 20 '1450'
text 167 9 '#80ff80' 20 'TIME'
text 257 9 '#c0ffc0' 20 '2512'
text 311 9 '#ffff00' 20 'Level'
text 433 9 '#ffff00' 20 '3'

# Time bar: blue, its right part already turned black.
"$magick" "$tmp/screen.png" -fill '#808080' -draw 'rectangle 8,56 448,72' \
    -fill '#0000ff' -draw 'rectangle 10,58 446,70' -fill black -draw 'rectangle 283,58 446,70' \
    "$tmp/screen.png"

hole 30 110 0 0       # 7: plain mole, up
hole 110 110 - 0      # 8: empty
hole 190 110 2 30     # 9: sunglasses, sinking
hole 30 190 - 0       # 4: empty, a miss cross below
hole 110 190 1 28     # 5: hard hat, coming out
hole 190 190 3 0      # 6: golden mole, up
hole 30 270 4 0       # 1: flower mole, up
hole 110 270 0 -20    # 2: hit, leaving through the top with its bonus
hole 190 270 1 0      # 3: hard hat, up
"$magick" "$tmp/screen.png" -stroke red -strokewidth 4 -draw 'line 32,212 96,276 line 96,212 32,276' \
    "$tmp/screen.png"
text 112 275 '#ffff00' 24 '+ 100 '

# Countdown text and the quit button.
"$magick" "$tmp/screen.png" -fill none -stroke black -draw 'rectangle 20,370 259,395' \
    -stroke none -fill '#f0f0f0' -draw 'rectangle 14,426 70,447' -fill none -stroke '#a0a0a0' \
    -draw 'line 70,426 70,447 line 14,447 70,447' "$tmp/screen.png"
text 22 349 '#ff0000' 24 'Go!!'
text 29 406 black 12 '終了'

cp "$tmp/screen.png" "$mockup"
echo "made $mockup"
