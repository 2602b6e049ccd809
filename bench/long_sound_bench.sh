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
ROOT=$PWD
IN=$ROOT/bench/out/long_sound
CREATE=$ROOT/build/bench/create_bench
OLD=${1:-}
RUNS=${RUNS:-5}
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
mkdir -p "$IN/runs"
builds=(new)
[ -n "$OLD" ] && builds+=(old)
for r in $(seq 1 "$RUNS"); do
    for b in "${builds[@]}"; do
        exe=$CREATE
        [ "$b" = old ] && exe=$OLD
        echo "run $r: $b build"
        /usr/bin/time -v -o "$IN/runs/$b.$r.time" "$exe" --out "$IN/runs/$b.$r.mov" "${args[@]}" \
            >"$IN/runs/$b.$r.log" 2>&1 || echo "  run failed (see $IN/runs/$b.$r.log)"
    done
done
python3 bench/gnu_time.py "$IN/runs" "$RUNS" "${builds[@]}"
