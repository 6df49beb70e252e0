#!/usr/bin/env python3
"""Writes data/main_game/level_settings.json: the campaign of fifty levels.

Enemy stats come from data/main_game/enemy_unit_parameters.json, scaled by a strength that grows
with the level number; the layout follows the level editor's conventions (spawn points from x 1500,
melee then walls then ranged then towers, y between 260 and 420, walls at 310). Each level ends with
the boss marker. The output is committed; the build does not run this script.

    python3 tools/make_levels.py [--check]            # --check prints a balance summary
    python3 tools/make_levels.py --times RUN...       # timers from campaign player runs first
"""
import json
import math
import pathlib
import random
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
DATA = ROOT / "data" / "main_game"
LEVELS = 50
# The battle centres its first strip at x 512 and lays the others edge to edge; the art's width is
# read from the manifest so a change of art cannot leave a level short of strips.
FIRST_STRIP_CENTRE = 512
# Half the widest view the game opens (19.5:9, 575 units high): the strips must reach this far past
# the farthest placement, so the boss pan and the boss's flight never show the void.
HALF_VIEW = 575 * 19.5 / 9 / 2
K = 0.0330155    # experience factor of the battle's death_xp formulas

WALL_SPACE = {0: (116, 116), 1: (91, 135)}
TOWER_SPACE = {0: (84, 93), 1: (272, 244), 2: (360, 350), 3: (540, 480)}


def strip_width():
    manifest = json.loads((ROOT / "data" / "art" / "manifest.json").read_text())
    widths = {a["w"] for a in manifest["assets"]
              if a["path"].startswith("main_game/backgrounds/spr_bg_") and not a["path"].endswith("_front.png")}
    return min(widths)


def farthest_x(entries):
    xs = [e["xx"] for e in entries]
    xs += [c["xx"] for e in entries for c in e.get("childs", []) if isinstance(c, dict)]
    return max(xs)


def strip_count(entries, width):
    """Strips needed so the last one ends HALF_VIEW past the farthest placement."""
    reach = farthest_x(entries) + HALF_VIEW
    return max(2, math.ceil((reach - FIRST_STRIP_CENTRE - width / 2) / width) + 1)


def secs(x):
    """Seconds rounded to whole frames at 60 fps (steps of 3 frames)."""
    return round(round(x * 20) / 20, 2)


def strength(n):
    return 1 + 0.06 * (n - 1)


# Enemies hit harder than their hit points grow, so that the first squads alone are worn down and
# the cards decide the battle.
DAMAGE_FACTOR = 1.3


# The slowest won battle of each level, in seconds, over five seeds of the campaign player
# (tools/balance_levels.sh measures it). A level's timer gives that battle a tenth more, so a battle
# fought without the cards runs out of time.
TIMES = ROOT / "tools" / "level_times.json"
TIME_MARGIN = 1.1


def level_time(n, measured):
    t = measured.get(str(n))
    return math.ceil(TIME_MARGIN * t) if t else round(1.35 * (44 + 2.8 * n))


def measured_times(runs):
    """The slowest won battle per level in the campaign player's output files."""
    slowest = {}
    for run in runs:
        for line in pathlib.Path(run).read_text().splitlines():
            b = json.loads(line) if line.startswith("{") else {}
            if b.get("won"):
                slowest[str(b["level"])] = max(slowest.get(str(b["level"]), 0), round(b["frames"] / 60, 1))
    return slowest


def unit_entry(cfg, kind, n, x, y):
    params = cfg[kind]["parameters"]
    s = strength(n)
    base = params[0]
    lvl = min(len(params) - 1, (n - 1) // 13)
    return {
        "type": kind, "xx": x, "yy": y, "lvl": lvl,
        "params": {
            "health_point": round(base["health_point"] * s),
            "move_speed": base["move_speed"],
            "attack_cd": secs(base["attack_cd"]),
            "damage": round(base["damage"] * s * DAMAGE_FACTOR, 1),
        },
    }


def column_ys(m):
    return [round(260 + 160 / (m + 1) * (k + 1)) for k in range(m)]


def place_columns(entries, x, units):
    for i in range(0, len(units), 3):
        column = units[i:i + 3]
        x += 100
        for kind_maker, y in zip(column, column_ys(len(column))):
            entries.append(kind_maker(x, y))
        x += 100
    return x


def make_level(cfg, n, bg_width, measured, extra=0):
    """Level n; `extra` more melee units, one in each of the first points, lift a level whose
    random draw came out weaker than the one before."""
    rng = random.Random(7919 * n)
    melee_kinds = ["swordsman"] + (["spearman"] if n > 5 else []) + (["horseman"] if n > 15 else [])
    ranged_kinds = ["archer"] + (["mage"] if n > 10 else [])
    # Enough points, each with a wall at every third, that even level 1 is a fight of more than
    # forty seconds that needs the army, not a walk to the palisade.
    points = 3 + math.ceil(n * 0.4) + (1 if n <= 2 else 0)
    per_point = 2 + n // 12 + (1 if n <= 10 else 0)
    wall_lvl = 0 if n < 10 else 1
    tower_lvl = min(3, n // 15)
    s = strength(n)
    units, walls, towers = [], [], []
    x = 1500
    for p in range(points):
        count = per_point + rng.randint(0, 1) + (1 if p < extra else 0)
        n_ranged = count // 3
        melee = [rng.choice(melee_kinds) for _ in range(count - n_ranged)]
        ranged = [rng.choice(ranged_kinds) for _ in range(n_ranged)]
        x = place_columns(units, x, [lambda xx, yy, k=k: unit_entry(cfg, k, n, xx, yy) for k in melee])
        if p % 3 == 2:
            before, after = WALL_SPACE[wall_lvl]
            x += before
            hp = cfg["wall"]["parameters"][wall_lvl]["health_point"]
            walls.append({"type": "wall", "xx": x, "yy": 310, "lvl": wall_lvl,
                          "params": {"health_point": round(hp * s)}})
            x += after
        x = place_columns(units, x, [lambda xx, yy, k=k: unit_entry(cfg, k, n, xx, yy) for k in ranged])
        if n >= 4 and p % 4 == 3:
            before, after = TOWER_SPACE[tower_lvl]
            x += before
            tcfg = cfg["tower"]["parameters"][tower_lvl]
            ty = 310
            childs = []
            for i, (dx, dy) in enumerate(tcfg["slots"]):
                if i == len(tcfg["slots"]) - 1 and len(tcfg["slots"]) > 2 and rng.random() < 0.3:
                    childs.append(-4)
                    continue
                kind = rng.choice(ranged_kinds)
                childs.append(unit_entry(cfg, kind, n, x + dx, ty + dy))
            towers.append({"type": "tower", "xx": x, "yy": ty, "lvl": tower_lvl, "childs": childs,
                           "params": {"health_point": round(tcfg["health_point"] * s),
                                      "vision_add": tcfg["vision_add"], "slots": tcfg["slots"],
                                      "is_solid": tcfg["is_solid"]}})
            x += after
        x += 50 + rng.randint(0, 100)
    boss_x = x + 600
    boss = {"type": "boss", "xx": boss_x, "yy": 340}
    strips = strip_count(units + [boss] + walls + towers, bg_width)
    if n <= 17:
        backgrounds = ["cemetery"] * strips
    elif n <= 34:
        backgrounds = ["cemetery"] + ["cemetery_forest"] * (strips - 2) + ["forest"]
    else:
        backgrounds = ["forest"] * strips
    win_gold = 150 + 22 * n
    rewards = {
        "win_gold": win_gold,
        "win_crystals": 5 + n // 2,
        "lose_gold": win_gold // 4,
        # a piece of the first set every fifth level, then of the second
        "win_item": (n // 5 - 1) if n % 5 == 0 else -1,
    }
    return {
        "units": units + [boss] + walls + towers,
        "time": level_time(n, measured),
        "rewards": rewards,
        "backgrounds": backgrounds,
    }


def summary(level):
    hp = dps = xp = 0.0
    for e in level["units"]:
        p = e.get("params")
        if p is None:
            continue
        hp += p["health_point"]
        if e["type"] == "wall":
            xp += p["health_point"] / 6 * K
        elif e["type"] == "tower":
            xp += p["health_point"] * 0.32 * K
            for c in e["childs"]:
                if c != -4:
                    hp += c["params"]["health_point"]
                    dps += c["params"]["damage"] / c["params"]["attack_cd"]
        else:
            dps += p["damage"] / p["attack_cd"]
            xp += p["health_point"] / 10 * (p["damage"] / p["attack_cd"]) * K
    return hp, dps, xp


def main():
    cfg = json.loads((DATA / "enemy_unit_parameters.json").read_text())
    if "--times" in sys.argv:
        runs = sys.argv[sys.argv.index("--times") + 1:]
        TIMES.write_text(json.dumps(measured_times(runs), indent=0) + "\n")
    measured = json.loads(TIMES.read_text()) if TIMES.exists() else {}
    bg_width = strip_width()
    levels = []
    for n in range(1, LEVELS + 1):
        level, extra = make_level(cfg, n, bg_width, measured), 0
        # total hit points never fall from one level to the next
        while levels and summary(level)[0] < summary(levels[-1])[0]:
            extra += 1
            level = make_level(cfg, n, bg_width, measured, extra)
        levels.append(level)
    # one level a line keeps the file small and its diffs readable
    lines = ",\n".join(json.dumps(lv, separators=(",", ":")) for lv in levels)
    (DATA / "level_settings.json").write_text("[\n" + lines + "\n]\n")
    if "--check" in sys.argv:
        total_xp = total_gold = 0
        for i, lv in enumerate(levels):
            hp, dps, xp = summary(lv)
            total_xp += 2 * xp
            total_gold += lv["rewards"]["win_gold"]
            print(f"{i + 1:2d} units {len(lv['units']):3d} HP {hp:8.0f} DPS {dps:7.1f} XP {xp:7.1f} time {lv['time']}")
        print(f"won XP pool {total_xp:.0f}, money {total_gold}")


if __name__ == "__main__":
    main()
