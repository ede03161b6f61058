"""The board's setting: the back board pieces (border with shadow, and centre, in four variants)
that the game composes under the cells, the game screen's backgrounds (one per location and one
for the survival mode) and its decor.

The back board is built by placing, for every board cell, the border piece and then the centre
piece with their top-left 5 px left of and above the cell's top-left; overlapping borders keep
the more opaque pixel. So the border is an opaque bed of the variant's darker tone with a soft
rim and a shadow falling to the bottom right, and the centre a lighter round bed a little larger
than the flower: where three cells meet, the darker bed shows between the centres."""
import math
import os
import random

import cairo

import canvas
from canvas import save_surface, surface
from cells import SIZE_SETS, _ellipse
from style import CREAM, DUSK_TOP, INK, LEAF, LEAF_DARK, LEAF_LIGHT, PETAL, PETAL_LIGHT, SHADOW_ALPHA, SUN, WHITE, rgb

PIECE_MARGIN = 5  # the pieces' top-left lies this far left of and above the cell's
SHADOW = (3, 4)   # the bed's shadow, towards the bottom right

# Variants 0 .. 3: (bed, centre) colours. Pale beds, so that the ink-outlined flowers of every
# colour stand out on them.
BED_VARIANTS = [
    ((198, 178, 150), CREAM),             # cream on warm soil
    ((160, 196, 140), (226, 242, 212)),   # pale green on moss
    ((188, 168, 206), (238, 230, 246)),   # pale lilac
    ((206, 176, 128), (250, 236, 206)),   # sand
]


def border_piece(size, variant):
    w, h = size.cell
    m = PIECE_MARGIN
    pw, ph = w + 2 * m + SHADOW[0] + 1, h + 2 * m + SHADOW[1] + 1
    s, cr = surface(pw, ph)
    cx, cy, rx, ry = m + w / 2.0, m + h / 2.0, w / 2.0 + m, h / 2.0 + m
    # the shadow: translucent, so a neighbour's opaque bed always wins over it
    _ellipse(cr, cx + SHADOW[0], cy + SHADOW[1], rx - 0.5, ry - 0.5, 0)
    cr.set_source_rgba(*rgb(INK, SHADOW_ALPHA))
    cr.fill()
    # the bed: opaque inside, its rim fading over the last pixel and a half
    bed = BED_VARIANTS[variant][0]
    g = cairo.RadialGradient(0, 0, 0, 0, 0, 1)
    g.add_color_stop_rgba(0, *rgb(bed))
    g.add_color_stop_rgba(1 - 1.5 / rx, *rgb(bed))
    g.add_color_stop_rgba(1, *rgb(bed, 0.0))
    cr.save()
    cr.translate(cx, cy)
    cr.scale(rx, ry)
    cr.set_operator(cairo.OPERATOR_SOURCE)
    cr.arc(0, 0, 1, 0, 2 * math.pi)
    cr.set_source(g)
    cr.fill()
    cr.restore()
    return s


def centre_piece(size, variant):
    w, h = size.cell
    m = PIECE_MARGIN
    s, cr = surface(w + 2 * m, h + 2 * m)
    bed, face = BED_VARIANTS[variant]
    cx, cy = m + w / 2.0, m + h / 2.0
    rx, ry = w / 2.0 + 3, h / 2.0 + 3
    _ellipse(cr, cx, cy, rx, ry, 0)
    g = cairo.RadialGradient(cx - rx * 0.3, cy - ry * 0.35, 0, cx, cy, rx * 1.05)
    g.add_color_stop_rgba(0, *rgb(tuple(min(255, c + 12) for c in face)))
    g.add_color_stop_rgba(0.75, *rgb(face))
    g.add_color_stop_rgba(1, *rgb(tuple((a + b) // 2 for a, b in zip(face, bed))))
    cr.set_source(g)
    cr.fill()
    return s


# The game screen's backgrounds, by the names the levels document gives its locations' levels
# ("background"), read from "root/game/background/<name>": one for every adventure location that
# has levels, in the order the adventure visits them, and one for the survival mode.
BACKGROUNDS = [
    # name, sky top, sky bottom, far hills, near hills, motif
    ("grandma_home", (120, 170, 220), (250, 214, 170), (132, 170, 120), (96, 150, 84), "cottage"),
    ("garden", (118, 180, 228), (240, 226, 200), (128, 178, 108), (92, 158, 78), "beds"),
    ("meadow", (110, 176, 232), (214, 236, 246), (146, 192, 110), (104, 168, 80), "flowers"),
    ("forest", (86, 128, 150), (188, 214, 190), (70, 120, 84), (46, 96, 64), "trees"),
    ("lake", (112, 160, 220), (226, 232, 240), (120, 150, 170), (90, 150, 96), "lake"),
    ("orchard", (150, 170, 230), (255, 220, 190), (150, 176, 100), (118, 150, 70), "orchard"),
    ("mountain", (170, 150, 220), (255, 196, 160), (150, 130, 160), (110, 120, 110), "peaks"),
    ("castle", DUSK_TOP, (110, 80, 140), (70, 56, 100), (50, 40, 78), "castle"),
    ("survival", (60, 44, 100), (190, 110, 130), (92, 64, 110), (64, 48, 90), "sunset"),
]


def _hills(cr, w, h, base, amp, colour, seed, light=None):
    rnd = random.Random(seed)
    phases = [rnd.uniform(0, 2 * math.pi) for _ in range(3)]
    freqs = [rnd.uniform(1.2, 2.2), rnd.uniform(2.5, 4.0), rnd.uniform(5.0, 7.0)]
    cr.move_to(0, h)
    for x in range(0, w + 9, 8):
        y = base - amp * (0.6 * math.sin(x / w * freqs[0] * math.pi + phases[0]) +
                          0.3 * math.sin(x / w * freqs[1] * math.pi + phases[1]) +
                          0.1 * math.sin(x / w * freqs[2] * math.pi + phases[2]))
        cr.line_to(x, y)
    cr.line_to(w, h)
    cr.close_path()
    cr.set_source(canvas.vertical_gradient(base - amp, h, light or tuple(min(255, c + 25) for c in colour), colour))
    cr.fill()


def _tree(cr, x, y, s, leaf, trunk=(110, 80, 60)):
    cr.rectangle(x - s * 0.12, y - s * 0.6, s * 0.24, s * 0.6)
    cr.set_source_rgba(*rgb(trunk))
    cr.fill()
    for dx, dy, r in ((0, -1.05, 0.55), (-0.35, -0.75, 0.4), (0.35, -0.75, 0.4)):
        cr.arc(x + dx * s, y + dy * s, r * s, 0, 2 * math.pi)
        cr.set_source_rgba(*rgb(leaf))
        cr.fill()
    cr.arc(x - 0.15 * s, y - 1.2 * s, 0.22 * s, 0, 2 * math.pi)
    cr.set_source_rgba(*rgb(tuple(min(255, c + 30) for c in leaf), 0.6))
    cr.fill()


def _little_flowers(cr, w, top, bottom, seed, count=60):
    rnd = random.Random(seed)
    colours = [PETAL, PETAL_LIGHT, SUN, WHITE, (150, 120, 230)]
    for _ in range(count):
        x, y = rnd.uniform(0, w), rnd.uniform(top, bottom)
        r = 1.5 + (y - top) / (bottom - top) * 3.5
        c = rnd.choice(colours)
        for i in range(5):
            a = 2 * math.pi * i / 5
            cr.arc(x + math.cos(a) * r * 0.8, y + math.sin(a) * r * 0.8, r * 0.55, 0, 2 * math.pi)
        cr.set_source_rgba(*rgb(c, 0.9))
        cr.fill()
        cr.arc(x, y, r * 0.35, 0, 2 * math.pi)
        cr.set_source_rgba(*rgb(SUN))
        cr.fill()


def _cottage(cr, x, y, s):
    cr.rectangle(x, y - s * 0.8, s * 1.3, s * 0.8)
    cr.set_source_rgba(*rgb((240, 222, 196)))
    cr.fill()
    cr.move_to(x - s * 0.15, y - s * 0.75)
    cr.line_to(x + s * 0.65, y - s * 1.4)
    cr.line_to(x + s * 1.45, y - s * 0.75)
    cr.close_path()
    cr.set_source_rgba(*rgb((196, 90, 80)))
    cr.fill()
    cr.rectangle(x + s * 0.95, y - s * 1.45, s * 0.16, s * 0.4)
    cr.fill()
    for wx in (0.15, 0.75):
        cr.rectangle(x + s * wx, y - s * 0.6, s * 0.3, s * 0.25)
        cr.set_source_rgba(*rgb((255, 220, 120)))
        cr.fill()
    cr.rectangle(x + s * 0.52, y - s * 0.45, s * 0.22, s * 0.45)
    cr.set_source_rgba(*rgb((130, 86, 60)))
    cr.fill()


def snowy_peak(cr, x, top, base, half, light, dark, outline=False):
    """One mountain from base up to its top at x, half wide at its foot, lit from the top, its
    top quarter under snow with a ragged lower edge."""
    cr.move_to(x - half, base)
    cr.line_to(x, top)
    cr.line_to(x + half, base)
    cr.close_path()
    cr.set_source(canvas.vertical_gradient(top, base, light, dark))
    if outline:
        cr.fill_preserve()
        cr.set_source_rgba(*rgb(INK, 0.5))
        cr.set_line_width(2)
        cr.stroke()
    else:
        cr.fill()
    k = 0.28
    sx, sy = half * k, (base - top) * k
    cr.move_to(x, top)
    cr.line_to(x + sx, top + sy)
    cr.line_to(x + sx * 0.4, top + sy * 0.8)
    cr.line_to(x, top + sy * 1.05)
    cr.line_to(x - sx * 0.45, top + sy * 0.75)
    cr.line_to(x - sx, top + sy)
    cr.close_path()
    cr.set_source_rgba(*rgb(WHITE, 0.95))
    cr.fill()


def _peaks(cr, w, h, rnd):
    """A row of mountains with snow caps behind the far hills."""
    x = -60
    while x < w + 60:
        top, half = h * rnd.uniform(0.14, 0.26), rnd.uniform(110, 170)
        snowy_peak(cr, x, top, h * 0.55, half, (170, 160, 196), (128, 116, 150))
        x += half * rnd.uniform(0.9, 1.3)


def _castle(cr, x, base, s):
    """A castle's silhouette on the far hill: walls, three towers with pointed roofs, lit windows."""
    stone, roof = (96, 80, 126), (70, 52, 98)
    cr.set_source_rgba(*rgb(stone))
    cr.rectangle(x - 80 * s, base - 70 * s, 160 * s, 70 * s)
    cr.fill()
    for i in range(8):  # battlements
        cr.rectangle(x - 80 * s + i * 20 * s, base - 80 * s, 11 * s, 10 * s)
    cr.fill()
    for tx, tw, th in ((-90, 34, 130), (0, 40, 170), (90, 34, 130)):
        cr.set_source_rgba(*rgb(stone))
        cr.rectangle(x + (tx - tw / 2) * s, base - th * s, tw * s, th * s)
        cr.fill()
        cr.move_to(x + (tx - tw / 2 - 6) * s, base - th * s)
        cr.line_to(x + tx * s, base - (th + 50) * s)
        cr.line_to(x + (tx + tw / 2 + 6) * s, base - th * s)
        cr.close_path()
        cr.set_source_rgba(*rgb(roof))
        cr.fill()
        cr.rectangle(x + (tx - 4) * s, base - (th - 25) * s, 8 * s, 14 * s)
        cr.set_source_rgba(*rgb((255, 214, 120)))
        cr.fill()
    cr.arc(x, base - 14 * s, 16 * s, math.pi, 2 * math.pi)
    cr.rectangle(x - 16 * s, base - 14 * s, 32 * s, 14 * s)
    cr.set_source_rgba(*rgb((52, 36, 70)))
    cr.fill()


def _garden_beds(cr, w, h, rnd):
    """Rows of flower beds behind a low picket fence."""
    for row, y in enumerate((h * 0.74, h * 0.84)):
        x = -20 + row * 60
        while x < w:
            bw = rnd.uniform(110, 160)
            _ellipse(cr, x + bw / 2, y, bw / 2, 16, 0)
            cr.set_source_rgba(*rgb((132, 96, 70)))
            cr.fill()
            colour = rnd.choice([PETAL, SUN, PETAL_LIGHT, WHITE, (150, 120, 230)])
            for k in range(9):
                fx, fy = x + bw * (k + 0.5) / 9, y - 6 + rnd.uniform(-4, 4)
                for i in range(5):
                    a = 2 * math.pi * i / 5
                    cr.arc(fx + math.cos(a) * 3.2, fy + math.sin(a) * 3.2, 2.6, 0, 2 * math.pi)
                cr.set_source_rgba(*rgb(colour))
                cr.fill()
            x += bw + 40
    cr.set_source_rgba(*rgb(CREAM))
    top = h * 0.66
    for x in range(0, w + 1, 22):
        cr.move_to(x, top + 34)
        cr.line_to(x, top + 6)
        cr.line_to(x + 6, top)
        cr.line_to(x + 12, top + 6)
        cr.line_to(x + 12, top + 34)
        cr.close_path()
    cr.rectangle(0, top + 12, w, 6)
    cr.rectangle(0, top + 24, w, 6)
    cr.fill()


def background(name, sky_top, sky_bottom, far, near, motif, w=800, h=600):
    s, cr = surface(w, h)
    cr.rectangle(0, 0, w, h)
    cr.set_source(canvas.vertical_gradient(0, h * 0.7, sky_top, sky_bottom))
    cr.fill()
    seed = sum(ord(c) for c in name)
    rnd = random.Random(seed)
    if motif in ("castle", "sunset"):
        for _ in range(70):
            cr.arc(rnd.uniform(0, w), rnd.uniform(0, h * 0.45), rnd.uniform(0.6, 1.6), 0, 2 * math.pi)
            cr.set_source_rgba(*rgb(WHITE, rnd.uniform(0.4, 0.9)))
            cr.fill()
        cr.arc(640, 110, 42, 0, 2 * math.pi)
        cr.set_source_rgba(*rgb((255, 240, 200) if motif == "castle" else (255, 170, 110), 0.95))
        cr.fill()
    else:
        # the sun and a few clouds
        g = cairo.RadialGradient(660, 90, 10, 660, 90, 120)
        g.add_color_stop_rgba(0, *rgb((255, 250, 220), 0.9))
        g.add_color_stop_rgba(1, *rgb((255, 250, 220), 0.0))
        cr.set_source(g)
        cr.paint()
        for _ in range(4):
            cx, cy = rnd.uniform(40, w - 40), rnd.uniform(40, 200)
            for i in range(5):
                cr.arc(cx + (i - 2) * 22, cy - (12 if i in (1, 3) else 0) - (20 if i == 2 else 0), 24, 0,
                       2 * math.pi)
            cr.set_source_rgba(*rgb(WHITE, 0.55))
            cr.fill()
    if motif == "peaks":
        _peaks(cr, w, h, rnd)
    elif motif == "castle":
        _castle(cr, 150, h * 0.5, 1.0)
    _hills(cr, w, h, h * 0.52, 50, far, seed)
    if motif == "lake":
        cr.rectangle(0, h * 0.6, w, h * 0.4)
        cr.set_source(canvas.vertical_gradient(h * 0.6, h, (150, 200, 236), (80, 140, 200)))
        cr.fill()
        cr.set_source_rgba(*rgb(WHITE, 0.5))
        cr.set_line_width(2)
        for _ in range(30):
            x, y = rnd.uniform(0, w), rnd.uniform(h * 0.62, h * 0.8)
            cr.move_to(x, y)
            cr.line_to(x + rnd.uniform(10, 40), y)
            cr.stroke()
        _hills(cr, w, h, h * 0.86, 25, near, seed + 1)
    else:
        _hills(cr, w, h, h * 0.68, 40, near, seed + 1)
    if motif == "cottage":
        _cottage(cr, 600, h * 0.66, 90)
        _tree(cr, 740, h * 0.7, 70, LEAF_DARK)
    elif motif in ("trees", "orchard"):
        for i in range(14 if motif == "trees" else 9):
            x = rnd.uniform(0, w)
            y = rnd.uniform(h * 0.55, h * 0.75)
            leaf = (40 + rnd.randint(0, 30), 100 + rnd.randint(0, 40), 60) if motif == "trees" else LEAF
            _tree(cr, x, y, 50 + (y - h * 0.55) * 0.6, leaf)
            if motif == "orchard":
                for _ in range(5):
                    cr.arc(x + rnd.uniform(-25, 25), y - rnd.uniform(50, 90), 4, 0, 2 * math.pi)
                    cr.set_source_rgba(*rgb((230, 70, 60)))
                    cr.fill()
    elif motif == "beds":
        _garden_beds(cr, w, h, rnd)
    elif motif == "peaks":
        for _ in range(12):
            x, y, r = rnd.uniform(0, w), rnd.uniform(h * 0.7, h * 0.95), rnd.uniform(8, 22)
            _ellipse(cr, x, y, r * 1.3, r, 0)
            cr.set_source_rgba(*rgb((170, 160, 170)))
            cr.fill()
    _little_flowers(cr, w, h * 0.72, h * 0.98, seed + 2, 80 if motif != "lake" else 30)
    # The board and panels sit over the middle: a soft darkening keeps them the brightest thing.
    cr.rectangle(0, 0, w, h)
    cr.set_source_rgba(*rgb(INK, 0.12))
    cr.fill()
    return canvas.dither_565(canvas.to_image(s))


def decor(w=800, h=600):
    """Drawn over the background on every level: a frame of leafy vines along the screen's edge,
    transparent inside."""
    s, cr = surface(w, h)
    cr.set_line_cap(cairo.LINE_CAP_ROUND)
    edge = [(0, 0), (w, 0), (w, h), (0, h)]
    rnd = random.Random(7)
    for i in range(4):
        (x0, y0), (x1, y1) = edge[i], edge[(i + 1) % 4]
        for width, colour in ((9, INK), (5, LEAF_DARK)):
            cr.move_to(x0, y0)
            steps = 16
            for k in range(1, steps + 1):
                t = k / steps
                nx, ny = (y1 - y0), -(x1 - x0)
                norm = math.hypot(nx, ny)
                wob = 4 * math.sin(t * 9 * math.pi)
                cr.line_to(x0 + (x1 - x0) * t + nx / norm * wob, y0 + (y1 - y0) * t + ny / norm * wob)
            cr.set_source_rgba(*rgb(colour))
            cr.set_line_width(width)
            cr.stroke()
        for k in range(12):
            t = (k + 0.5) / 12
            x, y = x0 + (x1 - x0) * t, y0 + (y1 - y0) * t
            a = math.atan2(y1 - y0, x1 - x0) + (0.8 if k % 2 else -0.8)
            _ellipse(cr, x + math.cos(a) * 9, y + math.sin(a) * 9, 11, 5, a)
            cr.set_source_rgba(*rgb(LEAF if k % 3 else LEAF_LIGHT))
            cr.fill_preserve()
            cr.set_source_rgba(*rgb(INK))
            cr.set_line_width(1.5)
            cr.stroke()
    # a flower in each corner
    from canvas import petal_flower
    for x, y in ((14, 14), (w - 14, 14), (w - 14, h - 14), (14, h - 14)):
        petal_flower(cr, x, y, 22, 5, PETAL, SUN, turn=rnd.uniform(0, 1))
    return s


def generate(data_dir):
    """Writes the board's pieces and backgrounds; returns the (id, path) manifest entries."""
    entries = []
    size = SIZE_SETS[0]
    for v in range(len(BED_VARIANTS)):
        for rid, name, piece in (("root/border_and_shadow_%d" % v, "border_and_shadow_%d.png" % v, border_piece),
                                 ("root/center_%d" % v, "center_%d.png" % v, centre_piece)):
            save_surface(piece(size, v), os.path.join(data_dir, "board", name))
            entries.append((rid, "board/" + name))
    for name, *look in BACKGROUNDS:
        canvas.save_png(background(name, *look), os.path.join(data_dir, "backgrounds", name + ".png"))
        entries.append(("root/game/background/" + name, "backgrounds/%s.png" % name))
    save_surface(decor(), os.path.join(data_dir, "board", "decor.png"))
    entries.append(("root/game/decor", "board/decor.png"))
    return entries
