# Shared by the Create benchmarks that compare this build with an older one; sourced.

# make_photos DIR N: N generated 3000x2000 photos p1.jpg .. pN.jpg in DIR, made once.
make_photos() {
    local i
    for i in $(seq 1 "$2"); do
        [ -s "$1/p$i.jpg" ] || convert -seed "$i" -size 600x400 plasma:fractal -resize 3000x2000\! \
            -attenuate 0.5 +noise Gaussian -quality 90 "$1/p$i.jpg"
    done
}

# create_runs DIR RUNS OLD ARG...: presses Create (create_bench, offscreen) RUNS times
# with ARG..., this build and, when OLD names an older build's create_bench, that one
# in turn, each under GNU time; then prints the medians and their ratios.
create_runs() {
    local dir=$1 runs=$2 old=$3 r b exe
    shift 3
    local builds=(new)
    [ -n "$old" ] && builds+=(old)
    mkdir -p "$dir"
    for r in $(seq 1 "$runs"); do
        for b in "${builds[@]}"; do
            exe=build/bench/create_bench
            [ "$b" = old ] && exe=$old
            echo "run $r: $b build"
            QT_QPA_PLATFORM=offscreen /usr/bin/time -v -o "$dir/$b.$r.time" "$exe" --out "$dir/$b.$r.mov" "$@" \
                >"$dir/$b.$r.log" 2>&1 || echo "  run failed (see $dir/$b.$r.log)"
        done
    done
    python3 bench/gnu_time.py "$dir" "$runs" "${builds[@]}"
}
