#!/usr/bin/env bash
# Installs what is missing, builds the release program and runs it.
# It plays /Users/user/Desktop/hammer.mp3; where that file does not exist it is
# built to play the project's own demo track instead.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-run"

"$root/scripts/deps.sh" build

music=/Users/user/Desktop/hammer.mp3
if [ ! -e "$music" ]; then
  music="$root/assets/demo.mp3"
  echo "No /Users/user/Desktop/hammer.mp3 on this machine: building with the demo track assets/demo.mp3 instead."
fi
cmake -S "$root" -B "$build" -DONDREL_MUSIC_PATH="$music" \
  -DONDREL_BUILD_TESTS=OFF -DONDREL_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target ondrel ondrel-debug
exec "$build/src/ondrel"
