#!/usr/bin/env python3
"""Writes data/main_game/level_settings.json: the campaign of fifty levels.

Enemy stats come from data/main_game/enemy_unit_parameters.json, scaled by a strength that grows
with the level number; the layout follows the level editor's conventions (spawn points from x 1500,
melee then walls then ranged then towers, y between 260 and 420, walls at 310). Each level ends with
the boss marker. The output is committed; the build does not run this script.

    python3 tools/make_levels.py [--check]            # --check prints a balance summary
    python3 tools/make_levels.py --times RUN...       # timers from human-pace campaign runs first
    python3 tools/make_levels.py --flat-time S        # every timer S seconds (to measure battles)
"""
import json
import math
import pathlib
import random
import statistics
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
# The highest a garrison unit may stand (its feet) for its head and health bar to show in a view
# 575 units high: the enemy figure's height and half a bar's room.
GARRISON_TOP = {"archer": 140 + 8, "mage": 150 + 8}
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


# Enemies hit harder than their hit points grow, and from level 6 on hard enough that the fight,
# not only the clock, threatens (measured with tools/balance_levels.sh). The first levels, where a
# player learns the controls, hit softly; the level after every fifth is a breather.
DAMAGE_FROM_6 = [(6, 6.0), (7, 6.1), (8, 7.8), (9, 4.6), (14, 4.5), (15, 5.6), (25, 3.7), (40, 2.7), (50, 2.5)]


def damage_factor(n):
    if n <= 5:
        return 0.8 if n <= 3 else 1.3
    for (a, fa), (b, fb) in zip(DAMAGE_FROM_6, DAMAGE_FROM_6[1:]):
        if n <= b:
            f = fa + (fb - fa) * (n - a) / (b - a)
            break
    return f * (0.8 if n % 5 == 1 else 1)


# From level 6 on, sturdier defenders and walls: fights last long enough for the squads and the
# first spell (given at level 5) to count, and a commander who walks in alone is worn down.
def hp_factor(n):
    return 1 if n <= 5 else 5 if n <= 14 else 3 if n <= 20 else 3 - (n - 20) / 30


def wall_factor(n):
    return 1 if n <= 5 else 3


# The median won battle of each level, in seconds, over five seeds of the campaign player at a
# person's pace (tools/balance_levels.sh measures it). A level's timer leaves that battle the share
# of the clock below: much of it on the first levels, about a quarter later on.
TIMES = ROOT / "tools" / "level_times.json"
TIME_LEFT = {1: 0.84, 2: 0.75, 3: 0.65, 4: 0.3, 5: 0.3}
TIME_LEFT_LATER = 0.22


def level_time(n, measured, flat=None):
    if flat:
        return flat
    t = measured.get(str(n))
    return math.ceil(t / (1 - TIME_LEFT.get(n, TIME_LEFT_LATER))) if t else round(1.35 * (44 + 2.8 * n))


def measured_times(runs):
    """The median won battle per level in the campaign player's output files."""
    won = {}
    for run in runs:
        for line in pathlib.Path(run).read_text().splitlines():
            b = json.loads(line) if line.startswith("{") else {}
            if b.get("won"):
                won.setdefault(str(b["level"]), []).append(b["frames"] / 60)
    return {n: round(statistics.median(t), 1) for n, t in sorted(won.items(), key=lambda kv: int(kv[0]))}


# The cheapest staff that grants a spell (item_pool.json).
FIRST_SPELL_ITEM = 18


def unit_entry(cfg, kind, n, x, y):
    params = cfg[kind]["parameters"]
    s = strength(n)
    base = params[0]
    lvl = min(len(params) - 1, (n - 1) // 13)
    return {
        "type": kind, "xx": x, "yy": y, "lvl": lvl,
        "params": {
            "health_point": round(base["health_point"] * s * hp_factor(n)),
            "move_speed": base["move_speed"],
            "attack_cd": secs(base["attack_cd"]),
            "damage": round(base["damage"] * s * damage_factor(n), 1),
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


def make_level(cfg, n, bg_width, measured, extra=0, flat=None):
    """Level n; `extra` more melee units, spread over the points, lift a level whose random draw
    came out weaker than the one before."""
    rng = random.Random(7919 * n)
    melee_kinds = ["swordsman"] + (["spearman"] if n > 5 else []) + (["horseman"] if n > 15 else [])
    ranged_kinds = ["archer"] + (["mage"] if n > 10 else [])
    # A wall at every third point; the first levels, where the controls are learnt, have few
    # defenders.
    points = 3 + math.ceil(n * 0.4) if n > 3 else 3
    per_point = 2 + n // 12 + (1 if 3 < n <= 10 else 0)
    wall_lvl = 0 if n < 10 else 1
    tower_lvl = min(3, n // 15)
    s = strength(n)
    units, walls, towers = [], [], []
    x = 1500
    for p in range(points):
        count = per_point + rng.randint(0, 1) + extra // points + (1 if p < extra % points else 0)
        n_ranged = count // 3
        melee = [rng.choice(melee_kinds) for _ in range(count - n_ranged)]
        ranged = [rng.choice(ranged_kinds) for _ in range(n_ranged)]
        x = place_columns(units, x, [lambda xx, yy, k=k: unit_entry(cfg, k, n, xx, yy) for k in melee])
        if p % 3 == 2:
            before, after = WALL_SPACE[wall_lvl]
            x += before
            hp = cfg["wall"]["parameters"][wall_lvl]["health_point"]
            walls.append({"type": "wall", "xx": x, "yy": 310, "lvl": wall_lvl,
                          "params": {"health_point": round(hp * s * wall_factor(n))}})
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
                childs.append(unit_entry(cfg, kind, n, x + dx, max(ty + dy, GARRISON_TOP[kind])))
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
    # The first three wins buy a shop item; later ones a squad, a kind or an item every few levels.
    win_gold = 300 + 30 * n
    rewards = {
        "win_gold": win_gold,
        "win_crystals": 20 + n // 3,
        "lose_gold": win_gold // 4,
        # the first spell (a staff) at level 5, so the battles after it can ask for spells; then a
        # piece of the first set every fifth level, then of the second
        "win_item": FIRST_SPELL_ITEM if n == 5 else (n // 5 - 2) if n % 5 == 0 else -1,
    }
    return {
        "units": units + [boss] + walls + towers,
        "time": level_time(n, measured, flat),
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
    flat = int(sys.argv[sys.argv.index("--flat-time") + 1]) if "--flat-time" in sys.argv else None
    bg_width = strip_width()
    levels = []
    for n in range(1, LEVELS + 1):
        level, extra = make_level(cfg, n, bg_width, measured, flat=flat), 0
        # total hit points never fall from one level to the next
        while levels and summary(level)[0] < summary(levels[-1])[0]:
            extra += 1
            level = make_level(cfg, n, bg_width, measured, extra, flat)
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
