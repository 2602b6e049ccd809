#!/usr/bin/env bash
# Peak memory and time of Create at the largest movie sizes the program accepts
# (8192 x 4352 and 4352 x 8192: the most blocks an H.264 picture may have), next
# to 1920 x 1080, with generated 12-megapixel photos, a watermark, a sound file,
# show 3, fade 1, cross-fade (build/bench/create_bench under /usr/bin/time -v).
# Prints, per size, the peak memory, the wall time, the bytes a movie pixel cost
# and the H.264 level the movie is marked with. Inputs are cached in bench/out/.
#
#   bash bench/largest_size_bench.sh [pictures]      (default 2)
#   SIZES="8192x4352" bash bench/largest_size_bench.sh 6
#
# A run at the largest size takes a few GB: run one such measurement at a time.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
CREATE=$ROOT/build/bench/create_bench
[ -x "$CREATE" ] || { echo "build first: bash scripts/build.sh" >&2; exit 1; }
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (apt-get install time)" >&2; exit 1; }
PICTURES=${1:-2}
SIZES=${SIZES:-"1920x1080 8192x4352 4352x8192"}
IN=$ROOT/bench/out/inputs
OUT=$ROOT/bench/out/largest
mkdir -p "$IN" "$OUT"

photo() { # seed -> a 4000 x 3000 photo-like JPEG with camera metadata
    local f=$IN/large$(printf %02d "$1").jpg
    if [ ! -s "$f" ]; then
        convert -seed "$1" -size 1000x750 plasma:fractal -blur 0x1 -resize 4000x3000\! \
            -seed "$1" -attenuate 0.6 +noise Gaussian -quality 92 "$f.tmp.jpg"
        exiftool -q -overwrite_original -Make=Trelvane -Model=BenchCam -Orientation#=1 "$f.tmp.jpg"
        mv "$f.tmp.jpg" "$f"
    fi
    echo "$f"
}
photos=()
for i in $(seq 1 "$PICTURES"); do photos+=("$(photo "$i")"); done
[ -s "$IN/large.mp3" ] || ffmpeg -v error -y -f lavfi -i "sine=f=330:d=30,volume=0.4" -ac 2 -ar 44100 \
    -c:a libmp3lame -b:a 192k "$IN/large.mp3"

printf '%-11s %9s %8s %12s %6s\n' size "peak MiB" "wall s" "bytes/pixel" level
for size in $SIZES; do
    movie=$OUT/$size.mov
    rm -f "$movie"
    if ! /usr/bin/time -v -o "$OUT/$size.time" "$CREATE" --out "$movie" --size "$size" --show 3 --fade 1 \
        --sound "$IN/large.mp3" "${photos[@]}" >"$OUT/$size.log" 2>&1; then
        echo "$size: the run failed (see $OUT/$size.log)"
        continue
    fi
    kb=$(awk -F': ' '/Maximum resident set size/ {print $2}' "$OUT/$size.time")
    wall=$(awk -F': ' '/Elapsed \(wall clock\)/ {print $2}' "$OUT/$size.time" |
        awk -F: '{s = 0; for (i = 1; i <= NF; i++) s = s * 60 + $i; print s}')
    level=$(ffprobe -v error -select_streams v:0 -show_entries stream=level -of csv=p=0 "$movie")
    w=${size%x*} h=${size#*x}
    printf '%-11s %9d %8.1f %12.0f %6s\n' "$size" $((kb / 1024)) "$wall" "$(echo "$kb * 1024 / ($w * $h)" | bc -l)" \
        "$(echo "$level / 10" | bc -l | sed 's/0*$//;s/\.$//')"
done
