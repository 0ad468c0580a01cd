#!/usr/bin/env python3
"""Checks the SVG written by "PLOT FILE SVG" through the real setcalc binary.

Usage: svg_plot_test.py structure|render SETCALC

structure: the file parses as XML; every case is one circle at the position
its hand-computed solution membership and outcome give, labelled with its
case number; the names with markup characters and a byte that is not UTF-8
come back as text; the caption holds consistency and coverage.
render: rsvg-convert renders the file; the PNG has the picture's size and
the dots' colours at their centres. Exits 77 (skipped) without rsvg-convert.
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
import zlib

SVG = "{http://www.w3.org/2000/svg}"
# Geometry of the plot area (upper-left corner and size, in user units).
LEFT, TOP, SIZE = 80, 70, 400
WIDTH, HEIGHT = LEFT + SIZE + 40, TOP + SIZE + 70

# Cases (A, B, Y) as whole percentages; the solution is A*~B + B, so the
# fitted value is max(min(A, 100 - B), B):
#   1: (90, 10, 80) -> 90     2: (70, 60, 60) -> 60    3: (25, 10, 30) -> 25
#   4: (60, 90, 0)  -> 90     5: (50, 60, 50) -> 60
CASES = [(1, 90, 80), (2, 60, 60), (3, 25, 30), (4, 90, 0), (5, 60, 50)]
# sum min(x, y) = 80 + 60 + 25 + 0 + 50 = 215; sum x = 325; sum y = 220.
CAPTION = "Consistency 0.662, Coverage 0.977, Cases 5"
OUTCOME_BYTES = b"Y\"'>\xff"
OUTCOME_TEXT = "Y\"'>?"

SESSION = b"\n".join([
    b"FUZZY",
    b"IV Rich&Old B<2",
    b"DV " + OUTCOME_BYTES,
    b"READTK",
    b"0.9,0.1,0.8,1",
    b"0.7,0.6,0.6,2",
    b"0.25,0.1,0.3,3",
    b"0.6,0.9,0,4",
    b"0.5,0.6,0.5,5",
    b"LGXENDOFDATA",
    b"MINIMIZE",
    b"ADDPRIME 10",
    b"ADDPRIME -1",
    b"PLOT plot.svg svg",
]) + b"\n"


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def expected_centre(x, y):
    return LEFT + x * SIZE // 100, TOP + (100 - y) * SIZE // 100


def write_plot(setcalc, folder):
    run = subprocess.run([setcalc, "--toolkit=headless"], input=SESSION, cwd=folder, capture_output=True,
                         timeout=30)
    if run.returncode != 0 or run.stderr:
        fail("setcalc status %d, stderr %r" % (run.returncode, run.stderr))
    if b"Plot Data Saved to File: plot.svg" not in run.stdout:
        fail("no plot summary on standard output: %r" % run.stdout)
    return os.path.join(folder, "plot.svg")


def check_structure(path):
    root = ET.parse(path).getroot()
    if root.tag != SVG + "svg":
        fail("root element is " + root.tag)
    if (root.get("width"), root.get("height")) != (str(WIDTH), str(HEIGHT)):
        fail("size %s x %s" % (root.get("width"), root.get("height")))
    circles = list(root.iter(SVG + "circle"))
    if len(circles) != len(CASES):
        fail("%d circles for %d cases" % (len(circles), len(CASES)))
    groups = [g for g in root.iter(SVG + "g") if g.get("class") == "case"]
    if len(groups) != len(CASES):
        fail("%d case groups" % len(groups))
    for (number, x, y), group in zip(CASES, groups):
        circle = group.find(SVG + "circle")
        centre = (int(circle.get("cx")), int(circle.get("cy")))
        if centre != expected_centre(x, y):
            fail("case %d at %s, expected %s" % (number, centre, expected_centre(x, y)))
        label = group.find(SVG + "text")
        if label is None or label.text != str(number):
            fail("case %d labelled %r" % (number, None if label is None else label.text))
        title = circle.find(SVG + "title").text
        if title != "Case %d: solution %.2f, outcome %.2f" % (number, x / 100, y / 100):
            fail("case %d title %r" % (number, title))
    texts = ["".join(t.itertext()) for t in root.iter(SVG + "text")]
    for wanted in (CAPTION, "Solution: Rich&Old*~B<2 + B<2", "Outcome: " + OUTCOME_TEXT):
        if wanted not in texts:
            fail("no text %r among %r" % (wanted, texts))
    lines = [tuple(int(l.get(k)) for k in ("x1", "y1", "x2", "y2")) for l in root.iter(SVG + "line")]
    diagonal = expected_centre(0, 0) + expected_centre(100, 100)
    if diagonal not in lines:
        fail("no diagonal %s" % (diagonal,))
    print("ok: %d cases, caption %r" % (len(circles), CAPTION))


def read_png(path):
    """Width, height and rows of RGBA pixels of an 8-bit RGBA or RGB PNG."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        fail("not a PNG file")
    pos, idat = 8, b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    if depth != 8 or colour not in (2, 6) or interlace != 0:
        fail("unexpected PNG format depth %d colour %d interlace %d" % (depth, colour, interlace))
    channels = 4 if colour == 6 else 3
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous, at = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[at], bytearray(raw[at + 1:at + 1 + stride])
        at += 1 + stride
        for i in range(stride):
            a = line[i - channels] if i >= channels else 0
            b = previous[i]
            c = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + a) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + b) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                predictor = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + predictor) & 0xFF
        rows.append(bytes(line))
        previous = line
    return width, height, rows, channels


def check_render(path, folder):
    renderer = shutil.which("rsvg-convert")
    if renderer is None:
        print("SKIP: rsvg-convert is not installed (Debian package librsvg2-bin)")
        sys.exit(77)
    png = os.path.join(folder, "plot.png")
    run = subprocess.run([renderer, "-o", png, path], capture_output=True, timeout=60)
    if run.returncode != 0:
        fail("rsvg-convert failed: %r" % run.stderr)
    width, height, rows, channels = read_png(png)
    if (width, height) != (WIDTH, HEIGHT):
        fail("rendered %d x %d" % (width, height))

    def pixel(x, y):
        return tuple(rows[y][x * channels:x * channels + 3])

    # Consistent cases (solution <= outcome) are blue, the others red.
    for number, x, y in CASES:
        cx, cy = expected_centre(x, y)
        wanted = (0x1F, 0x5F, 0xA8) if x <= y else (0xC0, 0x39, 0x2B)
        if pixel(cx, cy) != wanted:
            fail("case %d: pixel %s at its centre, expected %s" % (number, pixel(cx, cy), wanted))
    # Away from every dot and line the background is white.
    if pixel(LEFT + 200, TOP + 30) != (255, 255, 255):
        fail("background %s" % (pixel(LEFT + 200, TOP + 30),))
    print("ok: rendered %d x %d, dots drawn in place" % (width, height))


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in ("structure", "render"):
        print(__doc__)
        sys.exit(2)
    with tempfile.TemporaryDirectory() as folder:
        path = write_plot(os.path.abspath(sys.argv[2]), folder)
        if sys.argv[1] == "structure":
            check_structure(path)
        else:
            check_render(path, folder)


if __name__ == "__main__":
    main()
