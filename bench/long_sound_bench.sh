#!/usr/bin/env bash
# What a long, loud sound track costs Create: 20 photos shown 20 s each with 1 s
# cross-fades at 1920x1080 (a 419 s movie) under 400 s of loud sound (a tone and
# pink noise peaking at -1 dBFS), Create pressed in the main window offscreen.
# With an older build's create_bench given, both run in turn under farm-bench and
# their CPU and wall times are compared pair by pair.
#
#   bash bench/long_sound_bench.sh [old/build/bench/create_bench]
#
# Inputs are made once in bench/out/long_sound (ImageMagick, ffmpeg, sox).
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
IN=$ROOT/bench/out/long_sound
CREATE=$ROOT/build/bench/create_bench
[ -x "$CREATE" ] || { echo "build first: bash scripts/build.sh" >&2; exit 1; }
mkdir -p "$IN"
for i in $(seq 1 20); do
    [ -s "$IN/p$i.jpg" ] || convert -seed "$i" -size 600x400 plasma:fractal -resize 3000x2000\! \
        -attenuate 0.5 +noise Gaussian -quality 90 "$IN/p$i.jpg"
done
if [ ! -s "$IN/loud.flac" ]; then
    ffmpeg -v error -y -f lavfi -i "sine=f=440:d=400:sample_rate=48000" \
        -f lavfi -i "anoisesrc=d=400:c=pink:a=0.3:r=48000" \
        -filter_complex "[0][1]amix=inputs=2:normalize=0" -ac 2 -c:a flac "$IN/raw.flac"
    sox "$IN/raw.flac" "$IN/loud.flac" norm -1
    rm -f "$IN/raw.flac"
fi
photos=("$IN"/p*.jpg)
args=(--size 1920x1080 --show 20 --fade 1 --sound "$IN/loud.flac" "${photos[@]}")
export QT_QPA_PLATFORM=offscreen
if [ $# -ge 1 ]; then
    farm-bench -n 5 --timeout 1800 --vs "$1 --out $IN/old.mov ${args[*]}" -- "$CREATE" --out "$IN/new.mov" "${args[@]}"
else
    farm-bench -n 5 --timeout 900 -- "$CREATE" --out "$IN/new.mov" "${args[@]}"
fi
