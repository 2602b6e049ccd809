#!/usr/bin/env bash
# Installs the Debian packages Trelvane needs to build, run, test and benchmark.
# Safe to run again: apt-get skips what is already there.
set -euo pipefail

packages=(
  build-essential cmake pkg-config ninja-build
  qt6-base-dev qt6-multimedia-dev qt6-image-formats-plugins libqt6svg6
  libxkbcommon-dev libgl-dev
  libavformat-dev libavcodec-dev libavutil-dev libswscale-dev libswresample-dev
  liblcms2-dev libjpeg-dev zlib1g-dev libjpeg-turbo-progs
  fonts-dejavu-core
  ffmpeg imagemagick exiv2 libimage-exiftool-perl sox libsox-fmt-mp3 vorbis-tools
  libgs-common icc-profiles-free
  xvfb xauth xdotool x11-apps
  clang libclang-rt-14-dev
)
if [ "${1:-}" = "--bench" ]; then
  packages+=(melt time)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
