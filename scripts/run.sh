#!/usr/bin/env bash
# Installs what is missing, builds the program (not the tests), and starts
# Trelvane. Without a display it runs under a virtual X server (xvfb-run).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/build.sh --program
export QT_MEDIA_BACKEND=ffmpeg
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1600x1000x24" build/bin/trelvane
fi
exec build/bin/trelvane
