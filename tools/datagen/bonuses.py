"""The bonus icons ("root/bonuses/select/<id>": cut, heal_all, heal_all_ill) and the bonus bar's
back, with the bar's layout: three buttons, each an icon with the count beside it in a target
rectangle that the bar reads from the skin."""
import math
import os

import cairo

from canvas import panel, round_badge, rounded_rect, save_surface, surface
from cells import _ellipse, _fill_outline, draw_scissors
from style import CREAM, CREAM_SHADE, INK, LEAF_DARK, PETAL, PETAL_LIGHT, SKY, SUN_DARK, WHITE, rgb

ICON = 48
BONUS_IDS = ("cut", "heal_all", "heal_all_ill")
# The bar: its back, and per button its position, size and the target rectangle (relative to
# the bar) in which the count is centred and which takes the clicks. The icon sits at the
# button's top-left; the target's centre lies beside the icon's lower right, where the count
# shows, and the target still covers most of the icon. The bar lies in the strip below the
# largest board, so it is no higher than that strip (BAR_PLACE).
BAR_SIZE = (276, 54)
BAR_PLACE = (16, 600 - BAR_SIZE[1])
BUTTON_SIZE = (80, 50)
TARGET = (24, 0, 56, 48)  # relative to the button


def bar_layout():
    """[(button position, target position, target size)] for the three buttons, relative to the
    bar."""
    out = []
    for i in range(3):
        x, y = 10 + i * (BUTTON_SIZE[0] + 8), 3
        out.append(((x, y), (x + TARGET[0], y + TARGET[1]), TARGET[2:]))
    return out


def _badge(cr, colour, dark):
    c = ICON / 2.0
    round_badge(cr, ICON, 3, colour, dark)
    # gloss on the upper half
    _ellipse(cr, c, c * 0.62, c * 0.62, c * 0.34, 0)
    cr.set_source_rgba(1, 1, 1, 0.35)
    cr.fill()


def _drop(cr, x, y, s, colour):
    cr.new_path()
    cr.move_to(x, y - s)
    cr.curve_to(x + s * 0.3, y - s * 0.4, x + s * 0.7, y, x + s * 0.7, y + s * 0.35)
    cr.arc(x, y + s * 0.35, s * 0.7, 0, math.pi)
    cr.curve_to(x - s * 0.7, y, x - s * 0.3, y - s * 0.4, x, y - s)
    cr.close_path()
    _fill_outline(cr, colour, 1.6, light=WHITE)


def _cloud(cr, x, y):
    """A white cloud of three puffs, centred on (x, y)."""
    cr.new_path()
    for dx, dy, r in ((-8, 2, 6), (0, -2, 8), (8, 2, 6)):
        cr.new_sub_path()
        cr.arc(x + dx, y + dy, r, 0, 2 * math.pi)
    cr.rectangle(x - 8, y + 2, 16, 6)
    cr.set_fill_rule(cairo.FILL_RULE_WINDING)
    # the outline under the fill, so that only the union's edge shows
    cr.set_source_rgba(*rgb(INK))
    cr.set_line_width(3.2)
    cr.set_line_join(cairo.LINE_JOIN_ROUND)
    cr.stroke_preserve()
    cr.set_source_rgba(*rgb(WHITE))
    cr.fill()


def _watering_can(cr, x, y, s):
    cr.save()
    cr.translate(x, y)
    cr.scale(s / 20.0, s / 20.0)
    cr.new_path()
    cr.move_to(-9, -6)
    cr.line_to(7, -6)
    cr.line_to(8, 9)
    cr.line_to(-10, 9)
    cr.close_path()
    _fill_outline(cr, (120, 170, 220), 1.8, light=(200, 230, 250))
    cr.new_path()
    cr.move_to(7, 2)
    cr.line_to(16, -8)
    cr.line_to(18, -6)
    cr.line_to(8, 6)
    cr.close_path()
    _fill_outline(cr, (120, 170, 220), 1.8, light=(200, 230, 250))
    cr.new_path()
    cr.arc(-10, 1.5, 5, math.pi / 2, 3 * math.pi / 2)
    cr.set_source_rgba(*rgb(INK))
    cr.set_line_width(2.4)
    cr.stroke()
    # water from the spout
    cr.set_source_rgba(*rgb(SKY))
    for dx, dy in ((20, -3), (22, 2), (18, 4)):
        cr.arc(dx, dy, 1.5, 0, 2 * math.pi)
        cr.fill()
    cr.restore()


def icon(bonus_id):
    s, cr = surface(ICON, ICON)
    draw_icon(cr, bonus_id)
    return s


def draw_icon(cr, bonus_id):
    """The bonus's badge in an ICON x ICON square from the origin (scale the context for others)."""
    c = ICON / 2.0
    if bonus_id == "cut":
        # scissors on a petal badge: cuts out the selected three cells
        _badge(cr, PETAL_LIGHT, PETAL)
        draw_scissors(cr, c, c + 1, 13)
    elif bonus_id == "heal_all":
        # spring rain on a sun badge: a cloud lets three drops fall: every ill and dead flower
        # revives
        _badge(cr, (255, 226, 140), SUN_DARK)
        _cloud(cr, c, c - 6)
        for dx, dy in ((-9, 9), (0, 12), (9, 9)):
            _drop(cr, c + dx, c + dy, 6.5, SKY)
    else:
        # a watering can on a leaf badge: ill flowers recover, the dead stay dead
        _badge(cr, (180, 230, 170), LEAF_DARK)
        _watering_can(cr, c - 5, c + 3, 17)


def bar_back():
    w, h = BAR_SIZE
    s, cr = surface(w, h)
    panel(cr, 1, 1, w - 5, h - 4, 16, CREAM, CREAM_SHADE)
    # the sunk wells behind the buttons
    for (x, y), _, _ in bar_layout():
        rounded_rect(cr, x - 2, y - 2, BUTTON_SIZE[0], BUTTON_SIZE[1] - 2, 10)
        cr.set_source_rgba(*rgb(INK, 0.1))
        cr.fill()
    return s


def generate(data_dir):
    entries = []
    for bid in BONUS_IDS:
        save_surface(icon(bid), os.path.join(data_dir, "bonuses", bid + ".png"))
        entries.append(("root/bonuses/select/" + bid, "bonuses/%s.png" % bid))
    save_surface(bar_back(), os.path.join(data_dir, "bonuses", "bar_back.png"))
    entries.append(("root/select_bonus_control/back", "bonuses/bar_back.png"))
    return entries
