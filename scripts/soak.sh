#!/usr/bin/env bash
# Long run of the debug program with a short looping track: samples its resident
# memory, open descriptors, threads and frame pacing every 10 s and says whether
# they stayed flat once the particle population settled.
#   scripts/soak.sh [minutes] [program] [csv-out]   (default: 10, ondrel-debug)
# Needs an X display with a window manager (DISPLAY must be set). The program
# takes no arguments, so a private build of ondrel-debug is made whose music
# path is the project's 8-second demo track (it loops). With the program
# ondrel-test-debug (the same over the toolkit's test build) the frame trace
# also gives the pacing: frames per interval and the longest frame gap.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
minutes=${1:-10}
build="$root/build-rel/soak"
program=${2:-ondrel-debug}
csv=${3:-"$build/soak-$program.csv"}
: "${DISPLAY:?soak.sh needs an X display (DISPLAY)}"

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE= \
  -DONDREL_MUSIC_PATH="$root/assets/demo.mp3" \
  -DONDREL_BUILD_TESTS=OFF -DONDREL_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target "$program" >/dev/null

trace="$build/soak-$program.trace"
rm -f "$trace"
ONDREL_TEST_TRACE="$trace" "$build/src/$program" >"$build/soak.out" 2>"$build/soak.err" &
pid=$!
trap 'kill -TERM "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true' EXIT

hz=$(getconf CLK_TCK)
echo "t_s,rss_kib,fds,threads,cpu_pct,frames,max_gap_ms" >"$csv"
prev_lines=0
end=$(( $(date +%s) + minutes * 60 ))
prev_ticks=
start=$(date +%s)
while [ "$(date +%s)" -lt "$end" ]; do
  kill -0 "$pid" 2>/dev/null || { echo "soak: program ended early" >&2; cat "$build/soak.err" >&2; exit 1; }
  rss=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status")
  threads=$(awk '/^Threads:/ {print $2}' "/proc/$pid/status")
  fds=$(ls "/proc/$pid/fd" | wc -l)
  # utime+stime are fields 14 and 15; the command name may hold spaces, so cut after ')'.
  ticks=$(sed 's/.*) //' "/proc/$pid/stat" | awk '{print $12 + $13}')
  cpu=
  if [ -n "$prev_ticks" ]; then
    cpu=$(awk -v a="$prev_ticks" -v b="$ticks" -v hz="$hz" 'BEGIN {printf "%.1f", (b - a) * 100 / hz / 10}')
  fi
  prev_ticks=$ticks
  frames=
  gap=
  if [ -f "$trace" ]; then
    lines=$(wc -l <"$trace")
    read -r frames gap < <(tail -n +"$((prev_lines + 1))" "$trace" | head -n "$((lines - prev_lines))" |
      awk '/^frame / { sub("t=", "", $3); if (p) { g = ($3 - p) / 1e6; if (g > m) m = g } p = $3; n++ }
           END { printf "%d %.1f\n", n, m }')
    prev_lines=$lines
  fi
  echo "$(( $(date +%s) - start )),$rss,$fds,$threads,$cpu,$frames,$gap" >>"$csv"
  sleep 10
done

kill -TERM "$pid"
status=0
wait "$pid" || status=$?
trap - EXIT
echo "soak: exit status $status after ${minutes} min; samples in $csv"

# Settled: the population lives two seconds, so skip the first minute.
awk -F, 'NR > 1 && $1 >= 60 {
    if (n == 0) { lo = hi = $2; f0 = $3; t0 = $4 }
    if ($2 < lo) lo = $2; if ($2 > hi) hi = $2
    if ($3 != f0) fdvar = 1; if ($4 != t0) thvar = 1
    if ($5 != "") { cpu += $5; nc++ }
    if ($6 != "") { if (nf == 0 || $6 < flo) flo = $6; if ($6 > fhi) fhi = $6; if ($7 > gmax) gmax = $7; nf++ }
    n++ }
  END {
    printf "rss %d..%d KiB (spread %d KiB), fds %s, threads %s, mean cpu %.1f%%\n",
      lo, hi, hi - lo, fdvar ? "VARIED" : f0 " constant", thvar ? "VARIED" : t0 " constant", nc ? cpu / nc : 0
    if (nf) printf "frames per 10 s %d..%d, longest frame gap %.1f ms\n", flo, fhi, gmax
    if (hi - lo > 4096 || fdvar || thvar) exit 1
  }' "$csv"
exit "$status"
