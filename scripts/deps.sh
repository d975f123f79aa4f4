#!/usr/bin/env bash
# Installs the Debian packages Ondrel needs that are not there yet.
#   scripts/deps.sh build   what building the programs needs
#   scripts/deps.sh test    that, plus what the tests need (Xvfb, a window
#                           manager, X tools, sox/lame/ffmpeg, sanitizer runtimes)
# Uses apt-get as root, sudo otherwise.
set -euo pipefail

BUILD_PACKAGES=(
  build-essential cmake pkg-config
  libgl-dev libgl1-mesa-dri libglfw3-dev libglew-dev
  libmpg123-dev libsdl2-dev libasound2-dev libkissfft-dev
)
TEST_PACKAGES=(
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth openbox xdotool wmctrl x11-utils mesa-utils libx11-dev
  ffmpeg sox libsox-fmt-mp3 lame
  clang libclang-rt-14-dev procps
  zlib1g-dev
)

want=("${BUILD_PACKAGES[@]}")
if [ "${1:-build}" = test ]; then
  want+=("${TEST_PACKAGES[@]}")
fi

missing=()
for p in "${want[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
else
  as_root=(sudo)
fi
echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -qq
"${as_root[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
