#!/usr/bin/env python3
"""Writes an input script for the heaviest battle: the commander walks into the enemy while
every spawn card is tapped as soon as it may be ready and he attacks all the time.
   tools/screens/heavy_battle.py FRAMES > battle.txt"""
import sys

frames = int(sys.argv[1]) if len(sys.argv) > 1 else 7200
lines = ["200 down 0 150 505", "201 move 0 230 505"]
for f in range(240, frames, 12):
    lines.append(f"{f} key F")
for f in range(250, frames, 30):
    x = 300 + (f // 30 % 8) * 60
    lines += [f"{f} down 1 {x} 505", f"{f + 2} up 1"]
lines.append(f"{frames - 10} up 0")
print("\n".join(sorted(lines, key=lambda l: int(l.split()[0]))))
