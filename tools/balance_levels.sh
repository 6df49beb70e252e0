#!/bin/sh
# Sets the level timers from the campaign player at a person's pace: the list is written with long
# clocks, five seeds are played at the human pace, the median won battle of each level goes to
# tools/level_times.json, and the list is written again with its timers. Then it checks the result
# over the five seeds: both paces, and the battles with no card or spell (`--idle-check`).
#
#   tools/balance_levels.sh [build dir]
set -e
cd "$(dirname "$0")/.."
build=${1:-build}
out=$(mktemp -d)
python3 tools/make_levels.py --flat-time 600
cmake --build "$build" --target campaign game_data
for seed in 1 2 3 4 5; do
    "$build/campaign" --pace human --seed "$seed" --max-tries 6 > "$out/measure$seed.jsonl" 2>/dev/null || true &
done
wait
python3 tools/make_levels.py --times "$out"/measure*.jsonl
cmake --build "$build" --target game_data
# At most five players at once: the machine is shared.
for seed in 1 2 3 4 5; do
    "$build/campaign" --pace human --seed "$seed" > "$out/human$seed.jsonl" 2>/dev/null || true &
done
wait
for seed in 1 2 3 4 5; do
    "$build/campaign" --idle-check --seed "$seed" > "$out/instant$seed.jsonl" 2>/dev/null || true &
done
wait
python3 tools/balance_report.py "$out"/human*.jsonl --instant "$out"/instant*.jsonl
[ -n "$KEEP_RUNS" ] && echo "runs kept in $out" || rm -r "$out"
