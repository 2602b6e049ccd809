#!/usr/bin/env bash
# Draws the project pictures (toolbar icons, canvas backdrops, logos) with
# ImageMagick. Run once by hand after changing a drawing; the results are
# committed. Pictures marked transparent in the program are drawn on pure white,
# which is left out when they are drawn.
set -euo pipefail
cd "$(dirname "$0")"
F=DejaVu-Sans-Bold
out() { # out <file> <convert args...>: writes PNG or LZW TIFF without alpha
  local file=$1; shift
  case $file in
    *.tif) convert "$@" -strip -alpha off -depth 8 -compress lzw "$file" ;;
    *) convert "$@" -strip -alpha off -depth 8 -define png:exclude-chunks=date,time "PNG24:$file" ;;
  esac
}

# Toolbar icons, 32 x 32.
out advanced.png -size 32x32 xc:white -fill '#5A6470' -stroke '#3A424C' -strokewidth 1 \
  -draw 'circle 16,16 16,4' -fill white -draw 'circle 16,16 16,10' \
  -stroke '#3A424C' -strokewidth 3 -draw 'line 16,1 16,5' -draw 'line 16,27 16,31' \
  -draw 'line 1,16 5,16' -draw 'line 27,16 31,16'
out folder.png -size 32x32 xc:'#ECECEC' -fill '#E8B23A' -stroke '#9A6F12' -strokewidth 1 \
  -draw 'roundrectangle 3,8 14,13 2,2' -draw 'roundrectangle 3,11 29,27 2,2'
out help.png -size 32x32 xc:'#ECECEC' -fill '#2F6FCF' -stroke '#1D4A8F' -draw 'circle 16,16 16,3' \
  -stroke none -fill white -font $F -pointsize 20 -gravity center -annotate +0+1 '?'
out page.png -size 32x32 xc:'#ECECEC' -fill white -stroke '#6A6A6A' -draw 'polygon 7,3 20,3 26,9 26,29 7,29' \
  -fill '#D8D8D8' -draw 'polygon 20,3 20,9 26,9' -stroke '#9AA6B4' \
  -draw 'line 10,14 23,14' -draw 'line 10,18 23,18' -draw 'line 10,22 23,22'
out save.png -size 32x32 xc:'#ECECEC' -fill '#3A6EA8' -stroke '#234A75' -draw 'roundrectangle 4,4 28,28 3,3' \
  -stroke none -fill white -draw 'rectangle 9,5 23,13' -fill '#C9D6E6' -draw 'rectangle 10,19 22,27' \
  -fill '#234A75' -draw 'rectangle 18,6 21,12'
out smBRQLogo.png -size 32x32 xc:white -fill '#1F5F8B' -draw 'circle 16,16 16,2' \
  -fill '#F4F4F4' -font $F -pointsize 17 -gravity center -annotate +0+1 'W'

# List buttons, 24 x 24, all transparent.
out remove.png -size 24x24 xc:white -fill '#C8372D' -draw 'circle 12,12 12,2' \
  -fill '#FDFDFD' -draw 'rectangle 6,10 18,13'
out add.tif -size 24x24 xc:white -fill '#2E9B45' -draw 'circle 12,12 12,2' \
  -fill '#FDFDFD' -draw 'rectangle 6,10 18,13' -draw 'rectangle 10,6 13,18'
out 'folder add.tif' -size 24x24 xc:white -fill '#E8B23A' -stroke '#9A6F12' \
  -draw 'roundrectangle 1,5 9,9 1,1' -draw 'roundrectangle 1,7 19,19 1,1' \
  -stroke none -fill '#2E9B45' -draw 'circle 18,17 18,11' -fill '#FDFDFD' \
  -draw 'rectangle 15,16 21,18' -draw 'rectangle 17,14 19,20'
out 'duplicate add.png' -size 24x24 xc:white -fill '#B7C4D3' -stroke '#56667A' \
  -draw 'rectangle 2,2 13,13' -fill '#DCE4EE' -draw 'rectangle 6,6 17,17' \
  -stroke none -fill '#2E9B45' -draw 'circle 18,18 18,12' -fill '#FDFDFD' \
  -draw 'rectangle 15,17 21,19' -draw 'rectangle 17,15 19,21'
out colorAdd.png -size 24x24 xc:white -stroke '#444444' \
  -fill '#D94141' -draw 'rectangle 2,2 9,9' -fill '#3F8F3F' -draw 'rectangle 10,2 17,9' \
  -fill '#3F63C9' -draw 'rectangle 2,10 9,17' \
  -stroke none -fill '#2E9B45' -draw 'circle 17,17 17,11' -fill '#FDFDFD' \
  -draw 'rectangle 14,16 20,18' -draw 'rectangle 16,14 18,20'

# Logo of the main and About windows, 147 x 127, transparent.
out trllogo.png -size 147x127 xc:white \
  -fill '#1F5F8B' -draw 'roundrectangle 18,8 128,78 10,10' \
  -fill '#F4F4F4' -draw 'rectangle 30,18 116,68' \
  -fill '#7FB3D5' -draw 'polygon 30,68 58,38 78,58 92,46 116,68' \
  -fill '#E8B23A' -draw 'circle 100,30 100,24' \
  -fill '#1F5F8B' -font $F -pointsize 22 -gravity south -annotate +0+14 'Trelvane'

# Backdrops of the three steps on the main window's first page.
step() { # step <file> <w> <h> <number> <label>
  out "$1" -size "$2x$3" xc:'#ECECEC' -fill '#FFFFFF' -stroke '#B5B5B5' \
    -draw "roundrectangle 4,4 $(($2-5)),$(($3-5)) 10,10" -stroke none \
    -fill '#1F5F8B' -draw "circle $(($3/2)),$(($3/2)) $(($3/2)),10" \
    -fill white -font $F -pointsize $(($3/3)) -draw "text $(($3/2-$3/10)),$(($3/2+$3/9)) '$4'" \
    -fill '#3A424C' -pointsize $(($3/4)) -draw "text $(($3+6)),$(($3/2+$3/10)) '$5'"
}
step audioImage.png 271 111 1 'Audio'
step ImageImage.png 249 100 2 'Images'
step CreateImage.png 173 58 3 'Create'
