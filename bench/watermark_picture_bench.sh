#!/usr/bin/env bash
# What a large watermark picture costs a movie: Create pressed in the main window
# (offscreen, build/bench/create_bench) with 40 photos of 1920 x 1080 and the
# same setup holding a 1000 x 667 or a 6000 x 4000 watermark picture (a PNG with
# transparency, in the lower right corner). Runs are interleaved; prints the
# medians of wall time, CPU time and peak memory of each, and the ratios.
#
#   bash bench/watermark_picture_bench.sh [scale choice]   (default 1: a quarter of
#                                                           the picture; 0: own size)
# RUNS=n sets the repetitions (default 3). Inputs are cached in bench/out/wmpicture/.
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
OUT=$ROOT/bench/out/wmpicture
RUNS=${RUNS:-3}
SCALE=${1:-1}
N=40
CREATE=$ROOT/build/bench/create_bench
[ -x "$CREATE" ] || { echo "build first: bash scripts/build.sh" >&2; exit 1; }
mkdir -p "$OUT/in" "$OUT/runs"

make_photo() { # seed -> a 1920x1080 JPEG with detail and grain
    local f=$IN/photo$(printf %02d "$1").jpg
    [ -s "$f" ] && return 0
    convert -seed "$1" -size 480x270 plasma:fractal -blur 0x1 -resize 1920x1080\! \
        -seed "$1" -attenuate 0.5 +noise Gaussian -quality 92 "$f.tmp.jpg"
    mv "$f.tmp.jpg" "$f"
}
export -f make_photo
export IN=$OUT/in
seq 1 $N | xargs -P "$(nproc)" -I{} bash -c 'make_photo {}'
make_mark() { # WxH -> a logo-like PNG with transparency
    local f=$IN/mark$1.png
    [ -s "$f" ] && return 0
    local w=${1%x*} h=${1#*x}
    convert -size "$1" xc:none -fill "rgba(255,255,255,0.8)" \
        -draw "roundrectangle $((w / 20)),$((h / 20)) $((w - w / 20)),$((h - h / 20)) $((w / 10)),$((h / 10))" \
        -fill "rgba(200,30,30,0.9)" -draw "circle $((w / 2)),$((h / 2)) $((w / 2)),$((h / 5))" \
        -seed 7 -attenuate 0.3 +noise Gaussian "$f.tmp.png"
    mv "$f.tmp.png" "$f"
}
make_mark 1000x667
make_mark 6000x4000
PHOTOS=("$IN"/photo*.jpg)

for r in $(seq 1 "$RUNS"); do
    for m in 1000x667 6000x4000; do
        echo "run $r: watermark picture $m"
        /usr/bin/time -v -o "$OUT/runs/$m.$r.time" "$CREATE" --out "$OUT/runs/$m.$r.mov" --size 1920x1080 \
            --show 3 --fade 1 --watermark-picture "$IN/mark$m.png" --watermark-scale "$SCALE" "${PHOTOS[@]}" \
            >"$OUT/runs/$m.$r.log" 2>&1 || echo "  run failed (see $OUT/runs/$m.$r.log)"
    done
done

python3 - "$OUT/runs" "$RUNS" <<'EOF'
import re, statistics, sys
d, runs = sys.argv[1], int(sys.argv[2])
sys.path.insert(0, "bench")
from gnu_time import timing
rows = {}
for m in ("1000x667", "6000x4000"):
    ts = [timing(f"{d}/{m}.{r}.time") for r in range(1, runs + 1)]
    rows[m] = tuple(statistics.median(x[i] for x in ts) for i in range(3))
print(f"{'watermark':10} {'wall s':>8} {'cpu s':>8} {'peak MB':>8}")
for m, (w, c, p) in rows.items():
    print(f"{m:10} {w:8.2f} {c:8.1f} {p:8.0f}")
s, l = rows["1000x667"], rows["6000x4000"]
print(f"large / small: wall {l[0] / s[0]:.2f}x, cpu {l[1] / s[1]:.2f}x, peak memory +{l[2] - s[2]:.0f} MB")
EOF
