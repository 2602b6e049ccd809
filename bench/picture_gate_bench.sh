#!/usr/bin/env bash
# Good pictures that look like hostile ones to the check of picture bytes, each
# through Create's whole path (build/bench/create_bench, offscreen, 640 x 360,
# the file and one ordinary photo): phone motion photos (12, 24 and 50 megapixels
# followed by 18, 9 and 9 MB of H.264 movie), a small JPEG followed by a 20 GB
# sparse tail, a JPEG named .svg, an SVG naming a folder, a one-picture MNG that
# ends on its last frame, icons of 400 KB and 2 MB holding thousands of PNG
# signatures. Prints each run's wall time, peak memory (/usr/bin/time -v) and
# whether the file was left out; with an older build's create_bench given, runs
# it too. Then the check alone (picture_gate_bench, this build) on an ordinary
# 11 MB photo and three of the files above.
#
#   bash bench/picture_gate_bench.sh [old/build/bench/create_bench]
#
# A run is stopped after TIMEOUT seconds (default 120). Inputs are cached in
# bench/out/gate/ (the 20 GB file is sparse: it takes no disk).
set -euo pipefail
cd "$(dirname "$0")/.."
ROOT=$PWD
OUT=$ROOT/bench/out/gate
IN=$OUT/in
CREATE=$ROOT/build/bench/create_bench
CHECK=$ROOT/build/bench/picture_gate_bench
OLD=${1:-}
[ -x "$CREATE" ] && [ -x "$CHECK" ] || { echo "build first: bash scripts/build.sh" >&2; exit 1; }
mkdir -p "$IN" "$OUT/runs"

grey() { # WxH file: a flat grey JPEG, as ffmpeg writes it
    [ -s "$2" ] || ffmpeg -v error -y -f lavfi -i "color=c=0x808080:s=$1" -frames:v 1 "$2"
}
movie() { # seconds file: H.264 at 24 Mbit/s, a phone's short movie
    [ -s "$2" ] || ffmpeg -v error -y -f lavfi -i testsrc2=s=1920x1080:r=30 -t "$1" \
        -vf noise=alls=40:allf=t -c:v libx264 -preset ultrafast -b:v 24M -maxrate 24M -bufsize 12M "$2"
}
[ -s "$IN/ordinary.jpg" ] || convert -seed 1 -size 1000x750 plasma:fractal -blur 0x1 -resize 4000x3000\! \
    -attenuate 0.5 +noise Gaussian -quality 95 "$IN/ordinary.jpg"
[ -s "$IN/other.jpg" ] || convert -size 1600x1200 gradient:navy-orange -quality 90 "$IN/other.jpg"
grey 4000x3000 "$IN/p12.jpg"
grey 6000x4000 "$IN/p24.jpg"
grey 8160x6120 "$IN/p50.jpg"
grey 640x480 "$IN/small.jpg"
movie 6 "$IN/m18.mp4"
movie 3 "$IN/m9.mp4"
cat "$IN/p12.jpg" "$IN/m18.mp4" >"$IN/motion12.jpg"
cat "$IN/p24.jpg" "$IN/m9.mp4" >"$IN/motion24.jpg"
cat "$IN/p50.jpg" "$IN/m9.mp4" >"$IN/motion50.jpg"
cp "$IN/small.jpg" "$IN/tail20g.jpg" && truncate -s 20G "$IN/tail20g.jpg"
cp "$IN/small.jpg" "$IN/named.svg"
mkdir -p "$IN/photos"
printf '%s' '<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" width="400" height="300"><rect width="400" height="300" fill="teal"/><image width="400" height="300" xlink:href="photos"/></svg>' >"$IN/folder.svg"
python3 - "$IN" <<'PY'
import struct, sys, zlib
d = sys.argv[1]
def chunk(t, data):
    return struct.pack('>I', len(data)) + t + data + struct.pack('>I', zlib.crc32(t + data))
sig = b'\x89PNG\r\n\x1a\n'
side = 64
ihdr = chunk(b'IHDR', struct.pack('>II', side, side) + b'\x08\x02\x00\x00\x00')
pixels = chunk(b'IDAT', zlib.compress(b''.join(b'\0' + b'\x40\x80\xc0' * side for _ in range(side))))
mhdr = chunk(b'MHDR', struct.pack('>IIIIIII', side, side, 1, 0, 0, 0, 1))
open(f'{d}/term.mng', 'wb').write(b'\x8aMNG\r\n\x1a\n' + mhdr + chunk(b'TERM', b'\0') + ihdr + pixels
                                  + chunk(b'IEND', b'') + chunk(b'MEND', b''))
ahead = chunk(b'prVt', sig + struct.pack('>I', 0) + b'inNr')  # a signature whose walk runs on
for name, size in (('sigs400k', 400 << 10), ('sigs2m', 2 << 20)):
    png = sig + ihdr + ahead * (size // len(ahead)) + pixels + chunk(b'IEND', b'')
    ico = struct.pack('<HHH', 0, 1, 1) + struct.pack('<BBBBHHII', side, side, 0, 0, 1, 32, len(png), 22) + png
    open(f'{d}/{name}.ico', 'wb').write(ico)
PY

builds=(new)
[ -n "$OLD" ] && builds+=(old)
files=(motion12.jpg motion24.jpg motion50.jpg tail20g.jpg named.svg folder.svg term.mng sigs400k.ico sigs2m.ico)
printf '%-14s %-4s %8s %8s  %s\n' file build wall_s peak_MB picture
for f in "${files[@]}"; do
    for b in "${builds[@]}"; do
        exe=$CREATE
        [ "$b" = old ] && exe=$OLD
        run=$OUT/runs/$f.$b
        QT_QPA_PLATFORM=offscreen /usr/bin/time -v -o "$run.time" timeout "${TIMEOUT:-120}" "$exe" --out "$run.mov" \
            --size 640x360 --show 1 --fade 0 "$IN/$f" "$IN/other.jpg" >"$run.log" 2>&1 || true
        read -r wall peak < <(python3 -c "
import sys; sys.path.insert(0, 'bench')
from gnu_time import timing
w, c, p = timing('$run.time'); print(f'{w:.2f} {p:.0f}')")
        if grep -q "exited with non-zero status 124" "$run.time"; then
            state="stopped after ${TIMEOUT:-120} s"
        elif grep -q "could not be read: $IN/$f" "$run.log"; then
            state="left out"
        else
            state=used
        fi
        printf '%-14s %-4s %8s %8s  %s\n' "$f" "$b" "$wall" "$peak" "$state"
    done
done
echo "the check alone (this build):"
QT_QPA_PLATFORM=offscreen "$CHECK" "$IN/ordinary.jpg" "$IN/motion12.jpg" "$IN/tail20g.jpg" "$IN/sigs2m.ico"
