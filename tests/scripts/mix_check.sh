#!/usr/bin/env bash
# Plays village 12 (the heaviest gunfire) with the built-in player in a real window under
# Xvfb for SECONDS of real time, with SDL's disk audio driver writing the real mix to a file,
# and counts the samples at full scale. Exits 1 when any sample clipped.
#   tests/scripts/mix_check.sh [BUILD_DIR] [SECONDS] [DISPLAY_NUMBER]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../../build}"
seconds="${2:-180}"
display="${3:-289}"
work="$(mktemp -d)"
xvfb_pid=""
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb ":$display" -nolisten tcp -screen 0 1280x720x24 >/dev/null 2>&1 &
xvfb_pid=$!
sleep 1
mkdir -p "$work/docs"
# Every village open, a few diamonds: the built-in player goes straight to village 12.
printf '20\n1\n1\n1\n1\n1\n1\n1\n1\n1\n1\n1\n1\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n1\n1\n1' > "$work/docs/profil.txt"
printf 'wait %d\nquit\n' "$((seconds * 1000))" > "$work/script.txt"
DISPLAY=":$display" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$work/mix.raw" \
  "$build/brimholt" --autoplay --from 12 --seed 1 --docs "$work/docs" --script "$work/script.txt" > /dev/null 2>&1

# The mix is 16-bit stereo at 44100 Hz, as the game opens the audio device.
python3 - "$work/mix.raw" <<'PY'
import array, sys
d = array.array('h')
with open(sys.argv[1], 'rb') as f:
    d.frombytes(f.read())
full = sum(1 for v in d if v >= 32767 or v <= -32768)
peak = max((abs(v) for v in d), default=0)
print(f"mix: {len(d) / 2 / 44100:.1f} s, peak {peak / 32768:.3f} of full scale, {full} samples at full scale")
sys.exit(1 if full else 0)
PY
