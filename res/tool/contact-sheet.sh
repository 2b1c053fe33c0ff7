#!/usr/bin/env bash
# Lays every rendered skin picture out on one PNG, labelled and grouped, on the
# window's bar colour, to judge the skin at a glance after editing res/skin.
#   res/tool/contact-sheet.sh [<build dir>] [<output.png>]
# The build dir defaults to build/plain (its pictures are in res/skin/ there).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/plain}
out=${2:-$build/skin-contact-sheet.png}
pictures=$build/res/skin
[ -d "$pictures" ] || { echo "contact-sheet.sh: no pictures in $pictures; build ostrel_skin_pictures first" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
background='#1b1b1b'

# One labelled row of pictures, each enlarged by the given factor without
# smoothing, on tiles at least 110 pixels wide so that the labels fit.
row() {  # <name> <percent> <picture names...>
  local name=$1 scale=$2; shift 2
  local files=()
  for p in "$@"; do
    local f
    f=$(ls "$pictures/$p".* 2>/dev/null | head -n 1) || true
    [ -n "$f" ] || { echo "contact-sheet.sh: no picture $p" >&2; exit 1; }
    convert "$f" -filter point -resize "$scale%" "$work/$p.png"
    local size width height
    size=$(identify -format '%w %h' "$work/$p.png")
    width=${size% *} height=${size#* }
    [ "$width" -ge 110 ] || width=110
    convert "$work/$p.png" -background "$background" -gravity center -extent "${width}x${height}" \
      -set label "${p#ID*_}" "$work/$p.png"
    files+=("$work/$p.png")
  done
  montage -font DejaVu-Sans -pointsize 11 -fill '#bbbbbb' -background "$background" \
    "${files[@]}" -tile "${#files[@]}x1" -geometry +8+6 "$work/row-$name.png"
}

buttons() { for b in "$@"; do echo "IDPNG_$b IDPNG_${b}_HOVER IDPNG_${b}_PRESSED"; done; }

# shellcheck disable=SC2046  # the button lists are meant to split into names
row 1-transport 200 $(buttons OPEN_FOLDER STOP PREV BACKWARD)
row 2-transport 200 $(buttons PLAY PAUSE FORWARD NEXT)
row 3-window 200 $(buttons SNAPSHOT MINIMIZE RESTORE CLOSE)
row 4-maps 200 IDPNG_GOOGLE_MAP IDPNG_GOOGLE_MAP_PRESSED IDPNG_BAIDU_MAP IDPNG_BAIDU_MAP_PRESSED
row 5-gauges 100 IDPNG_SPEED_DIAL IDPNG_NEEDLE IDPNG_COMPASS_N IDPNG_COMPASS_NE IDPNG_COMPASS_E IDPNG_COMPASS_SE
row 6-compass 100 IDPNG_COMPASS_S IDPNG_COMPASS_SW IDPNG_COMPASS_W IDPNG_COMPASS_NW IDPNG_TITLE IDR_MAINFRAME
row 7-lists 400 IDB_HEADER_BACK IDB_HEADER_SEPARATOR IDB_ROW_EVEN IDB_ROW_ODD IDB_ROW_FOCUS IDB_SCROLL_SKIN
row 8-strips 100 IDPNG_SLIDER_BAR IDB_SLIDER_CHANNEL IDB_SLIDER_ACTIVE
row 9-back 25 IDPNG_TOP_BAR IDPNG_BOTTOM_BAR IDPNG_SEPARATOR IDPNG_VIDEO_BACK IDPNG_MAP_BACK

convert -background "$background" "$work"/row-*.png -gravity west -append "$out"
echo "$out"
