#!/usr/bin/env bash
# What a long, loud sound track costs Create: 20 photos shown 20 s each with 1 s
# cross-fades at 1920x1080 (a 419 s movie) under 400 s of loud sound (a tone and
# pink noise peaking at -1 dBFS), Create pressed in the main window offscreen.
# With an older build's create_bench given, the two run in turn under GNU time; the
# medians of wall time, CPU time and peak memory are printed, and their ratios
# (RUNS=n sets the repetitions, 5 by default).
#
#   bash bench/long_sound_bench.sh [old/build/bench/create_bench]
#
# Inputs are made once in bench/out/long_sound (ImageMagick, ffmpeg, sox).
set -euo pipefail
cd "$(dirname "$0")/.."
source bench/create_runs.sh
ROOT=$PWD
IN=$ROOT/bench/out/long_sound
CREATE=$ROOT/build/bench/create_bench
OLD=${1:-}
RUNS=${RUNS:-5}
[ -x "$CREATE" ] || { echo "build first: bash scripts/build.sh" >&2; exit 1; }
mkdir -p "$IN"
make_photos "$IN" 20
if [ ! -s "$IN/loud.flac" ]; then
    ffmpeg -v error -y -f lavfi -i "sine=f=440:d=400:sample_rate=48000" \
        -f lavfi -i "anoisesrc=d=400:c=pink:a=0.3:r=48000" \
        -filter_complex "[0][1]amix=inputs=2:normalize=0" -ac 2 -c:a flac "$IN/raw.flac"
    sox "$IN/raw.flac" "$IN/loud.flac" norm -1
    rm -f "$IN/raw.flac"
fi
photos=("$IN"/p*.jpg)
args=(--size 1920x1080 --show 20 --fade 1 --sound "$IN/loud.flac" "${photos[@]}")
create_runs "$IN/runs" "$RUNS" "$OLD" "${args[@]}"
