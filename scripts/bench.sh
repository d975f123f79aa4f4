#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every benchmark, the GL
# ones under a private Xvfb with openbox (as scripts/test.sh runs the tests),
# with llvmpipe on 8 threads. Prints the machine first, then the figures.
#   scripts/bench.sh          about 3 minutes
#   scripts/bench.sh --long   adds a 10-minute paced run that prints the
#                             resident memory every 30 s (looking for growth)
# docs/performance.md says what the figures mean and holds the measured ones.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build-bench"
long=0
[ "${1:-}" = --long ] && long=1

"$root/scripts/deps.sh" test

cmake -S "$root" -B "$build" -DONDREL_MUSIC_PATH=/Users/user/Desktop/hammer.mp3 >/dev/null
cmake --build "$build" -j"$(nproc)" --target app_bench sound_bench shapes_bench frame_bench

# A private X server with a window manager, gone when this script ends.
. "$root/scripts/x-session.sh"

export LP_NUM_THREADS=8
echo "== machine"
echo "date:     $(date -u '+%Y-%m-%d %H:%M UTC')"
echo "cores:    $(nproc)"
echo "cpu:      $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')"
echo "renderer: $(glxinfo -B | grep 'OpenGL renderer string' | cut -d: -f2- | sed 's/^ *//')"
echo "load:     $(cut -d' ' -f1-3 /proc/loadavg) (figures are only as quiet as the machine)"
echo "LP_NUM_THREADS=$LP_NUM_THREADS"

echo; echo "== ofApp::update and the spectrum request (bench/app)"
"$build/bench/app/app_bench"
echo; echo "== the sound layer (bench/sound)"
"$build/bench/sound/sound_bench"
echo; echo "== the shape batch and whole GL frames without the program (bench/shapes)"
"$build/bench/shapes/shapes_bench"
echo; echo "== whole frames of the program: paced, unpaced, empty scene (bench/frame)"
"$build/bench/frame/frame_bench"
if [ "$long" = 1 ]; then
  echo; echo "== 10 minutes paced: resident memory every 30 s"
  "$build/bench/frame/frame_bench" --mode paced --frames 36000 --rss-every 1800
fi
