"""The bouquet buyers beside the board: their looks ("root/buyers/buyer_<n>", counted by the game
from 0 while the images exist), the roll they stand on ("root/bouquets/roll"), the gold coin they
pay with and the butterflies drop ("root/buyers/gold", "root/butterfly/gold") and the buyers'
speech balloon frame ("root/tooltips/buyer_baloon"), with its tail at the bottom right: the
balloon stands left of its buyer and points at him."""
import math
import os

import cairo

import art
import canvas
from canvas import rounded_rect, save_surface, surface
from cells import _ellipse, _fill_outline, mix
from style import CREAM, CREAM_SHADE, INK, LEAF_DARK, PETAL, PETAL_DARK, SKY, SUN, SUN_DARK, WHITE, rgb

# The roll stands right of the largest board (which ends at x 620) and the buyers at its right
# edge. A buyer's balloon hangs left of him, its tail's middle on his left edge, over the roll's
# free left part: the buyers are drawn small (at BUYER_SCALE of the pictures' design size) and
# the balloons say little in a small font in a slim frame, so that the widest balloon stays clear
# of the board.
DESIGN_SIZE = (110, 128)
BUYER_SCALE = 80.0 / DESIGN_SIZE[0]
BUYER_SIZE = (80, 93)
ROLL_SIZE = (180, 452)
ROLL_POSITION = (620, 0)       # the panel's place on the game screen
COIN = 30
# The bouquets in the buyers' balloons are drawn from the board's flowers at this scale: a large
# bouquet (three cells across) stays narrower than the roll's free part.
COMB_ICON_SCALE = "0.4"
# The buyers' places on the roll, relative to the panel: the first stands low enough for the
# tallest balloon over his head (a large bouquet) to stay on the screen.
BUYER_PLACES = [(ROLL_SIZE[0] - BUYER_SIZE[0] - 2, 60 + i * 130) for i in range(3)]
# The buyers' balloon frame: its size, and its nine-part borders (left, top, right, bottom) with
# the tail in the bottom-right corner; the content's padding inside it.
BUYER_BALOON_SIZE = (60, 52)
BUYER_BALOON_BORDER = (14, 12, 22, 22)
BUYER_BALOON_PADDING = (9, 6, 11, 18)

SKIN_TONES = [(255, 216, 186), (232, 182, 140), (176, 122, 88)]


def _face(cr, cx, cy, r, skin, smile=True):
    cr.new_path()
    cr.arc(cx, cy, r, 0, 2 * math.pi)
    _fill_outline(cr, skin, 2)
    # eyes, cheeks and a smile
    for side in (-1, 1):
        cr.arc(cx + side * r * 0.36, cy - r * 0.08, r * 0.1, 0, 2 * math.pi)
        cr.set_source_rgba(*rgb(INK))
        cr.fill()
        cr.arc(cx + side * r * 0.55, cy + r * 0.25, r * 0.14, 0, 2 * math.pi)
        cr.set_source_rgba(*rgb(PETAL, 0.45))
        cr.fill()
    cr.arc(cx, cy + r * 0.2, r * 0.32, 0.2 * math.pi, 0.8 * math.pi)
    cr.set_source_rgba(*rgb(INK))
    cr.set_line_width(1.8)
    cr.set_line_cap(cairo.LINE_CAP_ROUND)
    cr.stroke()


def _body(cr, cx, top, w, h, colour):
    cr.new_path()
    cr.move_to(cx - w / 2, top + h)
    cr.curve_to(cx - w / 2, top + h * 0.3, cx - w * 0.35, top, cx, top)
    cr.curve_to(cx + w * 0.35, top, cx + w / 2, top + h * 0.3, cx + w / 2, top + h)
    cr.close_path()
    _fill_outline(cr, colour, 2)


def girl(cr, w, h):
    """A girl in a pink dress under a wide straw hat with a flower."""
    cx = w / 2.0
    # hair falling behind
    cr.new_path()
    _ellipse(cr, cx, 60, 30, 34, 0)
    _fill_outline(cr, (190, 110, 60), 2)
    _body(cr, cx, 84, 76, 44, PETAL)
    cr.new_path()
    cr.move_to(cx - 14, 86)
    cr.line_to(cx, 98)
    cr.line_to(cx + 14, 86)
    cr.set_source_rgba(*rgb(WHITE))
    cr.set_line_width(4)
    cr.stroke()
    _face(cr, cx, 60, 24, SKIN_TONES[0])
    # the hat: a wide brim and a crown, a flower on the band
    cr.new_path()
    _ellipse(cr, cx, 40, 48, 11, -0.08)
    _fill_outline(cr, (240, 206, 120), 2)
    cr.new_path()
    cr.move_to(cx - 22, 40)
    cr.curve_to(cx - 22, 14, cx + 22, 14, cx + 22, 38)
    cr.close_path()
    _fill_outline(cr, (240, 206, 120), 2)
    cr.rectangle(cx - 22, 31, 44, 6)
    cr.set_source_rgba(*rgb(PETAL_DARK))
    cr.fill()
    canvas.petal_flower(cr, cx + 18, 32, 12, 5, WHITE, SUN, line=1.5)


def gentleman(cr, w, h):
    """An old gentleman with a bowler hat, white moustache and a green coat with a bow tie."""
    cx = w / 2.0
    _body(cr, cx, 86, 84, 42, (96, 150, 96))
    cr.new_path()
    cr.move_to(cx - 10, 86)
    cr.line_to(cx, 110)
    cr.line_to(cx + 10, 86)
    cr.close_path()
    _fill_outline(cr, WHITE, 1.6)
    for side in (-1, 1):
        cr.new_path()
        cr.move_to(cx, 92)
        cr.line_to(cx + side * 9, 87)
        cr.line_to(cx + side * 9, 97)
        cr.close_path()
        _fill_outline(cr, PETAL_DARK, 1.4)
    _face(cr, cx, 62, 25, SKIN_TONES[1])
    # moustache and side hair
    for side in (-1, 1):
        cr.new_path()
        _ellipse(cr, cx + side * 9, 69, 10, 4.5, side * 0.3)
        _fill_outline(cr, (240, 240, 240), 1.4)
        cr.new_path()
        _ellipse(cr, cx + side * 24, 60, 5, 9, 0)
        _fill_outline(cr, (240, 240, 240), 1.4)
    # the bowler
    cr.new_path()
    _ellipse(cr, cx, 44, 34, 7, 0)
    _fill_outline(cr, (70, 60, 70), 2)
    cr.new_path()
    cr.move_to(cx - 22, 44)
    cr.curve_to(cx - 24, 14, cx + 24, 14, cx + 22, 44)
    cr.close_path()
    _fill_outline(cr, (70, 60, 70), 2, light=(120, 110, 120))
    cr.rectangle(cx - 22, 37, 44, 5)
    cr.set_source_rgba(*rgb(SUN_DARK))
    cr.fill()


def gnome(cr, w, h):
    """A garden gnome: a tall pointed blue hat, a long white beard, a red coat."""
    cx = w / 2.0
    _body(cr, cx, 84, 80, 44, (220, 80, 70))
    cr.rectangle(cx - 38, 112, 76, 6)
    cr.set_source_rgba(*rgb(INK))
    cr.fill()
    cr.rectangle(cx - 6, 110, 12, 10)
    cr.set_source_rgba(*rgb(SUN))
    cr.fill()
    _face(cr, cx, 66, 22, SKIN_TONES[2])
    # beard over the chin and chest
    cr.new_path()
    cr.move_to(cx - 21, 68)
    cr.curve_to(cx - 24, 92, cx - 10, 108, cx, 112)
    cr.curve_to(cx + 10, 108, cx + 24, 92, cx + 21, 68)
    cr.curve_to(cx + 10, 80, cx - 10, 80, cx - 21, 68)
    cr.close_path()
    _fill_outline(cr, (245, 245, 240), 2)
    # a round nose over the beard
    cr.new_path()
    cr.arc(cx, 70, 5.5, 0, 2 * math.pi)
    _fill_outline(cr, mix(SKIN_TONES[2], PETAL, 0.3), 1.5)
    # the hat, leaning
    cr.new_path()
    cr.move_to(cx - 26, 54)
    cr.curve_to(cx - 20, 30, cx + 4, 8, cx + 26, 3)
    cr.curve_to(cx + 14, 20, cx + 24, 40, cx + 26, 54)
    cr.curve_to(cx + 10, 50, cx - 10, 50, cx - 26, 54)
    cr.close_path()
    _fill_outline(cr, (80, 120, 210), 2, light=SKY)


LOOKS = [girl, gentleman, gnome]


def coin(size=COIN):
    s, cr = surface(size, size)
    c = size / 2.0
    canvas.round_badge(cr, size, 2, (255, 236, 150), SUN_DARK, line=1.8)
    cr.arc(c, c, c - 6, 0, 2 * math.pi)
    cr.set_source_rgba(*rgb(SUN_DARK))
    cr.set_line_width(1.4)
    cr.stroke()
    # a small flower struck into the coin
    canvas.petal_flower(cr, c, c, size * 0.3, 5, SUN, SUN_DARK, outline=(160, 100, 20), line=1.0)
    return s


def roll():
    """A paper roll hanging from the top of the screen, rolled up at the bottom, on which the
    buyers stand."""
    w, h = ROLL_SIZE
    s, cr = surface(w, h)
    rounded_rect(cr, 14, -10, w - 26, h - 16, 14)
    cr.set_source_rgba(*rgb(INK, 0.35))
    cr.fill()
    rounded_rect(cr, 10, -14, w - 26, h - 16, 14)
    cr.set_source(canvas.vertical_gradient(0, h, CREAM, CREAM_SHADE))
    cr.fill_preserve()
    cr.set_source_rgba(*rgb(INK))
    cr.set_line_width(2)
    cr.stroke()
    # a leafy border inside the paper
    rounded_rect(cr, 20, 4, w - 46, h - 40, 10)
    cr.set_source_rgba(*rgb(LEAF_DARK, 0.6))
    cr.set_line_width(1.5)
    cr.set_dash([6, 4])
    cr.stroke()
    cr.set_dash([])
    # the rolled-up end
    rounded_rect(cr, 4, h - 36, w - 10, 30, 15)
    cr.set_source(canvas.vertical_gradient(h - 36, h - 6, CREAM_SHADE, (214, 188, 150)))
    cr.fill_preserve()
    cr.set_source_rgba(*rgb(INK))
    cr.set_line_width(2)
    cr.stroke()
    for x in (12, w - 14):
        cr.arc(x, h - 21, 7, 0, 2 * math.pi)
        cr.set_source_rgba(*rgb(PETAL))
        cr.fill_preserve()
        cr.set_source_rgba(*rgb(INK))
        cr.stroke()
    return s


def balloon_frame():
    """The buyers' speech balloon: a slim rounded body, its tail at the bottom right pointing down
    to the buyer, who stands beside its right edge. Drawn mirrored, the tail at the left, so that
    the tail winds the same way as the body and the two fill as one."""
    w, h = BUYER_BALOON_SIZE
    body_h = h - 16
    s, cr = surface(w, h)
    cr.translate(w, 0)
    cr.scale(-1, 1)

    def shape(dx, dy):
        cr.new_path()
        rounded_rect(cr, 6 + dx, 2 + dy, w - 8, body_h, 11)
        cr.move_to(19 + dx, body_h - 2 + dy)
        cr.curve_to(16 + dx, body_h + 6 + dy, 9 + dx, h - 8 + dy, 3 + dx, h - 3 + dy)
        cr.curve_to(6 + dx, h - 7 + dy, 10 + dx, body_h + 6 + dy, 10 + dx, body_h - 4 + dy)
        cr.close_path()

    # the shadow falls to the right, as under every balloon
    shape(-1, 2)
    cr.set_source_rgba(*rgb(INK, 0.35))
    cr.fill()
    art.outline_then_fill(cr, lambda: shape(0, 0), canvas.vertical_gradient(0, h, WHITE, CREAM))
    return s


def generate(data_dir):
    entries = []
    bw, bh = BUYER_SIZE
    for i, look in enumerate(LOOKS):
        s, cr = surface(bw, bh)
        cr.scale(BUYER_SCALE, BUYER_SCALE)
        look(cr, *DESIGN_SIZE)
        save_surface(s, os.path.join(data_dir, "buyers", "buyer_%d.png" % i))
        entries.append(("root/buyers/buyer_%d" % i, "buyers/buyer_%d.png" % i))
    save_surface(roll(), os.path.join(data_dir, "buyers", "roll.png"))
    entries.append(("root/bouquets/roll", "buyers/roll.png"))
    save_surface(coin(), os.path.join(data_dir, "buyers", "gold.png"))
    entries.append(("root/buyers/gold", "buyers/gold.png"))
    entries.append(("root/butterfly/gold", "buyers/gold.png"))
    save_surface(balloon_frame(), os.path.join(data_dir, "buyers", "buyer_baloon.png"))
    entries.append(("root/tooltips/buyer_baloon", "buyers/buyer_baloon.png"))
    return entries
