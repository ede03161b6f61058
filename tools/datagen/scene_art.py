"""The textures of the 3D scenes and where they lie: the maker's logo played in 3D (its pieces
rendered one by one from tools/art/veltomark_logo.svg), the main menu's garden drawn layer by
layer (the layers of its still backdrop, screens.py), and the adventure's last dialog.

The scene builder (tools/a3d/make_scenes) moves the pieces; it reads where each one lies from the
layout this module writes beside the staging folder's data (not shipped), one line a piece or point:

    piece <scene> <texture> <left> <top> <width> <height>   the texture's rectangle on the screen
    point <scene> <name> <x> <y>                             a place the scene turns or grows about

Textures lie beside their scene, where the scene loader looks for them."""
import math
import os
import random
import subprocess
import tempfile
import xml.etree.ElementTree as ET

import cairo
import numpy as np
from PIL import Image

import canvas
import screens
from canvas import petal_flower, save_png, surface
from style import INK, LEAF, LEAF_DARK, PETAL, PETAL_LIGHT, SKY, SUN, WHITE, rgb

HERE = os.path.dirname(os.path.abspath(__file__))
LOGO_SVG = os.path.join(HERE, "..", "art", "veltomark_logo.svg")
SVG_NS = "http://www.w3.org/2000/svg"

# Where the scenes and their textures go, under data/.
LOGO_FOLDER = "logo/veltomark3d"
MENU_FOLDER = "screens"
FINALE_FOLDER = "screens"
# The backgrounds as the common skin names them: the still picture's path without its extension,
# the scene beside it with ".a3d" (make_scenes writes it there).
MENU_BACKGROUND = "data/screens/main_menu"
FINALE_BACKGROUND = "data/screens/adventure_complete"
# The logo's pieces as the SVG names them, each with the elements it draws.
LOGO_PIECES = {
    "petal_green": ("shadow-green", "petal-green"),
    "petal_gold": ("shadow-gold", "petal-gold"),
    "petal_pink": ("shadow-pink", "petal-pink"),
    "centre": ("centre",),
    "wordmark": ("wordmark-shadow", "wordmark"),
    "games": ("games",),
}
LOGO_IDS = ("dusk-fill",) + tuple(i for ids in LOGO_PIECES.values() for i in ids)
# The flower's heart in the SVG, about which its petals turn.
LOGO_FLOWER = (400, 250)
# The petals are rendered upright (the scene turns them); their shadows keep their offset.
UPRIGHT = {"shadow-green": "translate(4 6)", "shadow-gold": "translate(4 6)", "petal-green": None,
           "petal-gold": None}
# The last dialog of the adventure: its size and where its vines stand.
FINALE_SIZE = (560, 480)
FINALE_VINES = ((48, 462), (512, 462))
VINE = (64, 256)


class Layout:
    def __init__(self):
        self.lines = []

    def piece(self, scene, texture, box):
        left, top, right, bottom = box
        self.lines.append("piece %s %s %d %d %d %d" % (scene, texture, left, top, right - left, bottom - top))

    def point(self, scene, name, x, y):
        self.lines.append("point %s %s %d %d" % (scene, name, x, y))

    def save(self, path):
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write("\n".join(self.lines) + "\n")


def _save(image, data_dir, folder, name):
    save_png(image, os.path.join(data_dir, folder, name + ".png"))


def _crop(image, pad=2):
    """The image cut to what it draws (plus a margin) and the box it was cut from."""
    left, top, right, bottom = image.getchannel("A").getbbox()
    box = (max(0, left - pad), max(0, top - pad), min(image.width, right + pad), min(image.height, bottom + pad))
    return image.crop(box), box


def _svg_piece(keep, transforms=None, fills=None):
    """The logo rendered at its full 800 x 600 with only the elements `keep` drawn."""
    ET.register_namespace("", SVG_NS)
    tree = ET.parse(LOGO_SVG)
    for element in tree.iter():
        name = element.get("id")
        if name in LOGO_IDS and name not in keep:
            element.set("display", "none")
        if transforms and name in transforms:
            if transforms[name] is None:
                element.attrib.pop("transform", None)
            else:
                element.set("transform", transforms[name])
        if fills and name in fills:
            element.set("fill", fills[name])
    with tempfile.TemporaryDirectory() as tmp:
        svg, png = os.path.join(tmp, "piece.svg"), os.path.join(tmp, "piece.png")
        tree.write(svg, encoding="utf-8", xml_declaration=True)
        subprocess.run(["rsvg-convert", "-w", "800", "-h", "600", "-o", png, svg], check=True)
        return Image.open(png).convert("RGBA")


def _glint():
    """A slanted band of light on black for an additive sweep: black at both ends, so that a
    clamped texture shows nothing outside the band."""
    w, h = 128, 64
    x = np.arange(w)[None, :] / (w - 1)
    y = np.arange(h)[:, None] / (h - 1)
    band = np.exp(-(((x - 0.5) + (y - 0.5) * 0.35) / 0.07) ** 2) * 0.75
    rgb_ = np.stack([band * 255, band * 246, band * 230], axis=-1)
    return Image.fromarray(np.clip(np.rint(rgb_), 0, 255).astype(np.uint8), "RGB")


def _star_frames(count, size, colour):
    """A four-pointed twinkle growing over `count` frames side by side, in a glow."""
    s, cr = surface(size * count, size)
    for i in range(count):
        k = (i + 1) / count
        cx, cy = size * i + size / 2, size / 2
        g = cairo.RadialGradient(cx, cy, 0, cx, cy, size * 0.45 * k)
        g.add_color_stop_rgba(0, *rgb(colour, 0.8))
        g.add_color_stop_rgba(1, *rgb(colour, 0.0))
        cr.set_source(g)
        cr.arc(cx, cy, size * 0.45 * k, 0, 2 * math.pi)
        cr.fill()
        arm, waist = size * 0.48 * k, size * 0.06 * k + 0.6
        cr.move_to(cx, cy - arm)
        for dx, dy in ((waist, -waist), (arm, 0), (waist, waist), (0, arm), (-waist, waist), (-arm, 0),
                       (-waist, -waist), (0, -arm)):
            cr.line_to(cx + dx, cy + dy)
        cr.set_source_rgba(*rgb(WHITE, 0.95))
        cr.fill()
    return canvas.to_image(s)


def _white():
    return Image.new("RGB", (8, 8), WHITE)


def logo(data_dir, layout):
    """The pieces of the maker's logo: the dusk behind it, the three petals upright, their heart,
    the wordmark, the word GAMES in white (the scene colours it), a glint and a twinkle."""
    dusk = _svg_piece(("dusk-fill",)).convert("RGB")
    _save(canvas.dither_565(dusk.resize((512, 512), Image.LANCZOS)), data_dir, LOGO_FOLDER, "dusk")
    layout.piece("logo", "dusk", (0, 0, 800, 600))
    for name, ids in LOGO_PIECES.items():
        image = _svg_piece(ids, transforms=UPRIGHT, fills={"games": "#ffffff"})
        image, box = _crop(image)
        _save(image, data_dir, LOGO_FOLDER, name)
        layout.piece("logo", name, box)
    layout.point("logo", "flower", *LOGO_FLOWER)
    _save(_glint(), data_dir, LOGO_FOLDER, "glint")
    _save(_star_frames(4, 32, (255, 240, 200)), data_dir, LOGO_FOLDER, "sparkle")
    _save(_white(), data_dir, LOGO_FOLDER, "white")


def _mist():
    """A soft band of mist that repeats from its right edge to its left (it scrolls)."""
    w, h = 256, 64
    x = np.arange(w)[None, :] / w * 2 * math.pi
    y = np.arange(h)[:, None] / (h - 1)
    wave = 0.55 + 0.25 * np.sin(x * 2 + 0.7) + 0.15 * np.sin(x * 5 + 2.1) + 0.05 * np.sin(x * 11)
    profile = np.exp(-((y - 0.5) / 0.22) ** 2)
    alpha = np.clip(wave * profile * 0.55, 0, 1)
    out = np.zeros((h, w, 4))
    out[..., 0], out[..., 1], out[..., 2] = 214, 196, 236
    out[..., 3] = alpha * 255
    return Image.fromarray(np.rint(out).astype(np.uint8), "RGBA")


def _glow(colour, size=128):
    s, cr = surface(size, size)
    g = cairo.RadialGradient(size / 2, size / 2, 0, size / 2, size / 2, size / 2)
    g.add_color_stop_rgba(0, *rgb(colour, 0.6))
    g.add_color_stop_rgba(0.4, *rgb(colour, 0.25))
    g.add_color_stop_rgba(1, *rgb(colour, 0.0))
    cr.set_source(g)
    cr.paint()
    return canvas.to_image(s)


def _petal_frames(count=8, size=32):
    """One light petal tumbling: frame k shows it turned by k/count of a turn about its long
    axis, its back a shade darker. The scene tints it."""
    s, cr = surface(size * count, size)
    for i in range(count):
        turn = math.cos(2 * math.pi * i / count)
        width = max(0.12, abs(turn))
        shade = 1.0 if turn >= 0 else 0.8
        cx, cy = size * i + size / 2, size / 2
        cr.save()
        cr.translate(cx, cy)
        cr.rotate(0.5)
        cr.scale(width, 1.0)
        cr.move_to(0, 12)
        cr.curve_to(-11, 4, -9, -9, 0, -13)
        cr.curve_to(9, -9, 11, 4, 0, 12)
        cr.restore()
        cr.set_source(canvas.vertical_gradient(cy - 13, cy + 12, tuple(int(255 * shade) for _ in range(3)),
                                               tuple(int(c * shade) for c in (236, 214, 226))))
        cr.fill_preserve()
        cr.set_source_rgba(*rgb(INK, 0.35))
        cr.set_line_width(1.0)
        cr.stroke()
    return canvas.to_image(s)


def _garden_stars(seed, count=9):
    """Places of the stars that twinkle, in the open sky beside the moon and the plaque."""
    rnd = random.Random(seed)
    px, py, pw, ph = screens.GARDEN_PLAQUE
    stars = []
    while len(stars) < count:
        x, y = rnd.uniform(20, 780), rnd.uniform(20, 250)
        if px - 20 < x < px + pw + 20 and y > py - 20:
            continue
        if math.hypot(x - screens.GARDEN_MOON[0], y - screens.GARDEN_MOON[1]) < 120:
            continue
        stars.append((int(x), int(y)))
    return stars


def main_menu(data_dir, layout):
    """The layers of the main menu's garden: the sky and hills, a mist band, each tree, the front
    (flowers and the publisher's band) and the plaque of the buttons, apart; a glow over the moon,
    a twinkle and a tumbling petal."""
    w, h = screens.SCREEN
    seed = 41
    s, cr = surface(w, h)
    screens.garden_sky(cr, w, h, seed)
    _save(canvas.dither_565(canvas.to_image(s)), data_dir, MENU_FOLDER, "main_menu_sky")
    layout.piece("main_menu", "main_menu_sky", (0, 0, w, h))
    for i, (x, size) in enumerate(screens.GARDEN_TREES):
        s, cr = surface(w, h)
        foot = h * screens.GARDEN_TREE_FOOT
        screens.garden_tree(cr, x, foot, size)
        image, box = _crop(canvas.to_image(s))
        _save(image, data_dir, MENU_FOLDER, "main_menu_tree_%d" % i)
        layout.piece("main_menu", "main_menu_tree_%d" % i, box)
        layout.point("main_menu", "tree_%d" % i, x, foot)
    s, cr = surface(w, h)
    screens.garden_front(cr, w, h, seed)
    front = canvas.to_image(s)
    px, py, pw, ph = screens.GARDEN_PLAQUE
    plaque_box = (px - 16, py - 16, px + pw + 16, py + ph + 14)
    low_box = (0, plaque_box[3], w, h)
    # The two pieces must hold all of the front between them, and nothing twice.
    rest = front.copy()
    for box in (plaque_box, low_box):
        rest.paste((0, 0, 0, 0), box)
    if rest.getchannel("A").getbbox():
        raise SystemExit("the main menu's front reaches out of its two pieces: %s" % (rest.getchannel("A").getbbox(),))
    for name, box in (("main_menu_plaque", plaque_box), ("main_menu_front", low_box)):
        _save(front.crop(box), data_dir, MENU_FOLDER, name)
        layout.piece("main_menu", name, box)
    _save(_mist(), data_dir, MENU_FOLDER, "main_menu_mist")
    layout.piece("main_menu", "main_menu_mist", (0, 330, w, 410))
    _save(_glow((255, 240, 200)), data_dir, MENU_FOLDER, "main_menu_glow")
    mx, my, mr = screens.GARDEN_MOON
    layout.point("main_menu", "moon", mx, my)
    _save(_star_frames(4, 16, (230, 230, 255)), data_dir, MENU_FOLDER, "main_menu_star")
    for i, (x, y) in enumerate(_garden_stars(seed + 7)):
        layout.point("main_menu", "star_%d" % i, x, y)
    _save(_petal_frames(), data_dir, MENU_FOLDER, "main_menu_petal")


def _vine(flowers):
    """A climbing stem with leaves and open flowers along it, its foot at the bottom centre."""
    w, h = VINE
    s, cr = surface(w, h)
    cr.move_to(w / 2, h)
    cr.curve_to(w * 0.15, h * 0.7, w * 0.85, h * 0.4, w / 2, 18)
    cr.set_source_rgba(*rgb(LEAF_DARK))
    cr.set_line_width(4)
    cr.stroke()
    for i, t in enumerate((0.78, 0.55, 0.32)):
        y = h * t
        side = -1 if i % 2 == 0 else 1
        cr.save()
        cr.translate(w / 2 + side * 4, y)
        cr.rotate(side * 0.6)
        cr.scale(1.0, 0.45)
        cr.arc(side * 10, 0, 10, 0, 2 * math.pi)
        cr.restore()
        cr.set_source_rgba(*rgb(LEAF))
        cr.fill_preserve()
        cr.set_source_rgba(*rgb(INK, 0.6))
        cr.set_line_width(1.2)
        cr.stroke()
    for (t, dx, colour) in flowers:
        petal_flower(cr, w / 2 + dx, h * t, 12, 5, colour, SUN, line=1.5, turn=t * 3)
    return canvas.to_image(s)


def finale(data_dir, layout):
    """The adventure's last dialog: two vines in flower beside its panel (the level results'
    panel), drawn together as the dialog's still picture too."""
    w, h = FINALE_SIZE
    panel = Image.open(os.path.join(data_dir, "screens", "level_stat.png")).convert("RGBA")
    if panel.size != (w, h):
        raise SystemExit("the results' panel is %s, the last dialog %s" % (panel.size, (w, h)))
    layout.piece("adventure_complete", "level_stat", (0, 0, w, h))
    still = panel.copy()
    vines = (((0.12, 2, PETAL), (0.45, -8, SKY), (0.7, 8, PETAL_LIGHT)),
             ((0.1, -2, SUN), (0.42, 8, PETAL), (0.68, -8, SKY)))
    for i, ((x, foot), flowers) in enumerate(zip(FINALE_VINES, vines)):
        vine = _vine(flowers)
        name = "adventure_complete_vine_%d" % i
        _save(vine, data_dir, FINALE_FOLDER, name)
        box = (x - VINE[0] // 2, foot - VINE[1], x + VINE[0] // 2, foot)
        layout.piece("adventure_complete", name, box)
        layout.point("adventure_complete", "vine_%d" % i, x, foot)
        still.alpha_composite(vine, (box[0], box[1]))
    _save(_glow((255, 230, 170), 32), data_dir, FINALE_FOLDER, "adventure_complete_firefly")
    _save(canvas.dither_565(still) if still.getextrema()[3] == (255, 255) else still, data_dir, FINALE_FOLDER,
          "adventure_complete")


def generate(data_dir, layout_path):
    layout = Layout()
    logo(data_dir, layout)
    main_menu(data_dir, layout)
    finale(data_dir, layout)
    layout.save(layout_path)
