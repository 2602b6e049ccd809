#!/usr/bin/env bash
# Installs what is missing, builds, and runs the whole test suite.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh
jobs=$(nproc 2>/dev/null || echo 2)
cd build
ctest --output-on-failure -j "$jobs"

# ==== Metadata reader and renderer under AddressSanitizer + UBSan ==============
# A separate clang build (build-asan) of only the reader's robustness test, its
# libFuzzer target and the renderer's extreme-values test (any overflow aborts it);
# the fuzzer runs a fixed number of inputs from a seed corpus that the robustness
# test writes. Logs are shown only when a step fails.
(
  [ -f scripts/test.sh ] || cd ..   # the lines above may leave us in build/
  asan_jobs=$(nproc 2>/dev/null || echo 2)
  echo "== picinfo and renderer: sanitizer build and fuzzing =="
  CC=clang CXX=clang++ cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DTRELVANE_SANITIZE=ON -DTRELVANE_FUZZ=ON >/dev/null
  cmake --build build-asan -j "$asan_jobs" --target test_picinfo_robust fuzz_iptcpicture test_wm_limits >/dev/null
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  mkdir -p "$work/seeds" "$work/corpus"
  export QT_QPA_PLATFORM=offscreen
  if ! build-asan/tests/bin/test_picinfo_robust >"$work/robust.log" 2>&1; then
    cat "$work/robust.log"; exit 1
  fi
  TRELVANE_PICINFO_SEEDS="$work/seeds" build-asan/tests/bin/test_picinfo_robust writeFuzzSeeds >/dev/null
  if ! build-asan/tests/bin/fuzz_iptcpicture -runs=40000 -seed=1 -max_len=4096 -timeout=10 \
       -rss_limit_mb=2048 "$work/corpus" "$work/seeds" >"$work/fuzz.log" 2>&1; then
    cat "$work/fuzz.log"; exit 1
  fi
  if ! build-asan/tests/bin/test_wm_limits >"$work/limits.log" 2>&1; then
    cat "$work/limits.log"; exit 1
  fi
  echo "renderer sanitizer run: $(grep -h '^Totals' "$work/limits.log")"
  echo "picinfo sanitizer run: $(grep -h '^Totals' "$work/robust.log"); fuzzer: $(tail -n 1 "$work/fuzz.log")"
)
