#!/usr/bin/env python3
"""Peak of a raw signed 16-bit recording (SDL's disk audio output): the largest sample and how
many samples are at full scale.   tools/screens/peak.py FILE.raw"""
import array
import sys

data = array.array("h")
with open(sys.argv[1], "rb") as f:
    data.frombytes(f.read())
if sys.byteorder == "big":
    data.byteswap()
n = len(data)
peak = max((abs(v) for v in data), default=0)
full = sum(1 for v in data if v >= 32767 or v <= -32767)
print(f"samples {n}  peak {peak} ({peak / 32768:.3f} of full scale)  at full scale {full} ({100.0 * full / max(1, n):.4f} %)")
sys.exit(1 if full else 0)
