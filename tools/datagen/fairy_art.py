"""The fairy of the fairy levels: standing and flying animations for each fairy type, and the six
glowing chains that bind her to the fixed cells of her board.

The fairy control lies at "root/fairy" in screen pixels while the board rests at its origin; the
fairy hovers in the middle of the ring of the six bound cells and each chain runs from her to the
middle of its cell. The chains' order is the bonds' order: bind_<i + 1> belongs to the i-th cell
of levels.FAIRY_BONDS.
"""
import math
import os
import subprocess

from PIL import Image

import canvas
import levels
from canvas import surface
from documents import E, pair
from map_art import star_path
from style import INK, PETAL, SKY, SUN, SUN_DARK, rgb

# Fairy types: dress, dress shade, hair.
TYPES = {
    "red": ((236, 84, 92), (184, 44, 70), SUN),
    "blue": (SKY, (66, 120, 200), (120, 76, 52)),
}
FRAME = (60, 76)          # one standing frame; the flying frames are taller, she rises in them
FLY_RISE = 44
STAND = (16, 1.6, True)   # frames, play time (s), loop
FLY = (20, 1.0, False)
MARGIN = 12               # the control reaches this far beyond the bound cells' middles


def _cell_centre(cell):
    """The middle of a board cell on the screen while the full board rests at its origin."""
    (x0, y0), _ = levels.board_geometry(*levels.FULL_BOARD)
    cx, cy = cell
    w, h = levels.SIZE.cell
    px = cx * levels.COLUMN_PITCH + (w // 2 if cy % 2 else 0)
    return x0 + px + w / 2.0, y0 + cy * levels.ROW_PITCH + h / 2.0


def layout():
    """The control's rectangle, the fairy's middle in it and the bond cells' middles in it."""
    centres = [_cell_centre(c) for c in levels.FAIRY_BONDS]
    left = int(min(x for x, _ in centres)) - MARGIN
    top = int(min(y for _, y in centres)) - MARGIN
    right = int(math.ceil(max(x for x, _ in centres))) + MARGIN
    bottom = int(math.ceil(max(y for _, y in centres))) + MARGIN
    local = [(x - left, y - top) for x, y in centres]
    middle = (sum(x for x, _ in local) / len(local), sum(y for _, y in local) / len(local))
    return (left, top), (right - left, bottom - top), middle, local


def _paint(cr, fill, outline, width):
    """Fills the current path and outlines it; colours may carry an alpha as a fourth value."""
    cr.set_source_rgba(*rgb(fill[:3], fill[3] if len(fill) > 3 else 1.0))
    cr.fill_preserve()
    cr.set_source_rgba(*rgb(outline[:3], outline[3] if len(outline) > 3 else 1.0))
    cr.set_line_width(width)
    cr.stroke()


def _fairy(cr, w, h, dress, shade, hair, flap, lift):
    """The fairy in a w x h frame, her feet lift px above its bottom; flap 0..1 opens the wings."""
    cx = w / 2.0
    feet = h - 6 - lift
    # wings: two pairs behind her, translucent
    for side in (-1, 1):
        for dy, rx, ry, tilt in ((-30, 15, 10, -0.5), (-18, 11, 7, 0.45)):
            cr.save()
            cr.translate(cx + side * 4, feet + dy)
            cr.scale(side * (0.45 + 0.55 * flap), 1)
            cr.rotate(tilt)
            cr.scale(rx, ry)
            cr.arc(0.8, 0, 1, 0, 2 * math.pi)
            cr.restore()
            _paint(cr, (226, 242, 255, 0.7), (*INK, 0.8), 1.2)
    # dress: a bell
    cr.move_to(cx - 4, feet - 30)
    cr.curve_to(cx - 8, feet - 18, cx - 14, feet - 6, cx - 13, feet - 3)
    cr.line_to(cx + 13, feet - 3)
    cr.curve_to(cx + 14, feet - 6, cx + 8, feet - 18, cx + 4, feet - 30)
    cr.close_path()
    cr.set_source(canvas.vertical_gradient(feet - 30, feet - 3, dress, shade))
    cr.fill_preserve()
    cr.set_source_rgba(*rgb(INK))
    cr.set_line_width(1.5)
    cr.stroke()
    # legs
    for side in (-1, 1):
        cr.move_to(cx + side * 4, feet - 3)
        cr.line_to(cx + side * 4.5, feet)
    cr.set_source_rgba(*rgb(INK))
    cr.set_line_width(2)
    cr.stroke()
    # head and hair
    head_y = feet - 38
    cr.arc(cx, head_y + 1, 9, math.pi * 0.9, math.pi * 2.1)
    cr.curve_to(cx + 11, head_y + 10, cx + 8, head_y + 14, cx + 6, head_y + 12)
    cr.line_to(cx - 6, head_y + 12)
    cr.curve_to(cx - 8, head_y + 14, cx - 11, head_y + 10, cx - 9, head_y + 4)
    cr.close_path()
    _paint(cr, hair, INK, 1.5)
    cr.arc(cx, head_y + 3, 6.5, 0, 2 * math.pi)
    _paint(cr, (255, 224, 196), INK, 1.5)
    for side in (-1, 1):
        cr.arc(cx + side * 2.4, head_y + 3, 0.9, 0, 2 * math.pi)
        cr.fill()
    # a wand with a star
    cr.move_to(cx + 10, feet - 24)
    cr.line_to(cx + 18, feet - 36)
    cr.set_line_width(1.5)
    cr.stroke()
    star_path(cr, cx + 19, feet - 38, 4.5)
    _paint(cr, SUN, SUN_DARK, 1)


def _strip(frames, size):
    strip = Image.new("RGBA", (size[0] * len(frames), size[1]), (0, 0, 0, 0))
    table = []
    for n, img in enumerate(frames):
        box = img.getchannel("A").getbbox() or (0, 0, 1, 1)
        piece = img.crop(box)
        x = n * size[0]
        strip.paste(piece, (x, 0))
        table.append((x, 0, x + piece.width, piece.height, box[0], box[1]))
    return strip, table


def animation(kind, fairy_type):
    dress, shade, hair = TYPES[fairy_type]
    w, h = FRAME
    count = (STAND if kind == "stand" else FLY)[0]
    size = (w, h) if kind == "stand" else (w, h + FLY_RISE)
    frames = []
    for n in range(count):
        t = n / float(count)
        s, cr = surface(*size)
        if kind == "stand":
            # slow wings, a gentle bob
            _fairy(cr, w, h, dress, shade, hair, 0.5 + 0.5 * math.sin(2 * math.pi * t), 2 + 2 * math.sin(2 * math.pi * t))
        else:
            # fast wings; she rises and settles again
            _fairy(cr, w, h + FLY_RISE, dress, shade, hair, 0.5 + 0.5 * math.sin(8 * math.pi * t),
                   FLY_RISE * math.sin(math.pi * t))
        frames.append(canvas.to_image(s))
    return _strip(frames, size)


def _edged_line(cr, colour, width):
    """Strokes the current path in colour over an ink edge of 0.8 px each side."""
    cr.set_source_rgba(*rgb(INK, 0.85))
    cr.set_line_width(width + 1.6)
    cr.stroke_preserve()
    cr.set_source_rgba(*rgb(colour))
    cr.set_line_width(width)
    cr.stroke()


def bond(middle, end):
    """A chain of gold links from the fairy's side to end (in control pixels), with a shackle
    ring at the end; returns the image and its top-left in the control."""
    pad = 10
    d = math.hypot(end[0] - middle[0], end[1] - middle[1])
    start = (middle[0] + (end[0] - middle[0]) * 14 / d, middle[1] + (end[1] - middle[1]) * 14 / d)
    left, top = int(min(start[0], end[0])) - pad, int(min(start[1], end[1])) - pad
    w = int(math.ceil(max(start[0], end[0]))) + pad - left
    h = int(math.ceil(max(start[1], end[1]))) + pad - top
    s, cr = surface(w, h)
    (x0, y0), (x1, y1) = (start[0] - left, start[1] - top), (end[0] - left, end[1] - top)
    length = math.hypot(x1 - x0, y1 - y0)
    angle = math.atan2(y1 - y0, x1 - x0)
    links = max(2, int(length / 9))
    for k in range(links):
        t = (k + 0.5) / links
        cr.save()
        cr.translate(x0 + (x1 - x0) * t, y0 + (y1 - y0) * t)
        cr.rotate(angle)
        cr.scale(5.5, 3.0 if k % 2 == 0 else 1.4)
        cr.arc(0, 0, 1, 0, 2 * math.pi)
        cr.restore()
        _edged_line(cr, SUN, 1.8)
    cr.arc(x1, y1, 6, 0, 2 * math.pi)
    _edged_line(cr, PETAL, 2.2)
    return canvas.to_image(s), (left, top)


def _fairy_middle():
    """Where the standing fairy's frame goes so that her body sits in the ring's middle."""
    (_, _), _, middle, _ = layout()
    return int(middle[0] - FRAME[0] / 2.0), int(middle[1] - FRAME[1] * 0.62)


def skin_elements():
    position, size, middle, cells = layout()
    stand = _fairy_middle()
    fly = (stand[0], stand[1] - FLY_RISE)
    binds = []
    for i, cell in enumerate(cells):
        _, at = bond(middle, cell)
        binds.append(E("bind_%d" % (i + 1), {"position": pair(at)}))
    return [E("fairy", {"position": pair(position), "dimensions": pair(size)},
              E("stand", {"position": pair(stand)}), E("fly", {"position": pair(fly)}), *binds)]


def properties_elements():
    """Standing loops; flying plays once, then the control lets her stand again."""
    def play(kind):
        _, time, loop = STAND if kind == "stand" else FLY
        return E(kind, None, *[E(t, {"play_time": "%.2f" % time, "loop": "true" if loop else "false"})
                               for t in TYPES])
    return [E("fairy", None, play("stand"), play("fly"))]


def generate(data_dir, make_anim_table):
    """Writes the fairy's images and frame tables; returns the (id, path) manifest entries."""
    entries = []
    base = os.path.join(data_dir, "fairy")
    for fairy_type in TYPES:
        for kind in ("stand", "fly"):
            strip, table = animation(kind, fairy_type)
            name = "%s_%s" % (kind, fairy_type)
            canvas.save_png(strip, os.path.join(base, name + ".png"))
            entries.append(("root/fairy/%s/%s" % (kind, fairy_type), "fairy/%s.png" % name))
            size = FRAME if kind == "stand" else (FRAME[0], FRAME[1] + FLY_RISE)
            subprocess.run([make_anim_table, os.path.join(base, name + "_anim.dat"), str(size[0]), str(size[1])] +
                           ["%d,%d,%d,%d,%d,%d" % f for f in table], check=True)
    _, _, middle, cells = layout()
    for i, cell in enumerate(cells):
        image, _ = bond(middle, cell)
        canvas.save_png(image, os.path.join(base, "bind_%d.png" % (i + 1)))
        entries.append(("root/fairy/bind_%d" % (i + 1), "fairy/bind_%d.png" % (i + 1)))
    return entries
