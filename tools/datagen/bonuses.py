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
# the bar) that takes hover and clicks and in which the bar centres the count. The icon sits at
# the button's top-left and the whole icon lies in the target, so the count, centred, stands
# right of the icon only if the target reaches as far right of the count as the icon lies left
# of it: the target is twice (icon + gap + half the widest count) wide. COUNT_WIDTH is the widest
# two-digit count in the bar's font ("root/bonuses/select/font", number_20: 13 + 1 + 13).
# Each button is its target, drawn as one sunk pill in the bar's back: the icon in its round
# left end, the count in the middle, the house flower pressed into its right end. The bar fills
# the strip below the largest board (9 x 11 at (145, 50), 475 x 495: y 545..600), left of the
# menu button, its tray running on under the screen's bottom edge.
COUNT_WIDTH = 27
COUNT_GAP = 4
BUTTON_SIZE = (2 * (ICON + COUNT_GAP + (COUNT_WIDTH + 1) // 2), ICON)
TARGET = (0, 0) + BUTTON_SIZE  # relative to the button
BUTTON_GAP = 8
BAR_MARGIN = (10, 4)
BAR_SIZE = (2 * BAR_MARGIN[0] + 3 * BUTTON_SIZE[0] + 2 * BUTTON_GAP + 4, 55)
BAR_PLACE = (16, 600 - BAR_SIZE[1])


def bar_layout():
    """[(button position, target position, target size)] for the three buttons, relative to the
    bar."""
    out = []
    for i in range(3):
        x, y = BAR_MARGIN[0] + i * (BUTTON_SIZE[0] + BUTTON_GAP), BAR_MARGIN[1]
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
    # a tray that rises from the screen's bottom edge: its lower part lies below the screen
    panel(cr, 1, 1, w - 5, h + 20, 16, CREAM, CREAM_SHADE)
    for _, (x, y), (tw, th) in bar_layout():
        # the sunk well of the button, the round left end around the icon's badge
        rounded_rect(cr, x, y, tw, th, th / 2.0)
        cr.set_source_rgba(*rgb(INK, 0.12))
        cr.fill()
        # its upper rim in shade, as light falls from the top left
        cr.save()
        rounded_rect(cr, x, y, tw, th, th / 2.0)
        cr.clip()
        rounded_rect(cr, x, y + 2.5, tw, th + 6, th / 2.0)
        cr.set_source_rgba(*rgb(INK, 0.12))
        cr.set_line_width(5)
        cr.stroke()
        cr.restore()
        # the socket of the icon's badge, seen while the button is empty
        cr.arc(x + ICON / 2.0, y + ICON / 2.0, ICON / 2.0 - 3, 0, 2 * math.pi)
        cr.set_source_rgba(*rgb(INK, 0.08))
        cr.fill()
        # the round right end balances the icon's with the house flower, pressed into the well
        fx, fy = x + tw - th / 2.0, y + th / 2.0
        for i in range(5):
            a = -math.pi / 2 + 2 * math.pi * i / 5
            cr.new_sub_path()
            _ellipse(cr, fx + math.cos(a) * 7, fy + math.sin(a) * 7, 6.5, 4.5, a)
        cr.new_sub_path()
        cr.arc(fx, fy, 4, 0, 2 * math.pi)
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
