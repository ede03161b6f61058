"""The adventure map: the map picture that scrolls under the screen, a medallion for every location
(drawn into the map, and as the highlight the map shows while the pointer is over a location or
its navigator point), the map navigator's bar, and the sparkles that rise over open locations.

The skin keys are the ones the map screen reads: "root/global_map/bkg", the images and positions
"root/global_map/locations/<location>", the navigator "root/global_map/map_navigator" with its
"bar", its "locations" area, its points and gold texts and their tooltip areas, the hint balloons'
points, and the sparkle animations "root/highlight_location/t0" .. "t3" with their frame tables.
"""
import math
import os
import random
import subprocess

import cairo
from PIL import Image, ImageDraw

import board
import buyers
import canvas
import hud
import tutorial_art
from canvas import petal_flower, rounded_rect, surface
from documents import E, pair
from style import (CREAM, CREAM_SHADE, DUSK_BOTTOM, DUSK_TOP, INK, LEAF_DARK, LEAF_LIGHT, PETAL, PETAL_LIGHT,
                   SKY, SUN, SUN_DARK, WHITE, rgb, skin_color)

MAP_SIZE = (1600, 1200)   # twice the screen each way: the map scrolls
SPOT_SIZE = (132, 116)    # a location's image: the medallion and the room its glow needs
MEDALLION = 44            # the medallion's radius

# The locations in the order the adventure opens them, each with the centre of its spot on the
# map. prehistory is the gate of the adventure: it has no levels and no background of its own.
# The map rests centred on a location (or short of it, when a scroll brakes early), and wherever
# it rests no spot may lie under the menu button or the shop button, which stay put on the screen
# (a click on the spot would hit the button), nor under the hint balloons: the new bonus hint stays
# until the shop is opened, and the forest and the lake stand level with the meadow, so that
# neither rest shows a place in the strip left of the shop button; no rest shows a place in the
# top left corner, where the locations hint stands.
LOCATIONS = [
    ("prehistory", (210, 1010)),
    ("grandma_home", (470, 900)),
    ("garden", (800, 950)),
    ("meadow", (1130, 825)),
    ("forest", (1380, 770)),
    ("lake", (930, 770)),
    ("orchard", (620, 330)),
    ("mountain", (330, 270)),
    ("castle", (900, 200)),
]
# The lake's water, under its location's spot; the orchard's trees around its spot.
LAKE = (930, 700)
ORCHARD_TREES = ((500, 760), (300, 460))
# The roads between locations: each location leads to the ones it opens.
ROADS = [("prehistory", "grandma_home"), ("grandma_home", "garden"), ("garden", "meadow"), ("meadow", "forest"),
         ("meadow", "lake"), ("forest", "orchard"), ("lake", "orchard"), ("orchard", "mountain"),
         ("mountain", "castle")]
# The gate's look, drawn like a background: a warm sky over ferny hills.
PREHISTORY_LOOK = ((250, 186, 120), (255, 232, 186), (176, 128, 90), (118, 146, 70), "trees")

# The navigator: a bar along the bottom of the screen, a well for the points on the left, the
# open locations' points in the middle, the gold on the right.
NAVIGATOR_POSITION = (0, 536)
# The map's menu button: top right, clear of the navigator and the hint balloons.
MAP_MENU_BUTTON = (668, 8)
# The new bonus hint's lower right corner: the balloon ends 4 pixels short of the shop button,
# with its frame's left padding (18) past the point, and 4 pixels above the navigator.
NEW_BONUS_HINT = (tutorial_art.MAP_SHOP[0][0] - 4 - 18, NAVIGATOR_POSITION[1] - 4)
# The locations hint's: the balloon (two lines, 320 x 80 in English, 300 x 80 in Russian) stands
# in the top left corner, 16 pixels in, where no place comes to rest: over the navigator the
# prehistory and the garden come to rest under it.
LOCATIONS_HINT = (16 + 320 - 18, 16 + 80)
NAVIGATOR_SIZE = (800, 64)
POINTS_WELL = (8, 10, 132, 46)
LOCATIONS_WELL = (146, 8, 508, 50)
GOLD_WELL = (660, 10, 132, 46)

SPARKLE_VARIANTS = [  # colour, frame size, frames, play time (s)
    (SUN, 30, 14, 1.1),
    (WHITE, 24, 12, 0.9),
    (PETAL_LIGHT, 28, 14, 1.2),
    (SKY, 22, 12, 1.0),
]


def spot_position(centre):
    return centre[0] - SPOT_SIZE[0] // 2, centre[1] - SPOT_SIZE[1] // 2


# The square of a location's background that its medallion shows (top-left; 450 px a side):
# where the background's motif stands.
PICTURE_SIDE = 450
PICTURE_CROPS = {"grandma_home": (350, 110), "castle": (0, 50), "mountain": (200, 60)}


def _landscape(name):
    looks = {n: look for n, *look in board.BACKGROUNDS}
    return board.background(name, *looks.get(name, PREHISTORY_LOOK))


def _location_picture(name, size):
    """The location's landscape, cut to a square around its motif and shrunk to size."""
    x, y = PICTURE_CROPS.get(name, (235, 130))
    box = (x, y, x + PICTURE_SIDE, y + PICTURE_SIDE)
    return _landscape(name).crop(box).resize((size, size), Image.LANCZOS).convert("RGBA")


# The start screen's picture of a location: its landscape whole, in a cream frame with rounded
# corners and the house shadow.
START_PICTURE_SIZE = (240, 184)


def start_picture(name):
    w, h = START_PICTURE_SIZE
    frame, inner = 6, 12
    s, cr = surface(w, h)
    canvas.panel(cr, 2, 2, w - 6, h - 7, 18, CREAM, CREAM_SHADE, gloss=False)
    image = canvas.to_image(s)
    pw, ph = w - 6 - 2 * frame, h - 7 - 2 * frame
    picture = _landscape(name).resize((pw, ph), Image.LANCZOS).convert("RGBA")
    mask = Image.new("L", (pw, ph), 0)
    ImageDraw.Draw(mask).rounded_rectangle((0, 0, pw - 1, ph - 1), radius=inner, fill=255)
    picture.putalpha(mask)
    image.alpha_composite(picture, (2 + frame, 2 + frame))
    s2, cr = surface(w, h)
    rounded_rect(cr, 2 + frame, 2 + frame, pw, ph, inner)
    cr.set_source_rgba(*rgb(INK))
    cr.set_line_width(1.5)
    cr.stroke()
    image.alpha_composite(canvas.to_image(s2))
    return image


def medallion(name, highlighted):
    """A location's medallion centred in a spot-sized image: its landscape in a cream ring; the
    highlighted one glows sun gold and wears a gold ring."""
    w, h = SPOT_SIZE
    cx, cy, r = w / 2.0, h / 2.0, MEDALLION
    s, cr = surface(w, h)
    if highlighted:
        g = cairo.RadialGradient(cx, cy, r * 0.8, cx, cy, min(w, h) / 2.0)
        g.add_color_stop_rgba(0, *rgb(SUN, 0.85))
        g.add_color_stop_rgba(1, *rgb(SUN, 0.0))
        cr.set_source(g)
        cr.paint()
    else:
        cr.arc(cx + 2, cy + 3, r + 4, 0, 2 * math.pi)
        cr.set_source_rgba(*rgb(INK, 0.35))
        cr.fill()
    # the ring
    cr.arc(cx, cy, r + 4, 0, 2 * math.pi)
    cr.set_source_rgba(*rgb(SUN if highlighted else CREAM))
    cr.fill_preserve()
    cr.set_source_rgba(*rgb(INK))
    cr.set_line_width(2)
    cr.stroke()
    image = canvas.to_image(s)
    # the picture, cut round
    side = 2 * (r - 2)
    picture = _location_picture(name, int(side))
    mask = Image.new("L", picture.size, 0)
    ImageDraw.Draw(mask).ellipse((0, 0, picture.width - 1, picture.height - 1), fill=255)
    picture.putalpha(mask)
    image.alpha_composite(picture, (int(cx - side / 2), int(cy - side / 2)))
    # the inner outline and a gloss over the top
    s2, cr = surface(w, h)
    cr.arc(cx, cy, r - 2, 0, 2 * math.pi)
    cr.set_source_rgba(*rgb(INK))
    cr.set_line_width(2)
    cr.stroke()
    cr.save()
    cr.arc(cx, cy, r - 3, 0, 2 * math.pi)
    cr.clip()
    g = cairo.LinearGradient(0, cy - r, 0, cy)
    g.add_color_stop_rgba(0, 1, 1, 1, 0.4 if highlighted else 0.25)
    g.add_color_stop_rgba(1, 1, 1, 1, 0.0)
    cr.set_source(g)
    _ellipse = board._ellipse
    _ellipse(cr, cx, cy - r * 0.45, r * 0.85, r * 0.5, 0)
    cr.fill()
    cr.restore()
    if highlighted:
        # four small flowers on the ring
        for a in (-0.75, -2.4, 0.75, 2.4):
            petal_flower(cr, cx + math.cos(a) * (r + 4), cy + math.sin(a) * (r + 4), 7, 5, PETAL, SUN, line=1.5)
    image.alpha_composite(canvas.to_image(s2))
    return image


def _road(cr, a, b, rnd):
    """A winding dirt road from a to b: a curve bent to one side, ink edged, with a dashed middle."""
    (x0, y0), (x1, y1) = a, b
    mx, my = (x0 + x1) / 2.0, (y0 + y1) / 2.0
    nx, ny = -(y1 - y0), x1 - x0
    n = math.hypot(nx, ny) or 1.0
    bend = rnd.uniform(-0.25, 0.25) * n
    c = (mx + nx / n * bend, my + ny / n * bend)
    for width, colour, alpha, dash in ((22, INK, 0.55, None), (17, (214, 182, 132), 1.0, None),
                                       (3, CREAM, 0.9, [10.0, 12.0])):
        cr.move_to(x0, y0)
        cr.curve_to(x0 + (c[0] - x0) * 2 / 3, y0 + (c[1] - y0) * 2 / 3, x1 + (c[0] - x1) * 2 / 3,
                    y1 + (c[1] - y1) * 2 / 3, x1, y1)
        cr.set_source_rgba(*rgb(colour, alpha))
        cr.set_line_width(width)
        cr.set_line_cap(cairo.LINE_CAP_ROUND)
        cr.set_dash(dash or [])
        cr.stroke()
    cr.set_dash([])


def map_background(medallions):
    """The whole map: a green land under a soft light, the lake, woods, mountains and a river of
    roads between the locations, every location's medallion on its spot; opaque and dithered."""
    w, h = MAP_SIZE
    rnd = random.Random(56)
    s, cr = surface(w, h)
    cr.rectangle(0, 0, w, h)
    cr.set_source(canvas.vertical_gradient(0, h, (150, 206, 120), (96, 164, 88)))
    cr.fill()
    # patches of lighter and darker grass
    for _ in range(140):
        x, y, rx = rnd.uniform(0, w), rnd.uniform(0, h), rnd.uniform(40, 140)
        board._ellipse(cr, x, y, rx, rx * rnd.uniform(0.4, 0.7), rnd.uniform(0, math.pi))
        light = rnd.random() < 0.5
        cr.set_source_rgba(*rgb(LEAF_LIGHT if light else LEAF_DARK, 0.16))
        cr.fill()
    # the mountains at the top left, the lake in the middle, the woods to the right
    for i in range(9):
        x, base = 40 + i * 95 + rnd.uniform(-20, 20), 330 + rnd.uniform(-20, 20)
        top, half = rnd.uniform(60, 150), rnd.uniform(90, 130)
        board.snowy_peak(cr, x, top, base, half, (176, 166, 200), (120, 130, 120), outline=True)
    lx, ly = LAKE
    board._ellipse(cr, lx, ly, 250, 110, -0.1)
    cr.set_source(canvas.vertical_gradient(ly - 110, ly + 110, (150, 204, 240), (76, 140, 206)))
    cr.fill_preserve()
    cr.set_source_rgba(*rgb(INK, 0.6))
    cr.set_line_width(3)
    cr.stroke()
    cr.set_source_rgba(*rgb(WHITE, 0.55))
    cr.set_line_width(2)
    for _ in range(24):
        x, y = rnd.uniform(lx - 190, lx + 170), rnd.uniform(ly - 50, ly + 60)
        cr.move_to(x, y)
        cr.line_to(x + rnd.uniform(12, 36), y)
        cr.stroke()
    trees = [(rnd.uniform(1200, 1580), rnd.uniform(380, 800)) for _ in range(40)]
    trees += [(rnd.uniform(*ORCHARD_TREES[0]), rnd.uniform(*ORCHARD_TREES[1])) for _ in range(14)]
    trees += [(rnd.uniform(20, 1580), rnd.uniform(1080, 1190)) for _ in range(16)]
    for x, y in sorted(trees, key=lambda t: t[1]):
        board._tree(cr, x, y, rnd.uniform(34, 48), (40 + rnd.randint(0, 30), 110 + rnd.randint(0, 40), 64))
    for a, b in ROADS:
        centres = dict(LOCATIONS)
        _road(cr, centres[a], centres[b], rnd)
    # small flowers everywhere but on the lake
    colours = [PETAL, PETAL_LIGHT, SUN, WHITE, (150, 120, 230)]
    for _ in range(500):
        x, y = rnd.uniform(0, w), rnd.uniform(0, h)
        if ((x - lx) / 260.0) ** 2 + ((y - ly) / 120.0) ** 2 < 1:
            continue
        c = rnd.choice(colours)
        for i in range(5):
            a = 2 * math.pi * i / 5
            cr.arc(x + math.cos(a) * 3, y + math.sin(a) * 3, 2.2, 0, 2 * math.pi)
        cr.set_source_rgba(*rgb(c, 0.9))
        cr.fill()
    # the edge of the world darkens, so the map's border reads as an end
    g = cairo.RadialGradient(w / 2, h / 2, min(w, h) * 0.45, w / 2, h / 2, math.hypot(w, h) / 2)
    g.add_color_stop_rgba(0, *rgb(INK, 0.0))
    g.add_color_stop_rgba(1, *rgb(INK, 0.45))
    cr.rectangle(0, 0, w, h)
    cr.set_source(g)
    cr.fill()
    image = canvas.to_image(s)
    for name, centre in LOCATIONS:
        image.alpha_composite(medallions[name], spot_position(centre))
    return canvas.dither_565(image)


def star_path(cr, x, y, r, points=5, inner=0.45):
    """A star's outline with its first point straight up."""
    for i in range(2 * points):
        a = -math.pi / 2 + math.pi * i / points
        rr = r if i % 2 == 0 else r * inner
        (cr.move_to if i == 0 else cr.line_to)(x + math.cos(a) * rr, y + math.sin(a) * rr)
    cr.close_path()


def navigator_bar():
    """The navigator's bar: a cream strip with three sunk dusk wells, a star beside the points
    and a coin beside the gold."""
    w, h = NAVIGATOR_SIZE
    s, cr = surface(w, h)
    canvas.panel(cr, 2, 2, w - 4, h + 20, 18, CREAM, CREAM_SHADE, shadow=False)
    for x, y, ww, hh in (POINTS_WELL, LOCATIONS_WELL, GOLD_WELL):
        rounded_rect(cr, x, y, ww, hh, 12)
        cr.set_source(canvas.vertical_gradient(y, y + hh, DUSK_BOTTOM, DUSK_TOP))
        cr.fill_preserve()
        cr.set_source_rgba(*rgb(INK))
        cr.set_line_width(2)
        cr.stroke()
    # a five-pointed star for the points
    x, y, r = POINTS_WELL[0] + 22, POINTS_WELL[1] + POINTS_WELL[3] / 2.0, 14
    star_path(cr, x, y, r)
    cr.set_source(canvas.vertical_gradient(y - r, y + r, (255, 236, 150), SUN_DARK))
    cr.fill_preserve()
    cr.set_source_rgba(*rgb(INK))
    cr.set_line_width(1.5)
    cr.stroke()
    image = canvas.to_image(s)
    coin = canvas.to_image(buyers.coin(28))
    image.alpha_composite(coin, (GOLD_WELL[0] + 8, GOLD_WELL[1] + (GOLD_WELL[3] - coin.height) // 2))
    return image


def _sparkle_frame(cr, size, colour, t):
    """A four-pointed twinkle: it grows, turns a little and fades."""
    c = size / 2.0
    grow = math.sin(math.pi * t)
    r = (c - 1) * grow
    if r < 0.5:
        return
    cr.translate(c, c)
    cr.rotate(t * math.pi / 3)
    g = cairo.RadialGradient(0, 0, 0, 0, 0, r)
    g.add_color_stop_rgba(0, *rgb(colour, 0.7 * grow))
    g.add_color_stop_rgba(1, *rgb(colour, 0.0))
    cr.set_source(g)
    cr.paint()
    for i in range(8):
        a = math.pi * i / 4
        rr = r if i % 2 == 0 else r * 0.22
        (cr.move_to if i == 0 else cr.line_to)(math.cos(a) * rr, math.sin(a) * rr)
    cr.close_path()
    cr.set_source_rgba(*rgb(WHITE, min(1.0, 1.4 * grow)))
    cr.fill_preserve()
    cr.set_source_rgba(*rgb(colour, grow))
    cr.set_line_width(1.2)
    cr.stroke()


def sparkle(colour, size, frames):
    """The frames packed side by side, each cut to its visible pixels; returns the strip and the
    frame table rows (left, top, right, bottom, offset x, offset y)."""
    pieces = []
    for n in range(frames):
        s, cr = surface(size, size)
        _sparkle_frame(cr, size, colour, (n + 0.5) / frames)
        img = canvas.to_image(s)
        box = img.getchannel("A").getbbox() or (0, 0, 1, 1)
        pieces.append((img.crop(box), box))
    strip = Image.new("RGBA", (sum(p.width for p, _ in pieces), size), (0, 0, 0, 0))
    table, x = [], 0
    for piece, box in pieces:
        strip.paste(piece, (x, 0))
        table.append((x, 0, x + piece.width, piece.height, box[0], box[1]))
        x += piece.width
    return strip, table


def skin_elements():
    """The map's geometry for the skin."""
    positions = [E(name, {"position": pair(spot_position(centre))}) for name, centre in LOCATIONS]
    px, py, pw, ph = POINTS_WELL
    gx, gy, gw, gh = GOLD_WELL
    lx, ly, lw, lh = LOCATIONS_WELL
    navigator = E("map_navigator", {"position": pair(NAVIGATOR_POSITION), "dimensions": pair(NAVIGATOR_SIZE)},
                  E("locations", {"position": pair((lx + 4, ly + 1)), "dimensions": pair((lw - 8, lh - 2))}),
                  # the numbers are centred on their position, to the right of their icons
                  E("points_text", {"position": pair((px + 44 + (pw - 44) // 2, py + 12)),
                                    "color": skin_color(CREAM)}),
                  E("gold_text", {"position": pair((gx + 40 + (gw - 40) // 2, gy + 12)), "color": skin_color(SUN)}),
                  E("points_tooltip_area", {"position": pair((px, py)), "dimensions": pair((pw, ph))}),
                  E("gold_tooltip_area", {"position": pair((gx, gy)), "dimensions": pair((gw, gh))}))
    # The hint balloons stand with their lower right corner on these points: the locations hint in
    # the top left corner (see LOCATIONS_HINT), the new bonus hint left of the shop button (see
    # NEW_BONUS_HINT).
    global_map = E("global_map", None, E("locations", None, *positions), navigator,
                   E("locations_hint_baloon", {"position": pair(LOCATIONS_HINT)}),
                   E("new_bonus_hint_baloon", {"position": pair(NEW_BONUS_HINT)}),
                   # the game menu's button on the game screen's plate, in the top right corner
                   E("menu_button", {"position": pair(MAP_MENU_BUTTON), "dimensions": pair(hud.MENU_BACK)},
                     hud.menu_button_label(E)))
    return [global_map]


def properties_elements():
    """The sparkles' playing, read from the common properties: once through, in their time."""
    return [E("highlight_location", None, *[E("t%d" % k, {"play_time": "%.2f" % v[3], "loop": "false"})
                                            for k, v in enumerate(SPARKLE_VARIANTS)])]


def generate(data_dir, make_anim_table):
    """Writes the map's images and frame tables; returns the (id, path) manifest entries."""
    entries = []
    base = os.path.join(data_dir, "map")

    def add(rid, name, image):
        canvas.save_png(image, os.path.join(base, name))
        entries.append((rid, "map/" + name))

    medallions = {name: medallion(name, False) for name, _ in LOCATIONS}
    add("root/global_map/bkg", "map.png", map_background(medallions))
    for name, _ in LOCATIONS:
        add("root/global_map/locations/" + name, "location_%s.png" % name, medallion(name, True))
    add("root/global_map/map_navigator/bar", "navigator_bar.png", navigator_bar())
    for name, _ in LOCATIONS:
        add("root/start_location/" + name, "start_%s.png" % name, start_picture(name))
    for k, (colour, size, frames, _) in enumerate(SPARKLE_VARIANTS):
        strip, table = sparkle(colour, size, frames)
        add("root/highlight_location/t%d" % k, "sparkle_%d.png" % k, strip)
        subprocess.run([make_anim_table, os.path.join(base, "sparkle_%d_anim.dat" % k), str(size), str(size)] +
                       ["%d,%d,%d,%d,%d,%d" % f for f in table], check=True)
    return entries
