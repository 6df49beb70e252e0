#!/usr/bin/env bash
# Records the game's mixed output with SDL's disk audio driver over the first two minutes of a
# crowded battle (the last level, the commander walking in, every card tapped, attacking all the
# time) and reports the peak; fails when any sample is at full scale. Needs xvfb-run.
#   tools/screens/mix_check.sh BUILD_DIR [LEVEL (0-based, default 49)] [RAW_FILE]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=$(cd "$1" && pwd)
level=${2:-49}
work=$(mktemp -d)
raw=${3:-$work/mix.raw}
trap 'rm -rf "$work"' EXIT
frames=7300  # two minutes at 60 frames a second, and the start-up before the battle
python3 "$here/heavy_battle.py" "$frames" >"$work/battle.txt"
SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$raw" xvfb-run -a -s "-screen 0 1100x700x24" \
    "$build/game" --data "$build/data" --window 1024x575 --save-dir "$work/save" --battle "$level" \
    --script "$work/battle.txt" --frames "$frames" >"$work/game.log" 2>&1
tail -1 "$work/game.log"
python3 "$here/peak.py" "$raw"
