#!/usr/bin/env bash
# What pictures with a colour profile cost Create: 12 photos of 4000 x 3000, Create
# pressed in the main window (offscreen, build/bench/create_bench) at 1920 x 1080,
# show 3, fade 1. Two sets: CMYK JPEGs with a printer's profile embedded
# (ghostscript's default_cmyk.icc, as a print workflow hands them on), and the same
# photos as ordinary sRGB JPEGs without a profile. With an older build's
# create_bench given, each set runs with both in turn. Prints the medians of wall
# time, CPU time and peak memory (/usr/bin/time -v) and, with an older build, the
# ratios new / old.
#
#   bash bench/profile_bench.sh [old/build/bench/create_bench]
#
# RUNS=n sets the repetitions (default 3). Inputs are cached in bench/out/profiles/.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
OUT=$ROOT/bench/out/profiles
RUNS=${RUNS:-3}
N=12
CREATE=$ROOT/build/bench/create_bench
OLD=${1:-}
INKS=/usr/share/color/icc/ghostscript/default_cmyk.icc
[ -x "$CREATE" ] || { echo "build first: bash scripts/build.sh" >&2; exit 1; }
[ -s "$INKS" ] || { echo "needs $INKS: bash scripts/install-deps.sh" >&2; exit 1; }
mkdir -p "$OUT/in" "$OUT/runs"
export IN=$OUT/in INKS

make_photos() { # seed -> an sRGB photo and the same printed to the CMYK profile
    local plain=$IN/plain$(printf %02d "$1").jpg cmyk=$IN/cmyk$(printf %02d "$1").jpg
    if [ ! -s "$plain" ]; then
        convert -seed "$1" -size 1000x750 plasma:fractal -blur 0x1 -resize 4000x3000\! \
            -seed "$1" -attenuate 0.5 +noise Gaussian -quality 92 "$plain.tmp.jpg"
        mv "$plain.tmp.jpg" "$plain"
    fi
    if [ ! -s "$cmyk" ]; then
        local srgb=$IN/srgb.icc
        [ -s "$srgb" ] || cp /usr/share/color/icc/ghostscript/srgb.icc "$srgb"
        convert "$plain" -profile "$srgb" -profile "$INKS" -quality 92 "$cmyk.tmp.jpg"
        mv "$cmyk.tmp.jpg" "$cmyk"
    fi
}
export -f make_photos
seq 1 $N | xargs -P "$(nproc)" -I{} bash -c 'make_photos {}'

builds=(new)
[ -n "$OLD" ] && builds+=(old)
for r in $(seq 1 "$RUNS"); do
    for set in cmyk plain; do
        for b in "${builds[@]}"; do
            exe=$CREATE
            [ "$b" = old ] && exe=$OLD
            echo "run $r: $set photos, $b build"
            QT_QPA_PLATFORM=offscreen /usr/bin/time -v -o "$OUT/runs/$set.$b.$r.time" "$exe" \
                --out "$OUT/runs/$set.$b.$r.mov" --size 1920x1080 --show 3 --fade 1 "$IN/$set"*.jpg \
                >"$OUT/runs/$set.$b.$r.log" 2>&1 || echo "  run failed (see $OUT/runs/$set.$b.$r.log)"
        done
    done
done

python3 - "$OUT/runs" "$RUNS" "${builds[@]}" <<'PY'
import re, statistics, sys
d, runs, builds = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
sys.path.insert(0, "bench")
from gnu_time import timing
rows = {}
print(f"{'photos':8} {'build':6} {'wall s':>8} {'cpu s':>8} {'peak MB':>8}")
for s in ("cmyk", "plain"):
    for b in builds:
        ts = [timing(f"{d}/{s}.{b}.{r}.time") for r in range(1, runs + 1)]
        rows[s, b] = tuple(statistics.median(x[i] for x in ts) for i in range(3))
        w, c, p = rows[s, b]
        print(f"{s:8} {b:6} {w:8.2f} {c:8.1f} {p:8.0f}")
if "old" in builds:
    for s in ("cmyk", "plain"):
        n, o = rows[s, "new"], rows[s, "old"]
        print(f"{s} new / old: wall {n[0] / o[0]:.2f}x, cpu {n[1] / o[1]:.2f}x, peak {n[2] / o[2]:.2f}x")
PY
