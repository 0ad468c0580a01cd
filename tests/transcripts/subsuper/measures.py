#!/usr/bin/env python3
"""Independent calculation of the subset/superset measures used by the
transcripts in this folder, from the data and the chosen literals alone:
single-precision sums rounded after every addition (the outcome sum taken
over the remaining cases, in row order),
consistency and coverage rounded to single precision, the combined score
from the calibration's three anchors.
Usage: measures.py DATA.csv OUTCOME LITERAL..."""
import math
import struct
import sys


def f32(x):
    return struct.unpack('f', struct.pack('f', x))[0]


def calibrate(v):
    full, cross, non = f32(0.72), f32(0.34), f32(0.125)
    rng = f32(full - cross) if v >= cross else f32(cross - non)
    logit = (3.0 / rng) * (v - cross)
    p = math.exp(logit) / (1.0 + math.exp(logit))
    return math.trunc(p * 100.0 + 0.5) * 0.01


def combinations(k):
    out = []

    def walk(prefix, start):
        for i in range(start, k):
            out.append(prefix + [i])
            walk(prefix + [i], i + 1)
    walk([], 0)
    return out


def main():
    lines = open(sys.argv[1]).read().split('\n')
    names = lines[0].split(',')
    rows = [[f32(float(v)) for v in line.split(',')] for line in lines[1:] if line]
    outcome, literals = sys.argv[2], sys.argv[3:]
    col = lambda name: names.index(name.lstrip('~'))
    used = [col(outcome)] + [col(l) for l in literals]
    value = lambda r, lit: f32(1.0 - r[col(lit)]) if lit.startswith('~') and r[col(lit)] != 99.0 else r[col(lit)]
    rows = [r for r in rows if all(r[u] != 99.0 for u in used)]
    y = [value(r, outcome) for r in rows]
    # The outcome sum runs over the remaining cases, in row order.
    sy = 0.0
    for yy in y:
        sy = f32(sy + yy)
    table = []
    for combo in combinations(len(literals)):
        lits = [literals[i] for i in combo]
        sx = sxy = 0.0
        for r, yy in zip(rows, y):
            x = min(value(r, l) for l in lits)
            sx = f32(sx + x)
            sxy = f32(sxy + min(x, yy))
        cons = f32(sxy / sx)
        cov = f32(sxy / sy)
        comb = math.sqrt(calibrate(f32(cons * cons * cons)) * cov)
        table.append(('*'.join(lits), cons, cov, comb))
    table.sort(key=lambda t: -len(t[0]))  # stable: enumeration order within a length
    for t in table:
        print('%s,%f,%f,%f' % t)


main()
