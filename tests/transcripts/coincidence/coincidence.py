#!/usr/bin/env python3
"""Independent calculation of the coincidence lines used by the transcripts
in this folder: every combination of two or more of the chosen literals,
longest text first (equal lengths in depth-first enumeration order), over
the cases complete in the combination's own variables; sums of the minima
and maxima in double, the quotient rounded to single precision and written
with six significant digits.
Usage: coincidence.py DATA.csv LITERAL..."""
import struct
import sys


def f32(x):
    return struct.unpack('f', struct.pack('f', x))[0]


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
    literals = sys.argv[2:]
    col = lambda lit: names.index(lit.lstrip('~'))
    combos = [c for c in combinations(len(literals))]
    combos.sort(key=lambda c: -len('*'.join(literals[i] for i in c)))
    for c in combos:
        if len(c) < 2:
            continue
        lits = [literals[i] for i in c]
        smin = smax = 0.0
        for r in rows:
            if any(r[col(l)] == 99.0 for l in lits):
                continue
            h = [f32(1.0 - r[col(l)]) if l.startswith('~') else r[col(l)] for l in lits]
            smin += min(h)
            smax += max(h)
        value = f32(smin / smax) if smax != 0 else float('nan')
        print('coincidence(%s) = %s' % (','.join(lits), '%g' % value))


main()
