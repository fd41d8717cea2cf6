#!/usr/bin/env python3
"""Draws the program's built-in pictures into resources/pictures/.

Run it from anywhere:  python3 scripts/make_pictures.py
It writes one 24-bit RGB PNG per picture (only IHDR, IDAT and IEND, so no
gamma or colour profile can change a pixel on loading) and manifest.tsv.
The output is deterministic: running it twice gives the same bytes.

Two kinds of picture:
  exact  - every pixel is known (minimap details, the player marker, the
           digit glyphs); typed below pixel by pixel.
  drawn  - game texts, items and larger landmarks, drawn here at their fixed
           size with our own pixel font and shapes, with the wildcard grey
           (200,200,200) wherever the screen behind may differ and, where a
           picture must have a given number of wildcard pixels, exactly that
           many.
"""

import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT_DIR = os.path.join(HERE, "..", "resources", "pictures")

# --------------------------------------------------------------------------
# Colours (R, G, B)

W = (200, 200, 200)          # wildcard grey: matches any screen colour
WHITE = (255, 255, 255)
BLACK = (0, 0, 0)
YELLOW = (255, 255, 0)
CYAN = (0, 255, 255)
RED = (255, 0, 0)
ORANGE = (255, 148, 72)      # the game's colour for an item's name
CLOSE_BLUE = (0, 0, 192)

GREEN = (15, 72, 0)          # minimap grass
GREEN2 = (15, 79, 15)
GREEN3 = (23, 84, 8)
BROWN = (96, 48, 0)          # minimap floor
BROWN2 = (80, 40, 0)
WALLGREY = (96, 96, 96)      # minimap wall
ROAD = (64, 64, 64)          # minimap path
WATER = (32, 64, 127)
LANDMARK = (96, 103, 96)

# Behind items in the inventory and in the bank window.
ITEM_BG = (152, 138, 112)
ITEM_EDGE = (0, 0, 0)

# --------------------------------------------------------------------------
# PNG output


def png_bytes(width, height, pixels):
    """pixels: list of rows, each a list of (r, g, b)."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)  # filter type None
        for r, g, b in row:
            raw += bytes((r, g, b))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    ihdr = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr)
            + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) + chunk(b"IEND", b""))


# --------------------------------------------------------------------------
# A small canvas


class Canvas:
    def __init__(self, width, height, fill=None):
        self.w = width
        self.h = height
        self.px = [[fill for _ in range(width)] for _ in range(height)]

    def inside(self, x, y):
        return 0 <= x < self.w and 0 <= y < self.h

    def set(self, x, y, c):
        if self.inside(x, y):
            self.px[y][x] = c

    def get(self, x, y):
        return self.px[y][x]

    def cells(self):
        for y in range(self.h):
            for x in range(self.w):
                yield x, y

    def rows(self):
        return [list(r) for r in self.px]


def finish_with_wildcards(canvas, ink, fill, wildcards):
    """Every undrawn pixel not in `ink` (a set of (x, y)) becomes `fill`; then the
    `wildcards` pixels farthest from the ink (ties: top rows first, then left)
    become the wildcard grey. With wildcards None, every non-ink pixel that
    does not touch the ink becomes wildcard instead, so only a one-pixel edge
    of `fill` stays around the ink."""
    def distance(x, y):
        best = 10 ** 6
        for ix, iy in ink:
            d = max(abs(ix - x), abs(iy - y))
            if d < best:
                best = d
        return best

    free = [(x, y) for x, y in canvas.cells() if (x, y) not in ink]
    for x, y in free:
        if canvas.get(x, y) is None:
            canvas.set(x, y, fill)
    if wildcards is None:
        for x, y in free:
            if distance(x, y) > 1:
                canvas.set(x, y, W)
        return
    if wildcards > len(free):
        raise SystemExit(f"cannot place {wildcards} wildcards in {len(free)} free pixels")
    free.sort(key=lambda p: (-distance(*p), p[1], p[0]))
    for x, y in free[:wildcards]:
        canvas.set(x, y, W)


# --------------------------------------------------------------------------
# Our pixel font: 7 rows above the baseline, 2 below for descenders.
# One pixel between letters, three for a space.

FONT = {
    "A": [".##.", "#..#", "#..#", "####", "#..#", "#..#", "#..#"],
    "B": ["###.", "#..#", "#..#", "###.", "#..#", "#..#", "###."],
    "C": [".###", "#...", "#...", "#...", "#...", "#...", ".###"],
    "D": ["###.", "#..#", "#..#", "#..#", "#..#", "#..#", "###."],
    "E": ["####", "#...", "#...", "###.", "#...", "#...", "####"],
    "F": ["####", "#...", "#...", "###.", "#...", "#...", "#..."],
    "G": [".###", "#...", "#...", "#.##", "#..#", "#..#", ".###"],
    "H": ["#..#", "#..#", "#..#", "####", "#..#", "#..#", "#..#"],
    "I": ["###", ".#.", ".#.", ".#.", ".#.", ".#.", "###"],
    "J": ["..##", "...#", "...#", "...#", "...#", "#..#", ".##."],
    "K": ["#..#", "#..#", "#.#.", "##..", "#.#.", "#..#", "#..#"],
    "L": ["#...", "#...", "#...", "#...", "#...", "#...", "####"],
    "M": ["#...#", "##.##", "#.#.#", "#.#.#", "#...#", "#...#", "#...#"],
    "N": ["#..#", "##.#", "##.#", "#.##", "#.##", "#..#", "#..#"],
    "O": [".##.", "#..#", "#..#", "#..#", "#..#", "#..#", ".##."],
    "P": ["###.", "#..#", "#..#", "###.", "#...", "#...", "#..."],
    "Q": [".##.", "#..#", "#..#", "#..#", "#..#", "#..#", ".##.", "..##"],
    "R": ["###.", "#..#", "#..#", "###.", "#.#.", "#..#", "#..#"],
    "S": [".###", "#...", "#...", ".##.", "...#", "...#", "###."],
    "T": ["#####", "..#..", "..#..", "..#..", "..#..", "..#..", "..#.."],
    "U": ["#..#", "#..#", "#..#", "#..#", "#..#", "#..#", ".##."],
    "V": ["#...#", "#...#", "#...#", "#...#", ".#.#.", ".#.#.", "..#.."],
    "W": ["#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"],
    "X": ["#...#", "#...#", ".#.#.", "..#..", ".#.#.", "#...#", "#...#"],
    "Y": ["#...#", "#...#", ".#.#.", "..#..", "..#..", "..#..", "..#.."],
    "Z": ["####", "...#", "...#", "..#.", ".#..", "#...", "####"],
    "a": ["....", "....", ".##.", "...#", ".###", "#..#", ".###"],
    "b": ["#...", "#...", "###.", "#..#", "#..#", "#..#", "###."],
    "c": ["...", "...", ".##", "#..", "#..", "#..", ".##"],
    "d": ["...#", "...#", ".###", "#..#", "#..#", "#..#", ".###"],
    "e": ["....", "....", ".##.", "#..#", "####", "#...", ".###"],
    "f": ["..#", ".#.", "###", ".#.", ".#.", ".#.", ".#."],
    "g": ["....", "....", ".###", "#..#", "#..#", "#..#", ".###", "...#", ".##."],
    "h": ["#...", "#...", "###.", "#..#", "#..#", "#..#", "#..#"],
    "i": ["#", ".", "#", "#", "#", "#", "#"],
    "j": [".#", "..", ".#", ".#", ".#", ".#", ".#", ".#", "#."],
    "k": ["#...", "#...", "#..#", "#.#.", "##..", "#.#.", "#..#"],
    "l": ["#", "#", "#", "#", "#", "#", "#"],
    "m": [".....", ".....", "####.", "#.#.#", "#.#.#", "#.#.#", "#.#.#"],
    "n": ["....", "....", "###.", "#..#", "#..#", "#..#", "#..#"],
    "o": ["....", "....", ".##.", "#..#", "#..#", "#..#", ".##."],
    "p": ["....", "....", "###.", "#..#", "#..#", "#..#", "###.", "#...", "#..."],
    "q": ["....", "....", ".###", "#..#", "#..#", "#..#", ".###", "...#", "...#"],
    "r": ["...", "...", "#.#", "##.", "#..", "#..", "#.."],
    "s": ["....", "....", ".###", "#...", ".##.", "...#", "###."],
    "t": [".#.", ".#.", "###", ".#.", ".#.", ".#.", "..#"],
    "u": ["....", "....", "#..#", "#..#", "#..#", "#..#", ".###"],
    "v": [".....", ".....", "#...#", "#...#", ".#.#.", ".#.#.", "..#.."],
    "w": [".....", ".....", "#...#", "#...#", "#.#.#", "#.#.#", ".#.#."],
    "x": ["....", "....", "#..#", "#..#", ".##.", "#..#", "#..#"],
    "y": ["....", "....", "#..#", "#..#", "#..#", "#..#", ".###", "...#", ".##."],
    "z": ["....", "....", "####", "...#", ".##.", "#...", "####"],
    "0": [".##.", "#..#", "#.##", "##.#", "#..#", "#..#", ".##."],
    "1": [".#.", "##.", ".#.", ".#.", ".#.", ".#.", "###"],
    "2": [".##.", "#..#", "...#", "..#.", ".#..", "#...", "####"],
    "3": ["###.", "...#", "...#", ".##.", "...#", "...#", "###."],
    "4": ["..#.", ".##.", "#.#.", "#.#.", "####", "..#.", "..#."],
    "5": ["####", "#...", "###.", "...#", "...#", "#..#", ".##."],
    "6": [".##.", "#...", "#...", "###.", "#..#", "#..#", ".##."],
    "7": ["####", "...#", "..#.", "..#.", ".#..", ".#..", ".#.."],
    "8": [".##.", "#..#", "#..#", ".##.", "#..#", "#..#", ".##."],
    "9": [".##.", "#..#", "#..#", ".###", "...#", "...#", ".##."],
    "'": ["#", "#"],
    ".": [".", ".", ".", ".", ".", ".", "#"],
    ",": [".", ".", ".", ".", ".", ".", "#", "#"],
    ":": [".", ".", "#", ".", ".", "#"],
    "!": ["#", "#", "#", "#", "#", ".", "#"],
    "?": [".##.", "#..#", "...#", "..#.", ".#..", "....", ".#.."],
    "-": ["...", "...", "...", "###"],
    "+": ["...", "...", ".#.", "###", ".#."],
    "/": ["..#", "..#", ".#.", ".#.", ".#.", "#..", "#.."],
    "(": [".#", "#.", "#.", "#.", "#.", "#.", ".#"],
    ")": ["#.", ".#", ".#", ".#", ".#", ".#", "#."],
}
SPACE_WIDTH = 3
FONT_HEIGHT = 9  # rows a glyph may use, descenders included


def glyph_width(ch):
    return len(FONT[ch][0])


def text_width(text):
    """Width of the ink of `text`, without the shadow column."""
    width = 0
    for i, ch in enumerate(text):
        width += SPACE_WIDTH if ch == " " else glyph_width(ch)
        if i + 1 < len(text):
            width += 1
    return width


def text_ink(text, x0, y0):
    """The set of ink pixels of `text` with its top-left at (x0, y0)."""
    ink = set()
    x = x0
    for ch in text:
        if ch == " ":
            x += SPACE_WIDTH + 1
            continue
        rows = FONT[ch]
        for gy, row in enumerate(rows):
            for gx, mark in enumerate(row):
                if mark == "#":
                    ink.add((x + gx, y0 + gy))
        x += glyph_width(ch) + 1
    return ink


def text_top(height):
    return max(0, (height - 10 + 1) // 2)


def shadow_text(text, width, height, colour, x0=0):
    """A hover or menu text as the game draws it: the ink with a black
    one-pixel shadow right of and below it; every other pixel is wildcard,
    since the game view shows through there."""
    if x0 + text_width(text) + 1 > width:
        raise SystemExit(f"text {text!r} does not fit in {width} pixels")
    c = Canvas(width, height, W)
    ink = {(x, y) for x, y in text_ink(text, x0, text_top(height)) if c.inside(x, y)}
    for x, y in ink:
        for sx, sy in ((x + 1, y), (x, y + 1)):
            if (sx, sy) not in ink:
                c.set(sx, sy, BLACK)
    for x, y in ink:
        c.set(x, y, colour)
    return c


def boxed_text(text, width, height, colour, wildcards, background=BLACK):
    """A text centred on a plain background, with exactly `wildcards` wildcard
    pixels taken from the background farthest from the letters (0: the whole
    background is kept)."""
    tw = text_width(text)
    if tw > width:
        raise SystemExit(f"text {text!r} does not fit in {width} pixels")
    x0 = (width - tw) // 2
    c = Canvas(width, height)
    ink = {(x, y) for x, y in text_ink(text, x0, text_top(height)) if c.inside(x, y)}
    for x, y in ink:
        c.set(x, y, colour)
    finish_with_wildcards(c, ink, background, wildcards)
    return c


def fitted_shadow_text(text, colour, height=10):
    """A shadow text exactly as wide as its ink plus the shadow column."""
    return shadow_text(text, text_width(text) + 1, height, colour)


# --------------------------------------------------------------------------
# Deterministic noise for textures (never Python's random: stable forever)


def hash2(x, y, seed):
    h = (x * 374761393 + y * 668265263 + seed * 2246822519) & 0xFFFFFFFF
    h = ((h ^ (h >> 13)) * 1274126177) & 0xFFFFFFFF
    return h ^ (h >> 16)


# --------------------------------------------------------------------------
# Items: a shape with a black edge, on the item background


def ellipse_shape(width, height, inset=1.0):
    cx = (width - 1) / 2.0
    cy = (height - 1) / 2.0
    rx = width / 2.0 - inset
    ry = height / 2.0 - inset
    shape = set()
    for y in range(height):
        for x in range(width):
            if ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2 <= 1.0:
                shape.add((x, y))
    return shape


def shaded(shape, light, mid, dark, seed):
    """Colours a shape lit from the top left, with a few speckles."""
    xs = [p[0] for p in shape]
    ys = [p[1] for p in shape]
    cx = (min(xs) + max(xs)) / 2.0
    cy = (min(ys) + max(ys)) / 2.0
    colours = {}
    for x, y in shape:
        t = (x - cx) + (y - cy)
        colour = light if t < -2 else dark if t > 2 else mid
        if hash2(x, y, seed) % 7 == 0:
            colour = dark if colour != dark else mid
        colours[(x, y)] = colour
    return colours


def item(width, height, colours, wildcards):
    """`colours` maps shape pixels to colours. Pixels touching the shape form
    its black edge; the rest is item background, of which `wildcards` pixels
    farthest from the item become wildcard (None: all of them)."""
    c = Canvas(width, height)
    shape = set(colours)
    edge = set()
    for x, y in shape:
        for dx in (-1, 0, 1):
            for dy in (-1, 0, 1):
                p = (x + dx, y + dy)
                if p not in shape and c.inside(*p):
                    edge.add(p)
    for p, colour in colours.items():
        c.set(*p, colour)
    for p in edge:
        c.set(*p, ITEM_EDGE)
    if wildcards is None:
        for x, y in c.cells():
            if c.get(x, y) is None:
                c.set(x, y, W)
    else:
        finish_with_wildcards(c, shape, ITEM_BG, wildcards)
    return c


def ore(width, height, light, mid, dark, wildcards, seed):
    shape = ellipse_shape(width, height)
    return item(width, height, shaded(shape, light, mid, dark, seed), wildcards)


def shrimp():
    # A curled body: thick at the head (left), thin at the tail.
    width, height = 20, 5
    colours = {}
    for x in range(1, 18):
        top = 1 if x < 14 else 2
        bottom = 3 if x < 12 else 2
        for y in range(top, bottom + 1):
            colours[(x, y)] = (255, 128, 96) if y == top else (216, 88, 64)
    for x in (18,):
        colours[(x, 1)] = (216, 88, 64)
    return item(width, height, colours, 39)


def bronze_bar():
    width, height = 39, 9
    colours = {}
    for y in range(1, 8):
        slope = 7 - y  # a bar seen from the side: the top face leans back
        for x in range(1 + slope // 2, 38 - (y - 1) // 3):
            colours[(x, y)] = (176, 112, 48) if y < 3 else (136, 80, 32) if y > 5 else (156, 96, 40)
    return item(width, height, colours, 44)


def tuna():
    width, height = 25, 12
    body = ellipse_shape(19, 9, inset=0.5)
    colours = {}
    for x, y in body:
        p = (x + 1, y + 1)
        colours[p] = (112, 128, 160) if y < 4 else (168, 176, 188)
    for y in range(2, 10):  # the tail fan
        spread = abs(y - 5.5)
        for x in range(20, 24):
            if x - 20 >= 3 - spread:
                colours[(x, y)] = (80, 96, 128)
    colours[(5, 4)] = BLACK  # the eye
    return item(width, height, colours, 0)


def bone():
    width, height = 24, 16
    colours = {}
    light = (240, 236, 220)
    shade = (176, 168, 144)
    # The shaft, from bottom left to top right.
    for i in range(16):
        x = 4 + i
        y = 11 - (i * 6) // 15
        for dy in (0, 1):
            colours[(x, y + dy)] = light if dy == 0 else shade
    # The knobs at both ends.
    for cx, cy in ((3, 11), (4, 13), (19, 3), (21, 4)):
        for dx in (-1, 0, 1):
            for dy in (-1, 0, 1):
                colours[(cx + dx, cy + dy)] = light if dy < 1 else shade
    return item(width, height, colours, None)


def jug(filled):
    width, height = 12, 14
    colours = {}
    clay_light = (168, 112, 72)
    clay_dark = (120, 76, 44)
    for y in range(2, 13):
        half = 2 if y < 5 else 4
        for x in range(6 - half, 6 + half):
            colours[(x, y)] = clay_light if x < 6 else clay_dark
    for x in range(3, 9):  # the rim
        colours[(x, 1)] = clay_dark
    for y in range(5, 9):  # the handle
        colours[(10, y)] = clay_dark
    if filled:
        for x in range(4, 8):
            colours[(x, 2)] = (48, 96, 224)
            colours[(x, 3)] = (32, 72, 192)
    return item(width, height, colours, None)


# --------------------------------------------------------------------------
# Minimap pictures that are only described


def sw_varrock_landmark():
    # The outline of a building, one wall inside it; all else wildcard.
    c = Canvas(32, 43, W)
    for x in range(32):
        c.set(x, 0, LANDMARK)
        c.set(x, 42, LANDMARK)
    for y in range(43):
        c.set(0, y, LANDMARK)
        c.set(31, y, LANDMARK)
    for x in range(1, 27):
        c.set(x, 20, LANDMARK)
    return c


def cross(c, cx, cy, colour=CYAN):
    for dx, dy in ((0, 0), (-1, 0), (1, 0), (0, -1), (0, 1)):
        c.set(cx + dx, cy + dy, colour)


def se_varrock_ground():
    # Patches of ground around a few seeds, each patch one colour.
    width, height = 64, 63
    palette = [BROWN, GREEN, BROWN2, GREEN3, (112, 64, 16), GREEN2]
    seeds = []
    for i in range(14):
        h = hash2(i, 7, 11)
        seeds.append((h % width, (h >> 8) % height, palette[(h >> 16) % len(palette)]))
    c = Canvas(width, height)
    for x, y in c.cells():
        best = min(seeds, key=lambda s: (s[0] - x) ** 2 + (s[1] - y) ** 2)
        c.set(x, y, best[2])
    for cx, cy in ((10, 12), (40, 9), (25, 33), (52, 44), (14, 52)):
        cross(c, cx, cy)
    return c


def rimmington_ground():
    width, height = 14, 54
    c = Canvas(width, height)
    for x, y in c.cells():
        edge = 4 + (1 if (y // 9) % 2 else 0)
        if x < edge:
            c.set(x, y, ROAD)
        else:
            c.set(x, y, GREEN if hash2(x, y, 5) % 3 else GREEN3)
    return c


def draynor_bed():
    width, height = 19, 27
    c = Canvas(width, height)
    for x, y in c.cells():
        if y < 19:
            wall = x in (0, 18) or y in (0, 18)
            c.set(x, y, WALLGREY if wall else BROWN)
        elif y in (23, 24):
            c.set(x, y, ROAD)
        else:
            c.set(x, y, GREEN)
    for cx, cy in ((5, 5), (13, 6), (9, 13)):
        cross(c, cx, cy)
    return c


def se_varrock_landmark():
    # A wall corner over floor; the far corner is wildcard (21 pixels).
    c = Canvas(8, 8)
    for x, y in c.cells():
        if x + y >= 9:
            c.set(x, y, W)
        elif x == 0 or y == 0:
            c.set(x, y, WALLGREY)
        else:
            c.set(x, y, BROWN)
    return c


# --------------------------------------------------------------------------
# Corner pictures: two columns of the browser's frame just above the game view.
# Each uses exactly seven colours, as a replacement must.


def corner(palette, pattern):
    c = Canvas(2, 10)
    for y, row in enumerate(pattern):
        for x, index in enumerate(row):
            c.set(x, y, palette[int(index)])
    return c


CLASSIC_FRAME = [(255, 255, 255), (224, 224, 224), (160, 160, 160), (128, 128, 128),
                 (64, 64, 64), (0, 0, 0), (0, 0, 128)]
XP_FRAME = [(0, 84, 227), (61, 149, 255), (0, 19, 140), (255, 255, 255),
            (236, 233, 216), (172, 168, 153), (113, 111, 100)]


# --------------------------------------------------------------------------
# Exact pictures, typed from their pixel rows


def from_rows(rows):
    c = Canvas(len(rows[0]), len(rows))
    for y, row in enumerate(rows):
        if len(row) != c.w:
            raise SystemExit("ragged rows")
        for x, colour in enumerate(row):
            c.set(x, y, colour)
    return c


def glyph(rows, ink):
    marks = {"o": ink, "#": BLACK, ".": W}
    return from_rows([[marks[m] for m in row] for row in rows.split()])


GLYPHS = {
    "P0": ".oooo#. oo##oo# oo#.oo# oo#.oo# oo#.oo# oo#.oo# oo#.oo# oo#.oo# #oooo#. .####..",
    "P1": "..oo# .ooo# oooo# o#oo# #.oo# ..oo# ..oo# ..oo# ..oo# ..##.",
    "P2": ".oooo#. oo##oo# ##..oo# ....oo# ...oo#. ..oo#.. .oo#... oo#.... oooooo# ######.",
    "P3": ".oooo#. oo##oo# ##..oo# ..ooo#. ..##oo# ....oo# ....oo# oo#.oo# #oooo#. .####..",
    "P4": "...oo#. ..ooo#. ..ooo#. .o#oo#. .o#oo#. o#.oo#. oooooo# ###oo#. ...oo#. ...##..",
    "P5": ".ooooo# .oo###. oo#.... ooooo#. oo##oo# ##..oo# ....oo# oo#.oo# #oooo#. .####..",
    "P6": "..ooo#. .o##oo# oo#.##. ooooo#. oo##oo# oo#.oo# oo#.oo# oo#.oo# #oooo#. .####..",
    "P7": "oooooo# ####oo# ...oo#. ...oo#. ..oo#.. ..oo#.. .oo#... .oo#... .oo#... .##....",
    "P8": ".oooo#. oo##oo# oo#.oo# oo#.oo# #oooo#. oo##oo# oo#.oo# oo#.oo# #oooo#. .####..",
    "P9": ".oooo#. oo##oo# oo#.oo# oo#.oo# oo#.oo# #ooooo# .###oo# oo#.o#. #ooo#.. .###...",
}
SLASH = "..o# ..o. .o#. .o#. .o#. .o#. .o#. o#.. o#.. #..."


def picture_table():
    """(name, canvas, kind, forms) for every picture, in manifest order."""
    g, b, br, gr = GREEN, BROWN, WALLGREY, ROAD  # short names for the rows below
    pics = []

    def add(name, canvas, kind, forms):
        pics.append((name, canvas, kind, forms))

    # --- The bank-run form's reference pictures ---
    add("swvarrocklandmark", sw_varrock_landmark(), "drawn", "bankrun")
    add("barbvilllandmark", from_rows([[br, gr], [GREEN2, br], [GREEN2, br]]), "exact", "bankrun")
    add("sevarrockgroundmat", se_varrock_ground(), "drawn", "bankrun")
    add("rimmingtongroundmat", rimmington_ground(), "drawn", "bankrun")
    add("karamjalandmark", from_rows([[(95, 72, 0), WATER], [b, b]]), "exact", "bankrun")
    add("sealandmark", from_rows([[g, b], [WATER, b]]), "exact", "bankrun")
    wh = WHITE
    add("player", from_rows([[W, W, wh, W, W], [W, wh, wh, wh, W], [wh] * 5,
                             [W, wh, wh, wh, W], [W, W, wh, W, W]]), "exact", "bankrun")
    add("guardhouse", from_rows([[g, br, br, b], [g, br, br, br], [g, br, br, br], [g, br, br, g]]),
        "exact", "bankrun")
    add("imgSEVarrock2", from_rows([[b, W, br, g], [b, W, br, br], [b, W, br, g]]), "exact", "bankrun")
    add("DraynorBank", from_rows([[g] + [br] * 36 + [gr]]), "exact", "bankrun")
    add("banker", boxed_text("Banker", 42, 10, YELLOW, 127), "drawn", "bankrun")
    add("accessbank", boxed_text("I'd like to access my bank account please", 234, 10, CYAN, 879),
        "drawn", "bankrun")
    add("bankerbusy", boxed_text("Banker is busy", 82, 10, WHITE, 283), "drawn", "bankrun")
    add("bankheader", boxed_text("Bank", 28, 10, WHITE, 69), "drawn", "bankrun")
    add("closebankpic", boxed_text("Close window", 75, 10, WHITE, 0, CLOSE_BLUE), "drawn", "bankrun")
    add("whiteone", boxed_text("One", 19, 10, WHITE, 61), "drawn", "bankrun")
    add("redone", boxed_text("One", 19, 10, RED, 61), "drawn", "bankrun")
    add("tootired", boxed_text("You are too tired to", 107, 10, WHITE, 429), "drawn", "bankrun")
    add("tin", ore(10, 11, (224, 224, 216), (168, 168, 160), (120, 120, 112), 2, 1), "drawn", "bankrun")
    add("copper", ore(11, 12, (232, 144, 72), (192, 104, 40), (136, 64, 24), 0, 2), "drawn", "bankrun")
    add("iron", ore(11, 10, (160, 88, 72), (120, 56, 40), (80, 32, 24), 2, 3), "drawn", "bankrun")
    add("coal", ore(25, 8, (88, 88, 80), (56, 56, 48), (32, 32, 24), 2, 4), "drawn", "bankrun")
    # The main window's clay-softening search looks for the same item.
    add("clay", ore(11, 10, (232, 208, 160), (208, 176, 120), (168, 136, 88), 2, 5), "drawn",
        "bankrun,Rune")
    add("shrimp", shrimp(), "drawn", "bankrun")
    add("bronze", bronze_bar(), "drawn", "bankrun")
    add("intersection", from_rows([[b, W, br] + [g] * 5, [W, W, br] + [W] * 5,
                                   [br] * 4 + [W] * 4, [g] * 4 + [W] * 4]), "exact", "bankrun")
    add("rest", boxed_text("rest", 22, 9, WHITE, 62), "drawn", "bankrun")
    add("karamjabedhut", from_rows([[b, br, br], [b, br, (80, 72, 0)]]), "exact", "bankrun")
    add("draynorbed", draynor_bed(), "drawn", "bankrun")
    add("faladorsouthbed", from_rows([[gr, br, g], [br, br, br], [g, g, g]]), "exact", "bankrun")
    add("imgFaladorFurnace", from_rows([[br, gr, gr, gr, gr]] * 3 + [[g, br, br, br, br]]),
        "exact", "bankrun")
    add("imgfaladorbank", from_rows([[br, br], [g, gr]]), "exact", "bankrun")
    add("imgSmelt", boxed_text("furnace", 41, 10, CYAN, 143), "drawn", "bankrun")
    add("imgTuna", tuna(), "drawn", "bankrun")
    add("imgDrop", boxed_text("Drop", 25, 10, WHITE, 80), "drawn", "bankrun")
    add("faladorterminus", from_rows([[g] * 3 + [br] * 65]), "exact", "bankrun")
    add("barbarianterminus", from_rows([[br]] * 59), "exact", "bankrun")
    add("portsarimterminus", from_rows([[b, b], [b, WATER]]), "exact", "bankrun")
    add("sevarrocklandmark", se_varrock_landmark(), "drawn", "bankrun")
    add("tmpclr", from_rows([[BLACK]]), "drawn", "bankrun")

    # --- The advanced settings form's pictures ---
    add("fish", shadow_text("Fish", 22, 10, CYAN), "drawn", "Settings")
    add("rocks", shadow_text("Rocks", 25, 10, CYAN), "drawn", "Settings")
    add("topleftofrunescape", corner(CLASSIC_FRAME, ["00", "01", "11", "12", "22", "23", "33",
                                                     "44", "55", "66"]), "drawn", "Settings")
    add("xptopleft", corner(XP_FRAME, ["00", "01", "11", "12", "22", "33", "34", "44", "55",
                                       "66"]), "drawn", "Settings")
    add("bonetext", shadow_text("Bones", 38, 10, ORANGE), "drawn", "Settings")
    add("bonepic", bone(), "drawn", "Settings")
    add("treetext", shadow_text("Tree", 25, 10, CYAN), "drawn", "Settings")

    # --- The main window's pictures ---
    add("welcometors", shadow_text("Welcome to RuneScape", 165, 10, YELLOW), "drawn", "Rune")
    add("clickonoption", shadow_text("Click on an option", 133, 12, WHITE), "drawn", "Rune")
    add("clicktoclose", shadow_text("Click here to close window", 148, 9, WHITE), "drawn", "Rune")
    add("Activatein14days", shadow_text("Please activate your account within 14 days", 222, 9,
                                        WHITE), "drawn", "Rune")
    add("combat", shadow_text("Select combat style", 123, 14, WHITE), "drawn", "Rune")
    for name, text in (("net", "Net"), ("lure", "Lure"), ("cage", "Cage"),
                       ("harpoon", "Harpoon"), ("bait", "Bait")):
        add(name, fitted_shadow_text(text, WHITE), "drawn", "Rune")
    add("softclay", ore(11, 10, (176, 136, 96), (144, 104, 64), (104, 72, 40), None, 6), "drawn",
        "Rune")
    add("water", jug(True), "drawn", "Rune")
    add("jug", jug(False), "drawn", "Rune")
    add("take", fitted_shadow_text("Take", WHITE), "drawn", "Rune")
    add("attackimage", fitted_shadow_text("Attack", WHITE), "drawn", "Rune")
    add("steal", fitted_shadow_text("Steal", WHITE), "drawn", "Rune")
    add("Stall", fitted_shadow_text("Stall", CYAN), "drawn", "Rune")

    # --- The digit reader's glyphs ---
    for name, rows in GLYPHS.items():
        add(name, glyph(rows, WHITE), "exact", "glyph")
    add("BACKSLASH", glyph(SLASH, YELLOW), "exact", "glyph")
    return pics


def near_wildcard(colour):
    return colour != W and all(abs(v - 200) <= 8 for v in colour)


def main():
    os.makedirs(OUT_DIR, exist_ok=True)
    lines = ["name\tfile\twidth\theight\tnote\twildcards\tforms"]
    seen = set()
    for name, canvas, kind, forms in picture_table():
        file_name = name.lower() + ".png"
        if file_name in seen:
            raise SystemExit(f"two pictures would share {file_name}")
        seen.add(file_name)
        rows = canvas.rows()
        for row in rows:
            for colour in row:
                if colour is None:
                    raise SystemExit(f"{name}: pixel left undrawn")
                if near_wildcard(colour):
                    raise SystemExit(f"{name}: {colour} would act as a wildcard")
        wildcards = sum(1 for row in rows for colour in row if colour == W)
        with open(os.path.join(OUT_DIR, file_name), "wb") as f:
            f.write(png_bytes(canvas.w, canvas.h, rows))
        lines.append(f"{name}\t{file_name}\t{canvas.w}\t{canvas.h}\t{kind}\t{wildcards}\t{forms}")
    with open(os.path.join(OUT_DIR, "manifest.tsv"), "w", newline="\n") as f:
        f.write("\n".join(lines) + "\n")
    print(f"wrote {len(lines) - 1} pictures to {os.path.normpath(OUT_DIR)}")


if __name__ == "__main__":
    sys.exit(main())
