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

# The stress repetitions are built only when they are asked for.
stress=OFF
case " $* " in *stress*) stress=ON ;; esac
cmake -S "$root" -B "$build" -DONDREL_MUSIC_PATH=/Users/user/Desktop/hammer.mp3 \
  -DONDREL_BUILD_STRESS_TESTS="$stress" >/dev/null
cmake --build "$build" -j"$(nproc)"

# A private X server with a window manager, gone when this script ends.
. "$root/scripts/x-session.sh"

# No sound card here: the sound layer falls back to its own paced null output.
cd "$build"
[ $# -gt 0 ] || set -- -LE stress
ctest --output-on-failure -j"${ONDREL_TEST_JOBS:-4}" "$@"

# Sanitizer builds and runs (ASan+UBSan, TSan), on the same X display.
"$root/scripts/sanitize.sh"
