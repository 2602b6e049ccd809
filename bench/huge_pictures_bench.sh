#!/usr/bin/env bash
# Peak memory and time of Create with huge pictures: generated 10000 x 10000 PNGs
# (100 megapixels, the largest the readers take; a PNG is decoded whole whatever
# the movie size) in a 1920 x 1080 movie with a watermark, show 3, fade 1,
# cross-fade (build/bench/create_bench under /usr/bin/time -v), against an older
# build's create_bench when one is named. CORES limits the run to those cores
# (taskset), as a machine with fewer would. Inputs are cached in bench/out/.
#
#   bash bench/huge_pictures_bench.sh [old/build/bench/create_bench]   (8 pictures)
#   PICTURES=4 CORES=0,1 bash bench/huge_pictures_bench.sh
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

picture() { # index -> a flat-colour 10000 x 10000 PNG (about 300 KB)
    local f=$IN/huge$(printf %02d "$1").png
    if [ ! -s "$f" ]; then
        ffmpeg -v error -y -f lavfi -i "color=c=0x$(printf '%02x%02x%02x' $((40 * $1 % 256)) 120 $((200 - 10 * $1))):s=10000x10000" \
            -frames:v 1 -pix_fmt rgb24 "$f.tmp.png"
        mv "$f.tmp.png" "$f"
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
