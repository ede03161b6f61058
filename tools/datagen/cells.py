"""The board's cells: eight flower kinds in three healths (healthy, ill, dead), grass, the four
overlays (weed, web, ice, butterfly), the selection markers and the cut bonus's markers, for every
size set of the cell skin.

Players who cannot tell the colours apart must still tell the kinds apart, so every kind has its
own silhouette (petal count and petal shape), and the healths differ by marks as well as colour:
an ill flower carries brown spots, a dead one hangs its petals and shows cracks."""
import math
import os

import cairo

from canvas import rounded_rect, save_surface, surface
from style import INK, LEAF, LEAF_DARK, LEAF_LIGHT, PETAL_DARK, SKY, SUN, WHITE, rgb

HEALTHS = ("normal", "ill", "dead")


class SizeSet:
    """One size set of the cell skin: the cell slot, the gap between cells, and the flower set
    drawn for it (flower images are read per flower set, so each size has its own set)."""

    def __init__(self, name, flower_set, cell, gap):
        self.name, self.flower_set, self.cell, self.gap = name, flower_set, cell, gap

    @property
    def marker_margin(self):
        # None: a marker's top-left is the top-left of its triangle's first cell, the point where
        # the first lesson blits the marker by hand.
        return 0


# The levels document names the set "simple" for both its flowers and its sizes. Cells 50 wide
# with no gap, so that an odd row's half-cell shift is the gap-free 25 px and both kinds of
# triangle have the same shape in every row; rows 45 apart. The first lesson's fixed points
# (the full 9 x 11 board at (145, 50)) assume exactly this geometry; the flowers keep 2 px of
# air inside their slot.
SIZE_SETS = [
    SizeSet("simple", "simple", (50, 45), (0, 0)),
]
# One size set only: the grass image is shared by every set, so a second cell size would draw
# grass of the wrong size.

# The kinds, cell_type_1 .. cell_type_8: name, petal colour, centre colour. The shapes are in
# FLOWER_SHAPES below; no two kinds share a silhouette.
KINDS = [
    ("poppy", (232, 72, 72), (70, 40, 60)),          # five round petals, dark centre
    ("sunflower", (255, 205, 60), (140, 85, 40)),    # twelve narrow pointed petals
    ("forget_me_not", (96, 152, 240), (255, 226, 120)),  # four notched, heart-shaped petals
    ("tulip", (166, 104, 228), None),                # a cup of three petals seen from the side
    ("star_lily", (250, 248, 240), (255, 190, 60)),  # six pointed star petals
    ("trillium", (255, 146, 52), (255, 236, 170)),   # three broad petals
    ("rose", (250, 128, 180), None),                 # a round bloom wound in a spiral
    ("lavender", (64, 198, 188), None),              # an upright spike of small buds
]

ILL_TINT = (150, 146, 70)     # sickly olive the colours drift towards
DEAD_TINT = (112, 98, 88)     # withered grey-brown
SPOT = (100, 64, 30)          # the ill flower's spots


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(3))


def lighter(c, k=40):
    return tuple(min(255, v + k) for v in c)


def darker(c, k=50):
    return tuple(max(0, v - k) for v in c)


def health_colour(c, health):
    if health == 1:
        return mix(c, ILL_TINT, 0.5)
    if health == 2:
        return mix(c, DEAD_TINT, 0.75)
    return c


def _fill_outline(cr, colour, line, outline=INK, light=None):
    """Fills the current path with a radial light from the top left, then outlines it."""
    x0, y0, x1, y1 = cr.fill_extents()
    g = cairo.RadialGradient(x0 + (x1 - x0) * 0.3, y0 + (y1 - y0) * 0.25, 0, (x0 + x1) / 2, (y0 + y1) / 2,
                             max(x1 - x0, y1 - y0) * 0.7)
    g.add_color_stop_rgba(0, *rgb(light or lighter(colour, 45)))
    g.add_color_stop_rgba(1, *rgb(colour))
    cr.set_source(g)
    cr.fill_preserve()
    cr.set_source_rgba(*rgb(outline))
    cr.set_line_width(line)
    cr.set_line_join(cairo.LINE_JOIN_ROUND)
    cr.stroke()


def _ellipse(cr, cx, cy, rx, ry, angle):
    cr.save()
    cr.translate(cx, cy)
    cr.rotate(angle)
    cr.scale(rx, ry)
    cr.arc(0, 0, 1, 0, 2 * math.pi)
    cr.restore()


def _petal_ring(cr, r, count, petal, colour, line, turn=-math.pi / 2, droop=0.0):
    """count petals around the origin; petal(cr, angle) adds one petal's path. A drooping
    (dead) flower turns every petal downwards by a share of droop."""
    for i in range(count):
        a = turn + 2 * math.pi * i / count
        down = math.pi / 2 - a
        down = math.atan2(math.sin(down), math.cos(down))
        cr.new_path()
        petal(cr, a + down * droop)
        _fill_outline(cr, colour, line)


def _centre(cr, r, colour, line):
    cr.new_path()
    cr.arc(0, 0, r, 0, 2 * math.pi)
    _fill_outline(cr, colour, line)


def poppy(cr, r, c, centre, leaf, line, droop):
    def petal(cr, a):
        _ellipse(cr, math.cos(a) * r * 0.5, math.sin(a) * r * 0.5, r * 0.5, r * 0.4, a)
    _petal_ring(cr, r, 5, petal, c, line, droop=droop)
    _centre(cr, r * 0.28, centre, line)


def sunflower(cr, r, c, centre, leaf, line, droop):
    def petal(cr, a):
        w = 0.3
        cr.move_to(math.cos(a - w) * r * 0.38, math.sin(a - w) * r * 0.38)
        cr.curve_to(math.cos(a - w * 0.6) * r * 0.8, math.sin(a - w * 0.6) * r * 0.8, math.cos(a) * r * 0.9,
                    math.sin(a) * r * 0.9, math.cos(a) * r, math.sin(a) * r)
        cr.curve_to(math.cos(a) * r * 0.9, math.sin(a) * r * 0.9, math.cos(a + w * 0.6) * r * 0.8,
                    math.sin(a + w * 0.6) * r * 0.8, math.cos(a + w) * r * 0.38, math.sin(a + w) * r * 0.38)
        cr.close_path()
    _petal_ring(cr, r, 10, petal, c, line * 0.7, droop=droop)
    _centre(cr, r * 0.44, centre, line)
    # seeds: a ring of dots in the centre
    cr.set_source_rgba(*rgb(darker(centre, 45)))
    for i in range(7):
        a = 2 * math.pi * i / 7
        cr.arc(math.cos(a) * r * 0.24, math.sin(a) * r * 0.24, max(1.0, r * 0.05), 0, 2 * math.pi)
        cr.fill()


def forget_me_not(cr, r, c, centre, leaf, line, droop):
    def petal(cr, a):
        # a heart: two lobes at the petal's tip, narrowing to the centre
        ca, sa = math.cos(a), math.sin(a)
        px, py = -sa, ca
        tip = r * 0.98
        cr.move_to(ca * r * 0.1, sa * r * 0.1)
        cr.curve_to(ca * r * 0.3 + px * r * 0.55, sa * r * 0.3 + py * r * 0.55,
                    ca * tip + px * r * 0.5, sa * tip + py * r * 0.5, ca * tip * 0.86 + px * r * 0.12,
                    sa * tip * 0.86 + py * r * 0.12)
        cr.line_to(ca * tip * 0.72, sa * tip * 0.72)
        cr.line_to(ca * tip * 0.86 - px * r * 0.12, sa * tip * 0.86 - py * r * 0.12)
        cr.curve_to(ca * tip - px * r * 0.5, sa * tip - py * r * 0.5, ca * r * 0.3 - px * r * 0.55,
                    sa * r * 0.3 - py * r * 0.55, ca * r * 0.1, sa * r * 0.1)
        cr.close_path()
    _petal_ring(cr, r, 4, petal, c, line, turn=-math.pi / 4, droop=droop)
    _centre(cr, r * 0.2, centre, line)


def tulip(cr, r, c, centre, leaf, line, droop):
    # stem stub and a leaf
    cr.new_path()
    cr.move_to(0, r * 0.35)
    cr.line_to(0, r * 0.98)
    cr.set_source_rgba(*rgb(INK))
    cr.set_line_width(line + 3)
    cr.stroke_preserve()
    cr.set_source_rgba(*rgb(darker(leaf, 46)))
    cr.set_line_width(3)
    cr.stroke()
    tilt = droop * 0.9
    cr.save()
    cr.rotate(tilt)
    w, top, bottom = r * 0.72, -r * 0.86, r * 0.45
    # the two side petals, then the front one over them
    for side in (-1, 1):
        cr.new_path()
        cr.move_to(side * w * 0.15, bottom)
        cr.curve_to(side * w * 1.15, bottom, side * w * 1.1, top * 0.4, side * w * 0.95, top)
        cr.curve_to(side * w * 0.6, top * 0.55, side * w * 0.2, top * 0.5, 0, top * 0.35)
        cr.close_path()
        _fill_outline(cr, darker(c, 25), line)
    cr.new_path()
    cr.move_to(0, bottom + r * 0.05)
    cr.curve_to(-w * 0.85, bottom, -w * 0.7, top * 0.6, 0, top * 1.02)
    cr.curve_to(w * 0.7, top * 0.6, w * 0.85, bottom, 0, bottom + r * 0.05)
    cr.close_path()
    _fill_outline(cr, c, line)
    cr.restore()


def _pointed_petal(cr, a, r, near, far):
    """A petal from the centre to a point at r, its sides bulging through two control points
    given as (share of r along the petal, share of r across it)."""
    ca, sa = math.cos(a), math.sin(a)
    px, py = -sa, ca
    cr.move_to(0, 0)
    for side in (1, -1):
        (k1, w1), (k2, w2) = (near, far) if side == 1 else (far, near)
        end = (ca * r, sa * r) if side == 1 else (0, 0)
        cr.curve_to(ca * r * k1 + side * px * r * w1, sa * r * k1 + side * py * r * w1,
                    ca * r * k2 + side * px * r * w2, sa * r * k2 + side * py * r * w2, *end)
    cr.close_path()


def star_lily(cr, r, c, centre, leaf, line, droop):
    def petal(cr, a):
        _pointed_petal(cr, a, r, (0.35, 0.3), (0.7, 0.15))
    _petal_ring(cr, r, 6, petal, c, line, droop=droop)
    # stamens
    for i in range(6):
        a = -math.pi / 2 + math.pi / 6 + 2 * math.pi * i / 6
        cr.arc(math.cos(a) * r * 0.3, math.sin(a) * r * 0.3, max(1.2, r * 0.07), 0, 2 * math.pi)
        cr.set_source_rgba(*rgb(centre))
        cr.fill_preserve()
        cr.set_source_rgba(*rgb(INK))
        cr.set_line_width(1)
        cr.stroke()
    _centre(cr, r * 0.14, centre, line)


def trillium(cr, r, c, centre, leaf, line, droop):
    def petal(cr, a):
        _pointed_petal(cr, a, r, (0.2, 0.75), (0.95, 0.45))
    _petal_ring(cr, r, 3, petal, c, line, droop=droop)
    # a vein down each petal
    cr.set_source_rgba(*rgb(darker(c, 60), 0.8))
    cr.set_line_width(1.2)
    for i in range(3):
        a = -math.pi / 2 + 2 * math.pi * i / 3
        cr.move_to(math.cos(a) * r * 0.3, math.sin(a) * r * 0.3)
        cr.line_to(math.cos(a) * r * 0.75, math.sin(a) * r * 0.75)
        cr.stroke()
    _centre(cr, r * 0.2, centre, line)


def rose(cr, r, c, centre, leaf, line, droop):
    """A round bloom wound in a spiral, sitting on a pair of leaves."""
    for side in (-1, 1):
        cr.new_path()
        _ellipse(cr, side * r * 0.62, r * 0.62 - droop * r * 0.1, r * 0.4, r * 0.2, side * (0.5 + droop))
        _fill_outline(cr, leaf, line)
    br = r * 0.78
    cy = -r * 0.14
    cr.new_path()
    bumps = 7
    for i in range(bumps * 8 + 1):
        a = 2 * math.pi * i / (bumps * 8)
        rr = br * (0.9 + 0.1 * abs(math.sin(a * bumps / 2)))
        x, y = math.cos(a) * rr, cy + math.sin(a) * rr * (1 - droop * 0.25) + droop * r * 0.1
        (cr.move_to if i == 0 else cr.line_to)(x, y)
    cr.close_path()
    _fill_outline(cr, c, line)
    cr.new_path()
    turns = 2.3
    steps = 60
    for i in range(steps + 1):
        t = i / steps
        a = t * turns * 2 * math.pi
        rr = br * 0.75 * t
        x, y = math.cos(a) * rr, cy + math.sin(a) * rr * (1 - droop * 0.25) + droop * r * 0.1
        (cr.move_to if i == 0 else cr.line_to)(x, y)
    cr.set_source_rgba(*rgb(darker(c, 80)))
    cr.set_line_width(max(1.5, line * 0.9))
    cr.set_line_cap(cairo.LINE_CAP_ROUND)
    cr.stroke()


def lavender(cr, r, c, centre, leaf, line, droop):
    # an upright spike: a stem with pairs of small round buds, smaller towards the top
    cr.new_path()
    cr.move_to(0, r * 0.98)
    cr.line_to(0, -r * 0.6)
    cr.set_source_rgba(*rgb(INK))
    cr.set_line_width(line + 3)
    cr.stroke_preserve()
    cr.set_source_rgba(*rgb(darker(leaf, 46)))
    cr.set_line_width(3)
    cr.stroke()
    rows = 5
    for k in range(rows):
        t = k / (rows - 1.0)
        y = r * 0.55 - t * r * 1.35
        br = r * (0.3 - 0.13 * t)
        bend = droop * t * t * r * 0.8
        for side in (-1, 1):
            cr.new_path()
            _ellipse(cr, side * br * 0.95 + bend, y + bend * 0.4, br, br * 0.85, 0)
            _fill_outline(cr, c, line)
    cr.new_path()
    _ellipse(cr, droop * r * 0.8, -r * 0.86 + droop * r * 0.3, r * 0.14, r * 0.16, 0)
    _fill_outline(cr, c, line)


FLOWER_SHAPES = [poppy, sunflower, forget_me_not, tulip, star_lily, trillium, rose, lavender]


def _ill_marks(cr, r):
    """Brown spots, the same on every kind: the ill flower shows them whatever its colour."""
    for x, y, s in ((-0.5, -0.35, 0.15), (0.45, -0.2, 0.13), (0.1, 0.55, 0.15), (-0.45, 0.35, 0.11), (0.5, 0.45, 0.1),
                    (0.0, -0.6, 0.11)):
        cr.arc(x * r, y * r, max(1.4, s * r), 0, 2 * math.pi)
        cr.set_source_rgba(*rgb(SPOT, 0.9))
        cr.fill_preserve()
        cr.set_source_rgba(*rgb(INK, 0.8))
        cr.set_line_width(0.8)
        cr.stroke()


def _dead_marks(cr, r):
    """Cracks across the dried flower and a fallen petal at its foot."""
    cr.set_source_rgba(*rgb(INK, 0.85))
    cr.set_line_width(max(1.0, r * 0.06))
    cr.set_line_cap(cairo.LINE_CAP_ROUND)
    for path in (((-0.5, -0.45), (-0.2, -0.15), (-0.3, 0.1)), ((0.45, -0.35), (0.15, -0.05), (0.3, 0.3))):
        cr.move_to(path[0][0] * r, path[0][1] * r)
        for x, y in path[1:]:
            cr.line_to(x * r, y * r)
        cr.stroke()


def draw_flower(cr, w, h, kind, health):
    """One flower image of w x h: the kind's shape centred in the cell slot."""
    name, colour, centre = KINDS[kind]
    shape = FLOWER_SHAPES[kind]
    r = min(w, h) / 2.0 - 2.0
    line = 1.6 if r < 18 else 2.0
    c = health_colour(colour, health)
    centre = health_colour(centre or colour, health)
    cr.save()
    cr.translate(w / 2.0, h / 2.0)
    if health == 2:
        cr.scale(0.9, 0.9)
    shape(cr, r, c, centre, health_colour(LEAF, health), line, 0.35 if health == 2 else 0.0)
    if health == 1:
        _ill_marks(cr, r)
    elif health == 2:
        _dead_marks(cr, r)
    cr.restore()


def draw_grass(cr, w, h):
    """A tuft of grass blades: a cell that holds no flower and does not match."""
    blades = [(-0.55, 0.55, -0.75, -0.35), (-0.3, 0.6, -0.45, -0.85), (-0.05, 0.6, 0.05, -0.95),
              (0.2, 0.6, 0.4, -0.7), (0.45, 0.55, 0.75, -0.4), (-0.15, 0.6, -0.2, -0.55), (0.1, 0.6, 0.25, -0.5)]
    r = min(w, h) / 2.0 - 2
    cr.save()
    cr.translate(w / 2.0, h / 2.0)
    for i, (x0, y0, x1, y1) in enumerate(blades):
        cr.new_path()
        bw = r * 0.13
        cr.move_to(x0 * r - bw, y0 * r)
        cr.curve_to(x0 * r - bw, (y0 + y1) * r / 2, (x0 + x1) * r / 2, y1 * r * 0.8, x1 * r, y1 * r)
        cr.curve_to((x0 + x1) * r / 2 + bw, y1 * r * 0.7, x0 * r + bw, (y0 + y1) * r / 2, x0 * r + bw, y0 * r)
        cr.close_path()
        _fill_outline(cr, LEAF if i % 2 == 0 else LEAF_DARK, 1.4, light=LEAF_LIGHT)
    # the soil it stands in
    cr.new_path()
    _ellipse(cr, 0, r * 0.68, r * 0.75, r * 0.2, 0)
    _fill_outline(cr, (130, 96, 70), 1.4)
    cr.restore()


# Overlays, drawn over the flower with the same placement: each leaves the flower's kind visible.
def draw_weed(cr, w, h):
    """Thorny vines creeping over the cell from two corners."""
    cr.set_line_cap(cairo.LINE_CAP_ROUND)
    vines = [((2, h - 3), (w * 0.3, h * 0.5), (w * 0.15, h * 0.2), (w * 0.45, 3)),
             ((w - 2, h - 2), (w * 0.6, h * 0.75), (w * 0.95, h * 0.4), (w * 0.7, h * 0.12))]
    for p0, p1, p2, p3 in vines:
        for width, colour in ((5.5, INK), (3.0, (92, 130, 48))):
            cr.move_to(*p0)
            cr.curve_to(*p1, *p2, *p3)
            cr.set_source_rgba(*rgb(colour))
            cr.set_line_width(width)
            cr.stroke()
    # leaves and thorns along the vines
    for x, y, a in ((w * 0.22, h * 0.62, -0.8), (w * 0.25, h * 0.3, 0.6), (w * 0.75, h * 0.62, 0.9),
                    (w * 0.85, h * 0.3, -0.5)):
        cr.new_path()
        _ellipse(cr, x, y, w * 0.11, h * 0.06, a)
        _fill_outline(cr, (120, 168, 60), 1.3, light=(170, 210, 100))
    for x, y in ((w * 0.12, h * 0.45), (w * 0.4, h * 0.12), (w * 0.88, h * 0.52), (w * 0.66, h * 0.82)):
        cr.move_to(x - 2.5, y + 2)
        cr.line_to(x + 3, y - 3)
        cr.line_to(x + 1, y + 3)
        cr.close_path()
        cr.set_source_rgba(*rgb(INK))
        cr.fill()


def draw_web(cr, w, h):
    """A spider's web spun across the cell: spokes from the top left and arcs between them."""
    cx, cy = w * 0.5, h * 0.5
    spokes = 8
    radius = math.hypot(w, h) * 0.55
    ends = []
    for i in range(spokes):
        a = 2 * math.pi * i / spokes + 0.2
        ends.append(a)

    def strands(width, colour, alpha):
        cr.set_source_rgba(*rgb(colour, alpha))
        cr.set_line_width(width)
        for a in ends:
            cr.move_to(cx, cy)
            cr.line_to(cx + math.cos(a) * radius, cy + math.sin(a) * radius)
        for ring in (0.22, 0.42, 0.64, 0.9):
            rr = min(w, h) * 0.5 * ring
            for i, a in enumerate(ends):
                b = ends[(i + 1) % spokes] + (2 * math.pi if i == spokes - 1 else 0)
                x0, y0 = cx + math.cos(a) * rr, cy + math.sin(a) * rr
                x1, y1 = cx + math.cos(b) * rr, cy + math.sin(b) * rr
                mx, my = cx + math.cos((a + b) / 2) * rr * 0.8, cy + math.sin((a + b) / 2) * rr * 0.8
                cr.move_to(x0, y0)
                cr.curve_to(mx, my, mx, my, x1, y1)
        cr.stroke()

    cr.save()
    cr.rectangle(0, 0, w, h)
    cr.clip()
    strands(2.6, INK, 0.55)
    strands(1.2, WHITE, 0.95)
    cr.restore()


def draw_ice(cr, w, h):
    """A block of ice over the cell: translucent blue with a bright rim and glints."""
    rounded_rect(cr, 1.5, 1.5, w - 3, h - 3, 7)
    g = cairo.LinearGradient(0, 0, w, h)
    g.add_color_stop_rgba(0, *rgb((220, 244, 255), 0.7))
    g.add_color_stop_rgba(1, *rgb(SKY, 0.5))
    cr.set_source(g)
    cr.fill_preserve()
    cr.set_source_rgba(*rgb((60, 110, 160)))
    cr.set_line_width(1.8)
    cr.stroke()
    cr.set_source_rgba(*rgb(WHITE, 0.85))
    cr.set_line_width(2.2)
    cr.set_line_cap(cairo.LINE_CAP_ROUND)
    cr.move_to(6, h * 0.45)
    cr.line_to(w * 0.3, 6)
    cr.move_to(9, h * 0.7)
    cr.line_to(w * 0.5, 8)
    cr.stroke()
    # a crack
    cr.set_source_rgba(*rgb((60, 110, 160), 0.8))
    cr.set_line_width(1.0)
    cr.move_to(w * 0.7, h - 4)
    cr.line_to(w * 0.62, h * 0.62)
    cr.line_to(w * 0.78, h * 0.45)
    cr.line_to(w * 0.72, h * 0.3)
    cr.stroke()


def draw_butterfly(cr, w, h):
    """A butterfly resting on the upper right of the flower, wings open."""
    s = min(w, h) / 42.0
    cr.save()
    cr.translate(w * 0.7, h * 0.32)
    cr.scale(s, s)
    cr.rotate(0.35)
    for side in (-1, 1):
        cr.new_path()
        _ellipse(cr, side * 7.5, -3.5, 7.5, 6.0, side * -0.5)
        _fill_outline(cr, SUN, 1.6, light=(255, 240, 170))
        cr.new_path()
        _ellipse(cr, side * 6, 5, 5, 4, side * 0.6)
        _fill_outline(cr, PETAL_DARK, 1.6)
        cr.arc(side * 8, -4, 2.0, 0, 2 * math.pi)
        cr.set_source_rgba(*rgb(INK))
        cr.fill()
    cr.new_path()
    _ellipse(cr, 0, 0, 2.0, 8.0, 0)
    cr.set_source_rgba(*rgb(INK))
    cr.fill()
    cr.set_line_width(1.2)
    cr.move_to(-1, -7)
    cr.curve_to(-2, -10, -4, -12, -5, -12.5)
    cr.move_to(1, -7)
    cr.curve_to(2, -10, 4, -12, 5, -12.5)
    cr.stroke()
    cr.restore()


# Selection markers. The marker of a triangle is drawn at the triangle's centre plus the size
# set's selection offset; the centre is the board's own formula, so the offsets below put the
# picture exactly over the three cells.
def triangle_cells(size, direction):
    """The top-left corners of a triangle's three cells relative to its bounding box, and the
    triangle's centre by the selection's formula, for direction 0 (up) or 1 (down)."""
    (w, h), (gx, gy) = size.cell, size.gap
    half = w // 2
    if direction == 0:   # one cell on top, two below
        cells = [(half + gx, 0), (0, h + gy), (w + gx, h + gy)]
        centre = ((2 * w - gx) // 2, h + gy)
    else:                # two cells on top, one below
        cells = [(0, 0), (w + gx, 0), (half, h + gy)]
        centre = ((2 * w - gx) // 2, (2 * h - gy) // 2)
    return cells, centre


def marker_geometry(size, direction):
    """Image size and the skin's offset (image top-left relative to the centre)."""
    (w, h), (gx, gy) = size.cell, size.gap
    m = size.marker_margin
    cells, centre = triangle_cells(size, direction)
    image = (2 * w + gx + 2 * m, 2 * h + gy + 2 * m)
    return image, (-centre[0] - m, -centre[1] - m)


def draw_marker(cr, size, direction, cut=False):
    (w, h) = size.cell
    m = size.marker_margin
    cells, _ = triangle_cells(size, direction)
    centres = [(x + m + w / 2.0, y + m + h / 2.0) for x, y in cells]
    ring = min(w, h) / 2.0 + 0.5
    # Each ring follows its cell's slot, its outer edge a little inside it, so that no ring is cut
    # off at the marker's edge.
    rx, ry = w / 2.0 - 3.0, h / 2.0 - 3.0
    if not cut:
        # a soft glow joining the three cells, then a ring round each
        cr.move_to(*centres[0])
        for c in centres[1:]:
            cr.line_to(*c)
        cr.close_path()
        cr.set_line_join(cairo.LINE_JOIN_ROUND)
        cr.push_group()
        cr.set_source_rgba(*rgb(WHITE))
        cr.set_line_width(ring * 1.3)
        cr.stroke_preserve()
        cr.fill()
        cr.pop_group_to_source()
        cr.paint_with_alpha(0.22)
        for x, y in centres:
            for width, colour, alpha in ((5.6, INK, 0.7), (3.2, SUN, 1.0)):
                _ellipse(cr, x, y, rx, ry, 0)
                cr.set_source_rgba(*rgb(colour, alpha))
                cr.set_line_width(width)
                cr.stroke()
        return
    # the cut bonus: dashed red rings and a pair of scissors in the middle
    cr.set_dash([5.0, 3.5])
    for x, y in centres:
        for width, colour, alpha in ((5.0, INK, 0.6), (2.6, (236, 60, 60), 1.0)):
            _ellipse(cr, x, y, rx, ry, 0)
            cr.set_source_rgba(*rgb(colour, alpha))
            cr.set_line_width(width)
            cr.stroke()
    cr.set_dash([])
    mx = sum(c[0] for c in centres) / 3.0
    my = sum(c[1] for c in centres) / 3.0
    draw_scissors(cr, mx, my, min(w, h) * 0.42)


def draw_scissors(cr, x, y, s):
    """Open scissors, blades up, s about half their height."""
    cr.save()
    cr.translate(x, y)
    cr.scale(s / 10.0, s / 10.0)
    for side in (-1, 1):
        cr.save()
        cr.rotate(side * 0.38)
        cr.new_path()
        cr.move_to(0, 2)
        cr.curve_to(-2.6, -2, -2.2, -9, 0, -14)
        cr.curve_to(1.6, -9, 1.8, -2, 1.2, 2)
        cr.close_path()
        _fill_outline(cr, (226, 232, 240), 1.3, light=WHITE)
        for width, colour in ((4.4, INK), (2.0, (236, 60, 60))):
            cr.new_path()
            cr.arc(0.4, 6.8, 2.8, 0, 2 * math.pi)
            cr.set_source_rgba(*rgb(colour))
            cr.set_line_width(width)
            cr.stroke()
        cr.restore()
    cr.arc(0, 1.5, 1.3, 0, 2 * math.pi)
    cr.set_source_rgba(*rgb(INK))
    cr.fill()
    cr.restore()


def _image(path, w, h, draw):
    s, cr = surface(w, h)
    draw(cr)
    save_surface(s, path)


def generate(data_dir):
    """Writes the cell images; returns the (id, path) manifest entries."""
    entries = []
    base = os.path.join(data_dir, "cells")

    def add(rid, rel, w, h, draw):
        _image(os.path.join(base, rel), w, h, draw)
        entries.append((rid, "cells/" + rel))

    w0, h0 = SIZE_SETS[0].cell
    add("root/cell_skin/cell_type_grass", "grass.png", w0, h0, lambda cr: draw_grass(cr, w0, h0))
    for size in SIZE_SETS:
        w, h = size.cell
        for kind in range(len(KINDS)):
            for health, hname in enumerate(HEALTHS):
                add("root/cell_skin/%s/cell_type_%d/%s" % (size.flower_set, kind + 1, hname),
                    "%s/%s_%s.png" % (size.flower_set, KINDS[kind][0], hname), w, h,
                    lambda cr, k=kind, hh=health: draw_flower(cr, w, h, k, hh))
        for name, draw in (("weed", draw_weed), ("web", draw_web), ("ice", draw_ice), ("butterfly", draw_butterfly)):
            add("root/cell_skin/%s/%s" % (size.name, name), "%s/%s.png" % (size.name, name), w, h,
                lambda cr, d=draw: d(cr, w, h))
        for direction, dname in enumerate(("selection_up", "selection_down")):
            (mw, mh), _ = marker_geometry(size, direction)
            add("root/cell_skin/%s/%s" % (size.name, dname), "%s/%s.png" % (size.name, dname), mw, mh,
                lambda cr, d=direction: draw_marker(cr, size, d))
            add("root/cell_skin/%s/cut/%s" % (size.name, dname), "%s/cut_%s.png" % (size.name, dname), mw, mh,
                lambda cr, d=direction: draw_marker(cr, size, d, cut=True))
    return entries
