#!/usr/bin/env bash
# Slideshow benchmark: our pipeline against ffmpeg's xfade and MLT's melt, side by
# side and interleaved, three repetitions each, with x264 alone on our movie's
# frames as the floor; then ours with 200 pictures to show that memory stays flat.
# Inputs are generated once and cached in bench/out/.
#
#   bash bench/run_bench.sh            Create pressed in the main window (offscreen):
#                                      frames with a watermark, assembly, sound, flatten
#   bash bench/run_bench.sh --engine   the media engine alone on unwatermarked frames
#                                      and a movie model built directly
# (after scripts/build.sh; bash scripts/install-deps.sh --bench adds melt and time)
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
OUT=$ROOT/bench/out
IN=$OUT/inputs
RUNS=${RUNS:-3}
N=20
MODE=app
[ "${1:-}" = "--engine" ] && MODE=engine
BENCH=$ROOT/build/bench/flatten_bench
CREATE=$ROOT/build/bench/create_bench
[ -x "$BENCH" ] && [ -x "$CREATE" ] || { echo "build first: bash scripts/build.sh" >&2; exit 1; }
mkdir -p "$IN" "$OUT/runs"

# --- inputs (cached) ---
make_photo() { # seed -> photographic-looking 4000x3000 JPEG with grain and EXIF
    local i=$1 f=$IN/photo$(printf %02d "$1").jpg
    [ -s "$f" ] && return 0
    # A fractal sky/landscape with a few sharp-edged "objects" (edges and detail as in
    # a photo), enlarged to 12 megapixels, with sensor-like grain.
    local draw="" k x y
    RANDOM=$i
    for k in 1 2 3 4; do
        x=$((RANDOM % 1000)) y=$((RANDOM % 750))
        draw+="fill rgba($((RANDOM % 256)),$((RANDOM % 256)),$((RANDOM % 256)),0.6) "
        draw+="circle $x,$y $((x + 20 + RANDOM % 150)),$y "
        x=$((RANDOM % 1000)) y=$((RANDOM % 750))
        draw+="fill rgba($((RANDOM % 256)),$((RANDOM % 256)),$((RANDOM % 256)),0.7) "
        draw+="rectangle $x,$y $((x + 30 + RANDOM % 270)),$((y + 30 + RANDOM % 200)) "
    done
    convert -seed "$i" -size 1000x750 plasma:fractal -blur 0x1 -draw "$draw" -resize 4000x3000\! \
        -unsharp 0x3 -seed "$i" -attenuate 0.6 +noise Gaussian -quality 92 "$f.tmp.jpg"
    exiftool -q -overwrite_original -Make=Trelvane -Model=BenchCam -Orientation#=1 \
        -DateTimeOriginal="2024:06:$(printf %02d $((i % 28 + 1))) 12:00:00" -ISO=400 "$f.tmp.jpg"
    mv "$f.tmp.jpg" "$f"
}
export -f make_photo
export IN
seq 1 $N | xargs -P "$(nproc)" -I{} bash -c 'make_photo {}'
[ -s "$IN/a.mp3" ] || ffmpeg -v error -y -f lavfi -i "sine=f=330:d=45,volume=0.4" -f lavfi -i "anoisesrc=d=45:a=0.05" \
    -filter_complex amix=inputs=2 -ac 2 -ar 44100 -c:a libmp3lame -b:a 192k "$IN/a.mp3"
[ -s "$IN/b.flac" ] || ffmpeg -v error -y -f lavfi -i "sine=f=523:d=45,volume=0.4" -ac 2 -ar 44100 "$IN/b.flac"
PHOTOS=("$IN"/photo*.jpg)

# --- the three contenders ---
run_timed() { # name run -> runs/name.run.{time,mov,log}
    local name=$1 run=$2; shift 2
    local base=$OUT/runs/$name.$run
    /usr/bin/time -v -o "$base.time" "$@" >"$base.log" 2>&1 || echo "  $name run $run failed (see $base.log)"
}

ours() { # run count
    if [ "$MODE" = engine ]; then
        run_timed ours$2 "$1" "$BENCH" --out "$OUT/runs/ours$2.$1.mov" --work "$OUT/work" --size 1920x1080 \
            --show 3 --fade 1 --count "$2" --sound "$IN/a.mp3" --sound "$IN/b.flac" "${PHOTOS[@]}"
        return
    fi
    local list=() k
    for k in $(seq 0 $(($2 - 1))); do list+=("${PHOTOS[$((k % ${#PHOTOS[@]}))]}"); done
    run_timed ours$2 "$1" "$CREATE" --out "$OUT/runs/ours$2.$1.mov" --size 1920x1080 --show 3 --fade 1 \
        --sound "$IN/a.mp3" --sound "$IN/b.flac" "${list[@]}"
}

# ImageMagick stamps each photo (a band along the bottom and a text line with the
# camera model and the file name, on every core), then ffmpeg decodes each once and
# cross-fades them.
watermark_im() { # photo outdir
    local f=$1 model
    model=$(exiftool -s3 -Model "$f")
    convert "$f" -auto-orient -resize 1920x1080 -gravity south -fill "rgb(20,20,20)" \
        -draw "rectangle 0,%[fx:h-60] %[w],%[h]" -fill white -pointsize 36 \
        -annotate +0+12 "$model - $(basename "$f")" -quality 92 "$2/$(basename "$f")"
}
export -f watermark_im
xfade_recipe() { # run wmdir photo...
    local run=$1 wm=$2; shift 2
    local args=() fc="" i prev n=$#
    rm -rf "$wm" && mkdir -p "$wm"
    printf '%s\n' "$@" | xargs -P "$(nproc)" -I{} bash -c 'watermark_im "$1" "$2"' _ {} "$wm"
    i=0
    for f in "$@"; do
        args+=(-i "$wm/$(basename "$f")")
        fc+="[$i:v]scale=1920:1080:force_original_aspect_ratio=decrease,pad=1920:1080:(ow-iw)/2:(oh-ih)/2,setsar=1,"
        fc+="loop=loop=149:size=1:start=0,setpts=N/30/TB,fps=30[v$i];"
        i=$((i + 1))
    done
    prev=v0
    for k in $(seq 1 $((n - 1))); do
        fc+="[$prev][v$k]xfade=transition=fade:duration=1:offset=$((k * 4 - 1))[x$k];"
        prev=x$k
    done
    fc+="[$n:a][$((n + 1)):a]concat=n=2:v=0:a=1,aresample=48000[aout]"
    ffmpeg -v error -y "${args[@]}" -i "$IN/a.mp3" -i "$IN/b.flac" -filter_complex "$fc" \
        -map "[$prev]" -map "[aout]" -t $((n * 4 - 1)) -c:v libx264 -preset medium -crf 20 -pix_fmt yuv420p \
        -c:a aac -b:a 192k -movflags +faststart "$OUT/runs/xfade.$run.mov"
}
export -f xfade_recipe
export OUT

xfade() { # run
    run_timed xfade "$1" bash -c 'xfade_recipe "$@"' _ "$1" "$OUT/runs/wm" "${PHOTOS[@]:0:$N}"
}

melt_run() { # run
    local args=() i
    for i in $(seq 0 $((N - 1))); do
        local len=149
        { [ "$i" -eq 0 ] || [ "$i" -eq $((N - 1)) ]; } && len=119
        args+=("${PHOTOS[$i]}" "out=$len")
        [ "$i" -gt 0 ] && args+=(-mix 30 -mixer luma)
    done
    # sound: the MP3 (45 s = 1350 frames) then the FLAC up to 2370 frames
    run_timed melt "$1" melt -profile atsc_1080p_30 "${args[@]}" \
        -audio-track "$IN/a.mp3" out=1349 "$IN/b.flac" out=1019 \
        -consumer "avformat:$OUT/runs/melt.$1.mov" vcodec=libx264 preset=medium crf=20 pix_fmt=yuv420p \
        acodec=aac ab=192k real_time=-8
}

floor_run() { # run: x264 alone on exactly our frames (read uncompressed), same settings
    run_timed floor "$1" ffmpeg -v error -y -i "$OUT/runs/floor_input.nut" -an -fps_mode passthrough \
        -c:v libx264 -preset medium -crf 20 -pix_fmt yuv420p -f null -
}

for r in $(seq 1 "$RUNS"); do
    echo "run $r: ours"; ours "$r" $N
    if [ "$r" = 1 ]; then
        echo "x264 floor input (our movie's frames, uncompressed; not timed)"
        ffmpeg -v error -y -i "$OUT/runs/ours$N.1.mov" -an -c:v rawvideo -fps_mode passthrough \
            "$OUT/runs/floor_input.nut"
    fi
    echo "run $r: ffmpeg xfade"; xfade "$r"
    echo "run $r: melt"; melt_run "$r"
    echo "run $r: x264 floor"; floor_run "$r"
done
echo "ours with 200 pictures"; ours 1 200

# --- report ---
ssim() { # ours vs xfade over all frames, ours resampled to 30 fps
    ffmpeg -v info -i "$OUT/runs/ours$N.1.mov" -i "$OUT/runs/xfade.1.mov" \
        -lavfi "[0:v]fps=30,setpts=N/30/TB[a];[1:v]setpts=N/30/TB[b];[a][b]ssim" -f null - 2>&1 |
        sed -n 's/.*SSIM .*All:\([0-9.]*\).*/\1/p' | tail -1
}
SSIM=$(ssim)
BENCH_MODE=$MODE python3 - "$OUT/runs" "$RUNS" "$N" "$SSIM" <<'EOF'
import os, re, statistics, subprocess, sys
d, runs, n, ssim = sys.argv[1], int(sys.argv[2]), int(sys.argv[3]), sys.argv[4]

sys.path.insert(0, "bench")
from gnu_time import timing

def probe(mov):
    if not os.path.exists(mov):
        return ("-", "-", "-")
    r = subprocess.run(["ffprobe", "-v", "error", "-count_packets", "-select_streams", "v:0", "-show_entries",
                        "format=duration:stream=nb_read_packets", "-of", "default=nw=1:nk=1", mov],
                       capture_output=True, text=True).stdout.split()
    return (f"{os.path.getsize(mov) / 1e6:.1f} MB", r[0] if r else "-", r[1] if len(r) > 1 else "-")

rows = {}
for name in (f"ours{n}", "xfade", "melt", "floor"):
    ts = [timing(f"{d}/{name}.{r}.time") for r in range(1, runs + 1)]
    rows[name] = tuple(statistics.median(x[i] for x in ts) for i in range(3))
rows["ours200"] = timing(f"{d}/ours200.1.time")
print(f"{'':10} {'wall s':>8} {'cpu s':>8} {'peak MB':>8}  {'size':>9} {'frames':>7} {'duration':>9}")
for name, (w, c, m) in rows.items():
    mov = {"floor": None}.get(name, f"{d}/{name}.1.mov")
    size, frames, dur = probe(mov) if mov else ("-", "-", "-")
    print(f"{name:10} {w:8.2f} {c:8.1f} {m:8.0f}  {size:>9} {frames:>7} {dur:>9}")
o = rows[f"ours{n}"]
print(f"xfade / ours wall: {rows['xfade'][0] / o[0]:.2f}x   melt / ours wall: {rows['melt'][0] / o[0]:.2f}x   "
      f"ours / x264 floor: {o[0] / rows['floor'][0]:.2f}x   melt / xfade: {rows['melt'][0] / rows['xfade'][0]:.2f}x")
print(f"peak memory ours 20 -> 200 pictures: {o[2]:.0f} MB -> {rows['ours200'][2]:.0f} MB")
print(f"SSIM ours vs xfade (all frames, ours at 30 fps): {ssim}")
print(f"mode: {os.environ.get('BENCH_MODE', '')}")
EOF
