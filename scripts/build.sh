#!/usr/bin/env bash
# Configures and builds Trelvane into build/ (the program lands in build/bin).
# With --program only what the program needs to start is built (the program, its
# libraries, the plug-in and the files it copies), no tests or benchmarks. Other
# arguments go to cmake's configure step.
set -euo pipefail
cd "$(dirname "$0")/.."
targets=()
if [ "${1:-}" = "--program" ]; then
  shift
  targets=(--target program)
fi
jobs=$(nproc 2>/dev/null || echo 2)
launcher=()
# Reuse earlier compilations when ccache is installed (several checkouts build the same sources).
command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${launcher[@]}" "$@" >/dev/null
cmake --build build -j "$jobs" "${targets[@]}"
