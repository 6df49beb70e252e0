#!/bin/sh
# Sets the level timers from the campaign player: five seeds are played with the current list, the
# slowest won battle of each level goes to tools/level_times.json, and the list is written again.
# Then check the result: five seeds of `campaign --idle-check`.
#
#   tools/balance_levels.sh [build dir]
set -e
cd "$(dirname "$0")/.."
build=${1:-build}
cmake --build "$build" --target campaign game_data
out=$(mktemp -d)
for seed in 1 2 3 4 5; do
    "$build/campaign" --seed "$seed" > "$out/seed$seed.jsonl" || true &
done
wait
python3 tools/make_levels.py --check --times "$out"/seed*.jsonl
rm -r "$out"
