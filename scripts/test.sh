#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test: unit tests,
# then the render and end-to-end tests under a private Xvfb with openbox.
# Extra arguments go to ctest (for example: scripts/test.sh -L unit); without
# any, every test runs but the long repetitions labelled "stress"
# (scripts/test.sh -L stress runs those).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="$root/build"

"$root/scripts/deps.sh" test

cmake -S "$root" -B "$build" -DONDREL_MUSIC_PATH=/Users/user/Desktop/hammer.mp3 >/dev/null
cmake --build "$build" -j"$(nproc)"

# A private X server with a window manager, gone when this script ends.
display_num=99
while [ -e "/tmp/.X${display_num}-lock" ] || [ -e "/tmp/.X11-unix/X${display_num}" ]; do
  display_num=$((display_num + 1))
done
export DISPLAY=":${display_num}"
Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb_pid=$!
wm_pid=
cleanup() {
  [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null || true
  kill "$xvfb_pid" 2>/dev/null || true
  wait 2>/dev/null || true
}
trap cleanup EXIT
for _ in $(seq 100); do
  xdpyinfo >/dev/null 2>&1 && break
  sleep 0.1
done
openbox >/dev/null 2>&1 &
wm_pid=$!
for _ in $(seq 100); do
  wmctrl -m >/dev/null 2>&1 && break
  sleep 0.1
done

# No sound card here: the sound layer falls back to its own paced null output.
cd "$build"
[ $# -gt 0 ] || set -- -LE stress
ctest --output-on-failure -j"${ONDREL_TEST_JOBS:-4}" "$@"

# Sanitizer builds and runs (ASan+UBSan, TSan), on the same X display.
"$root/scripts/sanitize.sh"
