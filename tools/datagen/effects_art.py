"""The game's short-lived effect animations: sparkles of the menu cursor and the goal icons, the
bursts of a finished level, the stars of gathered flowers and flying gold, the glints over webbed
and weedy cells and the sparks rising from the map's open locations.

Each animation is an image strip with its frame table ("_anim.dat", written by make_anim_table):
every frame is cut to the box of its visible pixels, and the table places the box back inside
the frame. Every key has four variants, "t0" to "t3", and none of them loops: the controls drop a
spark once its animation has ended.
"""
import math
import os
import subprocess

import cairo
from PIL import Image

import canvas
from style import LEAF_LIGHT, PETAL, PETAL_LIGHT, SKY, SUN, SUN_DARK, WHITE, CREAM, rgb

# The variants' tints: warm gold, petal pink, sky blue and leaf green, each with a paler core.
TINTS = [(SUN, WHITE), (PETAL, PETAL_LIGHT), (SKY, WHITE), (LEAF_LIGHT, CREAM)]


class Effect:
    """One animation key: frame size, frame count, play time and the drawing of a frame."""

    def __init__(self, key, folder, size, frames, play_time, draw, tints=TINTS):
        self.key, self.folder, self.size, self.frames = key, folder, size, frames
        self.play_time, self.draw, self.tints = play_time, draw, tints


def _star_path(cr, cx, cy, points, outer, inner, turn):
    """A star whose sides curve inwards, so it reads as a glint rather than a badge."""
    step = math.pi / points
    for i in range(points * 2):
        a = turn + i * step - math.pi / 2
        r = outer if i % 2 == 0 else inner
        x, y = cx + r * math.cos(a), cy + r * math.sin(a)
        if i == 0:
            cr.move_to(x, y)
        else:
            # The control point sits close to the centre, so the star's sides curve inwards.
            pa = turn + (i - 0.5) * step - math.pi / 2
            pr = inner * 0.75
            cr.curve_to(cx + pr * math.cos(pa), cy + pr * math.sin(pa), cx + pr * math.cos(pa),
                        cy + pr * math.sin(pa), x, y)
    pa = turn + (points * 2 - 0.5) * step - math.pi / 2
    pr = inner * 0.75
    cr.curve_to(cx + pr * math.cos(pa), cy + pr * math.sin(pa), cx + pr * math.cos(pa), cy + pr * math.sin(pa),
                cx + outer * math.cos(turn - math.pi / 2), cy + outer * math.sin(turn - math.pi / 2))
    cr.close_path()


def _glow(cr, cx, cy, radius, color, alpha):
    g = cairo.RadialGradient(cx, cy, 0, cx, cy, radius)
    g.add_color_stop_rgba(0, *rgb(color, alpha))
    g.add_color_stop_rgba(1, *rgb(color, 0))
    cr.set_source(g)
    cr.arc(cx, cy, radius, 0, 2 * math.pi)
    cr.fill()


def _sparkle(cr, cx, cy, radius, points, turn, tint, alpha):
    """A glowing star: a soft halo, the tinted star and its pale core."""
    color, core = tint
    _glow(cr, cx, cy, radius * 1.1, color, 0.45 * alpha)
    _star_path(cr, cx, cy, points, radius, radius * 0.38, turn)
    cr.set_source_rgba(*rgb(color, alpha))
    cr.fill()
    _star_path(cr, cx, cy, points, radius * 0.55, radius * 0.22, turn)
    cr.set_source_rgba(*rgb(core, alpha))
    cr.fill()


def _envelope(t, rise):
    """0 at the start, 1 at `rise`, back to 0 at the end: quick to flare, slow to fade."""
    if t < rise:
        return math.sin(t / rise * math.pi / 2)
    return math.cos((t - rise) / (1 - rise) * math.pi / 2)


def twinkle(points, rise, spin):
    """A star that flares up, turns a little and fades."""

    def draw(cr, size, t, variant, tint):
        w, h = size
        e = _envelope(t, rise)
        radius = min(w, h) / 2.0 * (0.35 + 0.6 * e)
        _sparkle(cr, w / 2.0, h / 2.0, radius, points + variant % 2, spin * t + variant * 0.4, tint, 0.25 + 0.75 * e)

    return draw


def burst(rays):
    """A bright core that throws rays outwards and thins away."""

    def draw(cr, size, t, variant, tint):
        w, h = size
        cx, cy, reach = w / 2.0, h / 2.0, min(w, h) / 2.0 - 1
        color, core = tint
        fade = 1 - t
        cr.set_line_cap(cairo.LINE_CAP_ROUND)
        n = rays + 2 * variant
        for i in range(n):
            a = i * 2 * math.pi / n + variant * 0.3
            r0, r1 = reach * (0.15 + 0.6 * t), reach * (0.4 + 0.6 * math.sqrt(t))
            cr.move_to(cx + r0 * math.cos(a), cy + r0 * math.sin(a))
            cr.line_to(cx + r1 * math.cos(a), cy + r1 * math.sin(a))
            cr.set_source_rgba(*rgb(color, 0.9 * fade))
            cr.set_line_width(max(0.8, 2.6 * fade))
            cr.stroke()
        _sparkle(cr, cx, cy, reach * 0.55 * (1 - 0.6 * t) + 1, 4, t * 1.5, tint, fade)

    return draw


def ring(points):
    """A ring of light spreading over a cell, with glints travelling round it."""

    def draw(cr, size, t, variant, tint):
        w, h = size
        cx, cy = w / 2.0, h / 2.0
        color, core = tint
        # A faint ring from the first frame on, so the glint never starts on an empty frame.
        e = 0.15 + 0.85 * _envelope(t, 0.3)
        radius = (min(w, h) / 2.0 - 6) * (0.3 + 0.7 * math.sqrt(t))
        cr.arc(cx, cy, radius, 0, 2 * math.pi)
        cr.set_source_rgba(*rgb(color, 0.7 * e))
        cr.set_line_width(2.5)
        cr.stroke()
        for i in range(points):
            a = i * 2 * math.pi / points + t * 2.0 + variant * 0.5
            _sparkle(cr, cx + radius * math.cos(a), cy + radius * math.sin(a), 5 * (0.4 + 0.6 * e), 4, a, tint, e)

    return draw


GLINTS = [(SKY, WHITE), (WHITE, CREAM), (SKY, CREAM), (CREAM, WHITE)]
WEED_GLINTS = [(LEAF_LIGHT, CREAM), (SUN, WHITE), (LEAF_LIGHT, WHITE), (SUN, CREAM)]
GOLD = [(SUN, WHITE), (SUN_DARK, SUN), (SUN, CREAM), (SUN_DARK, WHITE)]

EFFECTS = [
    Effect("root/main_menu/cursor_menu_star", "cursor_star", (24, 24), 12, 0.8, twinkle(4, 0.25, 1.5)),
    Effect("root/explosion", "explosion", (48, 48), 16, 1.0, burst(8)),
    Effect("root/gather_effect", "gather", (28, 28), 12, 0.6, twinkle(5, 0.2, 2.5)),
    Effect("root/gold_star", "gold_star", (28, 28), 12, 0.7, twinkle(5, 0.3, 1.0), GOLD),
    Effect("root/level_complete_effect_star", "level_complete_star", (40, 40), 16, 1.2, burst(6)),
    Effect("root/web_highlight", "web_highlight", (64, 64), 16, 0.9, ring(4), GLINTS),
    Effect("root/weed_highlight", "weed_highlight", (64, 64), 16, 0.9, ring(5), WEED_GLINTS),
]


def frames_of(effect, variant):
    w, h = effect.size
    images = []
    for n in range(effect.frames):
        s, cr = canvas.surface(w, h)
        # Frame n shows time n / frames, so the last frame still holds a faint spark.
        effect.draw(cr, effect.size, n / float(effect.frames), variant, effect.tints[variant])
        images.append(canvas.to_image(s))
    return images


def strip_of(images):
    """The frames cut to their visible boxes and laid side by side, with the frame table."""
    boxes = [img.getchannel("A").getbbox() or (0, 0, 1, 1) for img in images]
    width = sum(b[2] - b[0] for b in boxes)
    height = max(b[3] - b[1] for b in boxes)
    strip = Image.new("RGBA", (width, height), (0, 0, 0, 0))
    table, x = [], 0
    for img, (l, t, r, b) in zip(images, boxes):
        strip.paste(img.crop((l, t, r, b)), (x, 0))
        table.append((x, 0, x + r - l, b - t, l, t))
        x += r - l
    return strip, table


def generate(data_dir, make_anim_table):
    """Writes every effect's strips and tables; returns the (id, path) entries of the strips."""
    entries = []
    for effect in EFFECTS:
        for variant in range(4):
            name = "effects/%s_t%d" % (effect.folder, variant)
            strip, table = strip_of(frames_of(effect, variant))
            canvas.save_png(strip, os.path.join(data_dir, name + ".png"))
            subprocess.run([make_anim_table, os.path.join(data_dir, name + "_anim.dat"), str(effect.size[0]),
                            str(effect.size[1])] + ["%d,%d,%d,%d,%d,%d" % f for f in table], check=True)
            entries.append(("%s/t%d" % (effect.key, variant), name + ".png"))
    return entries


def common_properties(E):
    """Play times of the effects; none loops (the controls drop a spark when it ends)."""
    tree = {}
    for effect in EFFECTS:
        node = tree
        for part in effect.key.split("/")[1:]:
            node = node.setdefault(part, {})
        for variant in range(4):
            node["t%d" % variant] = {"play_time": "%g" % effect.play_time, "loop": "false"}

    def build(name, node):
        if "play_time" in node:
            return E(name, node)
        return E(name, None, *[build(k, v) for k, v in node.items()])

    return [build(k, v) for k, v in tree.items()]


# ----------------------------------------------------------------------------------------------
# Flight paths: each point of a path is one opaque pixel whose value (0xFF000000 + its number)
# gives its place along the path; the game takes the points in the order of their values, relative
# to the first.

def path_image(points):
    """The path image of the points, in order; a point on a pixel already taken is dropped."""
    xs, ys = [round(x) for x, _ in points], [round(y) for _, y in points]
    left, top = min(xs), min(ys)
    image = Image.new("RGBA", (max(xs) - left + 1, max(ys) - top + 1), (0, 0, 0, 0))
    taken, number = set(), 1
    for x, y in zip(xs, ys):
        if (x, y) in taken:
            continue
        taken.add((x, y))
        image.putpixel((x - left, y - top), ((number >> 16) & 0xFF, (number >> 8) & 0xFF, number & 0xFF, 255))
        number += 1
    return image


def hop(length, height, count):
    """A hop up and forward from (0, 0): the start of a flight before it heads for its target."""
    return [(length * t, -height * math.sin(math.pi / 2 * t)) for t in (i / (count - 1) for i in range(count))]


def drift(length, bend, count):
    """A star's drift away from its spot: a gentle curve."""
    return [(length * t, bend * t * t) for t in (i / (count - 1) for i in range(count))]


# (key, file, points): the flights append their targets to the first three.
PATHS = [
    ("root/buyers/gold_path", "gold_path", hop(60, 70, 24)),
    ("root/buyers/comb_path", "comb_path", hop(40, 50, 20)),
    ("root/butterfly/butterfly_path", "butterfly_path", hop(50, 80, 24)),
    ("root/gathered_petalines_control/star_path", "star_path", drift(36, 24, 18)),
]


def generate_paths(data_dir):
    """Writes the flight paths; returns their (id, path) entries."""
    entries = []
    for key, name, points in PATHS:
        canvas.save_png(path_image(points), os.path.join(data_dir, "effects", name + ".png"))
        entries.append((key, "effects/%s.png" % name))
    return entries
