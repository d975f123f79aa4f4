#!/usr/bin/env bash
# Sanitizer runs, failing on any report:
#   1. ASan+UBSan build (build-asan): every unit test, then the real test
#      program for a few seconds with music under the X display, ended by
#      SIGTERM, with leak checking on;
#   2. TSan build (build-tsan): the audio-thread hand-off tests.
# Uses the X display in DISPLAY (scripts/test.sh exports its own); without one
# it starts a private Xvfb for step 1's program run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
jobs=${ONDREL_SANITIZE_JOBS:-$(nproc)}
supp="$root/scripts/sanitize-lsan.supp"
common_flags="-fno-omit-frame-pointer -fno-sanitize-recover=all"

configure() {  # <dir> <sanitizer flags>
  CC=clang CXX=clang++ cmake -S "$root" -B "$1" \
    -DONDREL_BUILD_BENCHMARKS=OFF \
    -DCMAKE_C_FLAGS="$2 $common_flags" -DCMAKE_CXX_FLAGS="$2 $common_flags" \
    -DCMAKE_EXE_LINKER_FLAGS="$2" >/dev/null
}

# ---------------------------------------------------------------- ASan+UBSan
asan="$root/build-asan"
configure "$asan" "-fsanitize=address,undefined"
cmake --build "$asan" -j"$jobs" >/dev/null
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$supp:print_suppressions=0"
echo "== ASan+UBSan: unit tests"
(cd "$asan" && ctest -L unit -j"$jobs" --output-on-failure)

echo "== ASan+UBSan: the test program with music, then SIGTERM"
xvfb_pid=
if [ -z "${DISPLAY:-}" ]; then
  n=90
  while [ -e "/tmp/.X${n}-lock" ]; do n=$((n + 1)); done
  export DISPLAY=":$n"
  Xvfb "$DISPLAY" -screen 0 1280x1024x24 -nolisten tcp -noreset >/dev/null 2>&1 &
  xvfb_pid=$!
  trap '[ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true' EXIT
  for _ in $(seq 100); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
fi
run="$asan/sanitize-run"
mkdir -p "$run"
# Mesa's driver stays loaded to the end (see the suppressions file for why).
dri=
for d in /usr/lib/x86_64-linux-gnu/dri /usr/lib/dri /usr/lib64/dri; do
  [ -e "$d/swrast_dri.so" ] && dri="$d/swrast_dri.so" && break
done
LD_PRELOAD="$dri" ONDREL_TEST_SOUND_PATH="$root/assets/demo.mp3" ONDREL_TEST_TRACE="$run/trace" \
  "$asan/src/ondrel-test-debug" >"$run/stdout" 2>"$run/stderr" &
pid=$!
for _ in $(seq 600); do grep -q '^frame 30 ' "$run/trace" 2>/dev/null && break; sleep 0.1; done
sleep 3
kill -TERM "$pid"
status=0
wait "$pid" || status=$?
rm -f "$run/trace.old"; mv "$run/trace" "$run/trace.old"
if [ "$status" -ne 0 ] || grep -qE 'Sanitizer|runtime error|LeakSanitizer' "$run/stderr" ||
   ! grep -q '^spectrum-live' "$run/trace.old"; then
  echo "sanitize.sh: the test program failed (status $status) or reported:" >&2
  cat "$run/stderr" >&2
  exit 1
fi
echo "exit status 0, no report, $(grep -c '^frame ' "$run/trace.old") frames with music"

# ---------------------------------------------------------------------- TSan
tsan="$root/build-tsan"
configure "$tsan" "-fsanitize=thread"
cmake --build "$tsan" -j"$jobs" --target reliability_handoff_test sound_player_test \
  sound_null_output_test sound_mixer_test >/dev/null
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1"
echo "== TSan: the audio hand-off"
for t in tests/reliability/reliability_handoff_test tests/sound/sound_player_test \
         tests/sound/sound_null_output_test tests/sound/sound_mixer_test; do
  (cd "$tsan" && "./$t" --gtest_brief=1)
done
echo "sanitize.sh: no reports"
