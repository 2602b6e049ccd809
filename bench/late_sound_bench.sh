#!/usr/bin/env bash
# What sound rows late in a long file cost Create: 8 photos shown 4 s each with 1 s
# cross-fades at 1920x1080 under three 10 s rows that start at 1:55:00, 1:56:40 and
# 1:59:10 of a 2-hour Ogg Vorbis file of music-like sound (two gliding voices and a
# noise hit every half second, so the coder switches block sizes all through it),
# Create pressed in the main window offscreen. Each row's start is found by reading
# the file from its beginning. With an older build's create_bench given, the two run
# in turn; the medians of wall time, CPU time and peak memory are printed, and their
# ratios (RUNS=n sets the repetitions, 3 by default).
#
#   bash bench/late_sound_bench.sh [old/build/bench/create_bench]
#
# Inputs are made once in bench/out/late_sound (ImageMagick, ffmpeg).
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/create_runs.sh
ROOT=$PWD
IN=$ROOT/bench/out/late_sound
CREATE=$ROOT/build/bench/create_bench
OLD=${1:-}
RUNS=${RUNS:-3}
[ -x "$CREATE" ] || { echo "build first: bash scripts/build.sh" >&2; exit 1; }
mkdir -p "$IN"
make_photos "$IN" 8
if [ ! -s "$IN/music.ogg" ]; then
    # 200 s of music, repeated for two hours and coded once.
    ffmpeg -v error -y -f lavfi -i "aevalsrc=0.3*sin(2*PI*(150*t+2*t*t))+0.2*sin(2*PI*(420*t+1.5*t*t))\
+0.8*(random(0)-0.5)*exp(-30*mod(t\,0.5))|0.3*sin(2*PI*(180*t+1.7*t*t))+0.2*sin(2*PI*(510*t+1.2*t*t))\
+0.8*(random(1)-0.5)*exp(-30*mod(t\,0.5)):c=stereo:s=44100:d=200" -c:a pcm_f32le "$IN/music.wav"
    ffmpeg -v error -y -stream_loop -1 -i "$IN/music.wav" -t 7200 -c:a libvorbis -q:a 5 "$IN/music.tmp.ogg"
    mv "$IN/music.tmp.ogg" "$IN/music.ogg"
    rm -f "$IN/music.wav"
fi
photos=("$IN"/p*.jpg)
rows=()
for start in 6900 7000 7150; do
    rows+=(--start "$start" --duration 10 --sound "$IN/music.ogg")
done
create_runs "$IN/runs" "$RUNS" "$OLD" --size 1920x1080 --show 4 --fade 1 "${rows[@]}" "${photos[@]}"
