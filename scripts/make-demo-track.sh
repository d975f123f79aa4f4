#!/usr/bin/env bash
# Re-makes assets/demo.mp3, the project's own 8-second demo track: a falling
# sine kick on every beat at 120 bpm, off-beat noise hats and a slow two-tone
# pad. Needs sox and lame.
set -euo pipefail
out=${1:-"$(dirname "$0")/../assets/demo.mp3"}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work"
sox -n -r 44100 -c 1 kick.wav synth 0.25 sine 120:40 fade q 0.005 0.25 0.2 gain -3
sox kick.wav kick4.wav pad 0 0.25 repeat 15
sox -n -r 44100 -c 1 tone.wav synth 8 sine 220 sine 330 tremolo 2 60 gain -12
sox -n -r 44100 -c 1 hat.wav synth 0.03 whitenoise highpass 6000 fade 0 0.03 0.025 gain -10
sox hat.wav hats.wav pad 0.22 0 repeat 31
sox -m kick4.wav tone.wav hats.wav -c 2 mix.wav trim 0 8 norm -1
lame --quiet -b 128 mix.wav demo.mp3
cp demo.mp3 "$OLDPWD/$out" 2>/dev/null || cp demo.mp3 "$out"
