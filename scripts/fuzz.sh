#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer + ASan + UBSan) in build-fuzz,
# makes a seed corpus of small MP3s, and fuzzes the load-and-decode path.
#   scripts/fuzz.sh [seconds] [workers]     (default 600 s, 4 workers)
# Crashes are written to build-fuzz/findings/; the corpus grows in
# build-fuzz/corpus/ and is reused by the next run. Needs sox and lame.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-600}
workers=${2:-4}
build="$root/build-fuzz"

CC=clang CXX=clang++ cmake -S "$root/fuzz" -B "$build" >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null

seeds="$build/seeds"
if [ ! -d "$seeds" ]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  mkdir -p "$seeds.tmp"
  # Every MPEG rate, mono and stereo, constant and variable bit rate; a
  # fifth of a second each, so each seed stays a few KiB.
  for rate in 8000 11025 12000 16000 22050 24000 32000 44100 48000; do
    for ch in 1 2; do
      sox -n -r "$rate" -c "$ch" "$work/t.wav" synth 0.2 sine 440 sine 660 gain -6
      khz=$(awk -v r="$rate" 'BEGIN { printf "%g", r / 1000 }')
      lame --quiet -b 32 --resample "$khz" -m "$([ "$ch" = 1 ] && echo m || echo j)" \
        "$work/t.wav" "$seeds.tmp/cbr-$rate-$ch.mp3"
      lame --quiet -V 5 "$work/t.wav" "$seeds.tmp/vbr-$rate-$ch.mp3"
    done
  done
  # Tags: ID3v2 in front, ID3v1 at the end, both.
  sox -n -r 44100 -c 2 "$work/t.wav" synth 0.2 whitenoise gain -12
  lame --quiet -b 64 --id3v2-only --tt title --ta artist "$work/t.wav" "$seeds.tmp/id3v2.mp3"
  lame --quiet -b 64 --id3v1-only --tt title "$work/t.wav" "$seeds.tmp/id3v1.mp3"
  lame --quiet -b 64 --add-id3v2 --tt title --tc comment "$work/t.wav" "$seeds.tmp/id3both.mp3"
  lame --quiet -b 320 -t "$work/t.wav" "$seeds.tmp/nolame-tag-320.mp3"
  # Truncations: cut inside the tag, inside a header, inside a frame.
  for cut in 5 20 300 700; do
    head -c "$cut" "$seeds.tmp/id3v2.mp3" >"$seeds.tmp/cut-$cut.mp3"
  done
  printf 'ID3\x04\x00\x00\x7f\x7f\x7f\x7f' >"$seeds.tmp/id3-huge-claim.mp3"
  mv "$seeds.tmp" "$seeds"
fi

mkdir -p "$build/corpus" "$build/findings"
cd "$build"
# -fork keeps fuzzing after a finding is saved; each worker reports cov/ft.
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
  ./load_decode_fuzz -fork="$workers" -ignore_crashes=1 -max_total_time="$seconds" \
    -max_len=65536 -rss_limit_mb=4096 -timeout=10 \
    -artifact_prefix="$build/findings/" "$build/corpus" "$seeds"
