#!/usr/bin/env python3
"""Checks campaign player runs against the balance the level list aims at, and prints the table of
the first human-pace run. Exit status 1 when an aim is missed.

    python3 tools/balance_report.py HUMAN_RUN... --instant IDLE_CHECK_RUN...
"""
import json
import pathlib
import statistics
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
DATA = ROOT / "data" / "main_game"


def read(run):
    battles, summary = [], None
    for line in pathlib.Path(run).read_text().splitlines():
        j = json.loads(line) if line.startswith("{") else {}
        if "campaign" in j:
            summary = j["campaign"]
        elif "level" in j:
            battles.append(j)
    return battles, summary


def main():
    args = sys.argv[1:]
    cut = args.index("--instant") if "--instant" in args else len(args)
    human = [read(r) for r in args[:cut]]
    instant = [read(r) for r in args[cut + 1:]]
    levels = json.loads((DATA / "level_settings.json").read_text())
    items = json.loads((DATA / "item_pool.json").read_text())
    limit = [lv["time"] for lv in levels]
    misses = []

    def aim(ok, what):
        if not ok:
            misses.append(what)

    for name, runs in (("human", human), ("instant", instant)):
        for i, (_, s) in enumerate(runs):
            aim(s and s["levels_won"] == len(levels) and s["max_tries"] <= 3,
                f"{name} run {i + 1}: {s}")
    wins = {}
    for battles, _ in human:
        for b in battles:
            if b["won"]:
                wins.setdefault(b["level"], []).append(b)
            if b["level"] <= 3:
                aim(b["try"] == 1 and b["time_left"] >= 0.4 * limit[b["level"] - 1],
                    f"level {b['level']} at a human pace: {b}")
    low_levels = 0
    for n, ws in wins.items():
        left = statistics.median(b["time_left"] for b in ws) / limit[n - 1]
        if n >= 4:
            aim(0.15 <= left <= 0.4, f"level {n}: median time left {left:.0%} of the limit")
        if n >= 6 and statistics.median(b["lowest_hp"] for b in ws) < 0.5:
            low_levels += 1
    late = len([n for n in wins if n >= 6])
    aim(low_levels * 3 >= late, f"the commander below half on {low_levels} of {late} levels from 6 on")
    deaths = sum(b["end"] == "killed" for battles, _ in human for b in battles)
    losses = sum(not b["won"] for battles, _ in human for b in battles)
    aim(losses == 0 or deaths > 0, "no human-pace loss is a death")
    for i, (battles, _) in enumerate(instant):
        for b in battles:
            if b["level"] >= 6 and b.get("idle_won"):
                misses.append(f"instant run {i + 1}: level {b['level']} won without cards")
    first = [lv["rewards"] for lv in levels[:3]]
    cheapest = {c: min(it["price"] for it in items if it["currency"] == c) for c in ("money", "crystals")}
    aim(sum(r["win_gold"] for r in first) >= cheapest["money"] or
        sum(r["win_crystals"] for r in first) >= cheapest["crystals"],
        "levels 1-3 do not pay for a shop item")

    if human:
        print("level timer tries end     left  lowest money")
        for b in human[0][0]:
            if b["won"] or b["try"] >= 3:
                print(f"{b['level']:5d} {limit[b['level'] - 1]:5d} {b['try']:5d} {b['end']:7s} "
                      f"{b['time_left']:5.1f} {b['lowest_hp']:6.2f} {b['money']:6.0f}")
    for name, runs in (("human", human), ("instant", instant)):
        all_b = [b for battles, _ in runs for b in battles]
        w = [b for b in all_b if b["won"]]
        ends = {e: sum(b["end"] == e for b in all_b) for e in ("timeout", "killed")}
        share = statistics.median(b["time_left"] / limit[b["level"] - 1] for b in w if b["level"] >= 4) if w else 0
        print(f"{name}: {len(runs)} runs, " + ", ".join(
            f"levels_won {s['levels_won']} max_tries {s['max_tries']}" for _, s in runs if s) +
            f"; battles {len(all_b)}, lost by the clock {ends['timeout']}, by death {ends['killed']}; "
            f"median time left from level 4 {share:.0%}")
    idle = [b for battles, _ in instant for b in battles if "idle_won" in b and b["level"] >= 6]
    if idle:
        print(f"idle check: {sum(b['idle_won'] for b in idle)} of {len(idle)} no-card battles from level 6 won")
    print(f"levels from 6 with the commander's median low point below half: {low_levels} of {late}")
    for m in misses:
        print("MISSED:", m)
    return 1 if misses else 0


if __name__ == "__main__":
    sys.exit(main())
