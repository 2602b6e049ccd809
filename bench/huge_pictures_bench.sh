#!/usr/bin/env bash
# Peak memory and time of Create with huge pictures: generated 10000 x 10000 PNGs
# (100 megapixels, the largest the readers take; a PNG is decoded whole whatever
# the movie size) in a 1920 x 1080 movie with a watermark, show 3, fade 1,
# cross-fade (build/bench/create_bench under /usr/bin/time -v), against an older
# build's create_bench when one is named. CORES limits the run to those cores
# (taskset), as a machine with fewer would. Inputs are cached in bench/out/.
# KIND=progressive takes progressive colour JPEGs of that size instead (cjpeg
# -progressive), KIND=cmyk progressive CMYK JPEGs (jpegtran's fill grows a small
# one made by ImageMagick): decoded at 1/4 of their size, but with every
# coefficient of the file kept while they are.
#
#   bash bench/huge_pictures_bench.sh [old/build/bench/create_bench]   (8 pictures)
#   PICTURES=4 CORES=0,1 bash bench/huge_pictures_bench.sh
#   KIND=cmyk PICTURES=4 bash bench/huge_pictures_bench.sh [old/build/bench/create_bench]
#
# A run takes a few GB: run one such measurement at a time.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
CREATE=$ROOT/build/bench/create_bench
OLD=${1:-}
[ -x "$CREATE" ] || { echo "build first: bash scripts/build.sh" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (apt-get install time)" >&2; exit 1; }
PICTURES=${PICTURES:-8}
IN=$ROOT/bench/out/inputs
OUT=$ROOT/bench/out/huge
mkdir -p "$IN" "$OUT"

KIND=${KIND:-png}
case $KIND in
png) SUFFIX=png ;;
progressive | cmyk) SUFFIX=jpg ;;
*) echo "KIND is png, progressive or cmyk" >&2; exit 1 ;;
esac
picture() { # index -> a flat-colour 10000 x 10000 picture of the KIND
    local f number
    printf -v number %02d "$1"
    f=$IN/huge-$KIND$number.$SUFFIX
    [ "$KIND" = png ] && f=$IN/huge$number.png # as earlier runs cached them
    local tmp=$f.tmp.$SUFFIX
    local colour
    colour=$(printf '%02x%02x%02x' $((40 * $1 % 256)) 120 $((200 - 10 * $1)))
    if [ ! -s "$f" ]; then
        case $KIND in
        png) # about 300 KB
            ffmpeg -v error -y -f lavfi -i "color=c=0x$colour:s=10000x10000" -frames:v 1 -pix_fmt rgb24 "$tmp" ;;
        progressive) # about 600 KB
            ffmpeg -v error -f lavfi -i "color=c=0x$colour:s=10000x10000" -frames:v 1 -pix_fmt rgb24 \
                -c:v ppm -f image2pipe - | cjpeg -progressive -outfile "$tmp" ;;
        cmyk) # about 1.5 MB
            convert -size 1000x1000 "xc:#$colour" -colorspace CMYK -sampling-factor 1x1 "$tmp.small.jpg"
            jpegtran -crop 10000x10000f+0+0 -progressive -outfile "$tmp" "$tmp.small.jpg"
            rm -f "$tmp.small.jpg" ;;
        esac
        mv "$tmp" "$f"
    fi
    echo "$f"
}
pictures=()
for i in $(seq 1 "$PICTURES"); do pictures+=("$(picture "$i")"); done

measure() { # name create_bench
    local movie=$OUT/$1.mov
    local pin=()
    [ -n "${CORES:-}" ] && pin=(taskset -c "$CORES")
    rm -f "$movie"
    if ! "${pin[@]}" /usr/bin/time -v -o "$OUT/$1.time" "$2" --out "$movie" --size 1920x1080 --show 3 --fade 1 \
        "${pictures[@]}" >"$OUT/$1.log" 2>&1; then
        echo "$1: the run failed (see $OUT/$1.log)"
        return
    fi
    local kb wall
    kb=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$OUT/$1.time")
    wall=$(awk -F': ' '/Elapsed \(wall clock\)/ {print $2}' "$OUT/$1.time" |
        awk -F: '{s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; print s}')
    printf '%-6s %9d %8.1f\n' "$1" $((kb / 1024)) "$wall"
}
printf '%-6s %9s %8s\n' build "peak MiB" "wall s"
measure new "$CREATE"
[ -n "$OLD" ] && measure old "$OLD"
exit 0
