#!/usr/bin/env bash
# Takes the screenshots a player's first look judges the game by, into /tmp/brimholt-look:
# the menus, villages 1 and 2 in play with fog and rain, and village 12.
#   tests/scripts/look.sh [BUILD_DIR]
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="${1:-$here/../../build}"
game="$build/brimholt"
out=/tmp/brimholt-look
docs="$(mktemp -d)"
trap 'rm -rf "$docs"' EXIT
mkdir -p "$out"

# A profile with a few villages won, for locks next to scores.
mkdir -p "$docs/menus"
printf '5\n1\n1\n1\n1\n1\n0\n0\n0\n0\n0\n0\n0\n7300\n5150\n6200\n4800\n0\n0\n0\n0\n0\n0\n0\n0\n1\n1\n0' > "$docs/menus/profil.txt"
"$game" --headless --seed 1 --docs "$docs/menus" --script "$here/look_menus.txt" > /dev/null

"$game" --headless --autoplay --seed 1 --docs "$docs/play" --script "$here/look_play.txt" > /dev/null

mkdir -p "$docs/v12"
printf '20\n1\n1\n1\n1\n1\n1\n1\n1\n1\n1\n1\n1\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n0\n1\n1\n1' > "$docs/v12/profil.txt"
"$game" --headless --autoplay --from 12 --seed 1 --docs "$docs/v12" --script "$here/look_village12.txt" > /dev/null
ls "$out"
