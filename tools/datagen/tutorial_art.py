"""The hints' pieces: the shop buttons (the adventure map's and the survival level's), the small
dagger button in the corner of every hint balloon, and the fader masks that open the dark veil of a
hint over the control it talks about.

A mask is cut out of the veil with its top left corner at a point the game fixes (the dead-limit
hint at (50, 70), the survival hint at (0, 40) for the clock and at (640, 360) for the shop button,
the map's shop hint at (650, 380)); an opaque pixel of the mask is a clear pixel of the veil. Each mask is a soft oval
over the place its control takes in the language properties, so the two stay together: move the
control here and its hole moves with it."""
import math
import os

import cairo

import hud
from canvas import petal_flower, rounded_rect, save_surface, surface
from style import (CREAM, CREAM_SHADE, INK, LEAF, LEAF_DARK, MIST, MIST_DARK, OUTLINE, PETAL, PETAL_DARK,
                   PETAL_LIGHT, SHADOW_ALPHA, SKY, SUN, SUN_DARK, WHITE, rgb)

STATES = ("normal", "active", "selected", "disabled")

# The map's shop button: a round badge in the lower right corner, above the navigator, where the
# shop hint's balloon points (its tail at (700, 430)) and where the new-bonus balloon stands.
MAP_SHOP = ((700, 444), (72, 72))
MAP_SHOP_HOLE = (650, 380)
# The survival level's shop button (shown once the board stands in place): under the buyers' roll,
# beside the menu button.
SURVIVAL_SHOP = ((654, 464), (56, 56))
DEAD_HOLE = (50, 70)
TIME_HOLE = (0, 40)
DAGGER = 18

# Badge colours per look: (top, bottom) of the disc and the ring.
_LOOKS = {
    "normal": ((PETAL_LIGHT, PETAL), CREAM),
    "active": (((255, 210, 228), PETAL_LIGHT), WHITE),
    "selected": ((PETAL, PETAL_DARK), CREAM_SHADE),
    "disabled": (((226, 221, 230), MIST), (236, 232, 240)),
}


def _disc(cr, cx, cy, r, top, bottom, outline, shadow):
    if shadow:
        cr.arc(cx + 2, cy + 3, r, 0, 2 * math.pi)
        cr.set_source_rgba(*rgb(INK, SHADOW_ALPHA))
        cr.fill()
    cr.arc(cx, cy, r, 0, 2 * math.pi)
    g = cairo.LinearGradient(0, cy - r, 0, cy + r)
    g.add_color_stop_rgba(0, *rgb(top))
    g.add_color_stop_rgba(1, *rgb(bottom))
    cr.set_source(g)
    cr.fill_preserve()
    cr.set_source_rgba(*rgb(outline))
    cr.set_line_width(OUTLINE)
    cr.stroke()


def _basket(cr, cx, cy, s, disabled):
    """A wicker flower basket with three blooms: what the shop sells makes the garden grow."""
    ink = MIST_DARK if disabled else INK
    wicker_top, wicker_bottom = ((214, 208, 220), (190, 182, 198)) if disabled else (SUN, SUN_DARK)
    blooms = [(MIST, CREAM)] * 3 if disabled else [(PETAL, SUN), (SKY, SUN), (WHITE, SUN)]
    # the handle behind the flowers
    cr.new_path()
    cr.arc(cx, cy + s * 0.05, s * 0.42, math.pi * 1.08, math.pi * 1.92)
    cr.set_source_rgba(*rgb(ink))
    cr.set_line_width(s * 0.14)
    cr.stroke()
    cr.arc(cx, cy + s * 0.05, s * 0.42, math.pi * 1.08, math.pi * 1.92)
    cr.set_source_rgba(*rgb(wicker_top))
    cr.set_line_width(s * 0.07)
    cr.stroke()
    # leaves and blooms standing out of the basket
    for dx, dy, turn in ((-0.26, -0.02, 0.3), (0.26, -0.02, -0.3)):
        cr.save()
        cr.translate(cx + dx * s, cy + dy * s)
        cr.rotate(turn + (math.pi / 2 if dx < 0 else -math.pi / 2) * 0.4)
        cr.scale(s * 0.2, s * 0.09)
        cr.arc(0, 0, 1, 0, 2 * math.pi)
        cr.restore()
        cr.set_source_rgba(*rgb(MIST if disabled else LEAF))
        cr.fill_preserve()
        cr.set_source_rgba(*rgb(ink))
        cr.set_line_width(1.2)
        cr.stroke()
    for (dx, dy, r), (petal, centre) in zip(((-0.2, -0.12, 0.17), (0.2, -0.12, 0.17), (0.0, -0.24, 0.19)), blooms):
        petal_flower(cr, cx + dx * s, cy + dy * s, r * s, 5, petal, centre, outline=ink, line=1.2)
    # the basket: a cup wider at the top, woven in two rows
    top, bottom, half_top, half_bottom = cy + s * 0.02, cy + s * 0.4, s * 0.4, s * 0.3
    cr.new_path()
    cr.move_to(cx - half_top, top)
    cr.line_to(cx + half_top, top)
    cr.line_to(cx + half_bottom, bottom)
    cr.line_to(cx - half_bottom, bottom)
    cr.close_path()
    g = cairo.LinearGradient(0, top, 0, bottom)
    g.add_color_stop_rgba(0, *rgb(wicker_top))
    g.add_color_stop_rgba(1, *rgb(wicker_bottom))
    cr.set_source(g)
    cr.fill_preserve()
    cr.set_source_rgba(*rgb(ink))
    cr.set_line_width(1.6)
    cr.stroke()
    cr.set_line_width(1.0)
    for k in (1, 2):
        y = top + (bottom - top) * k / 3.0
        w = half_top + (half_bottom - half_top) * k / 3.0
        cr.move_to(cx - w, y)
        cr.line_to(cx + w, y)
    for k in (-2, -1, 0, 1, 2):
        cr.move_to(cx + k * half_top / 2.6, top)
        cr.line_to(cx + k * half_bottom / 2.6, bottom)
    cr.set_source_rgba(*rgb(ink, 0.55))
    cr.stroke()
    # the rim
    rounded_rect(cr, cx - half_top - s * 0.04, top - s * 0.05, 2 * half_top + s * 0.08, s * 0.1, s * 0.04)
    cr.set_source_rgba(*rgb(wicker_top))
    cr.fill_preserve()
    cr.set_source_rgba(*rgb(ink))
    cr.set_line_width(1.4)
    cr.stroke()


def shop_button(size, state):
    """The shop: a wicker basket of flowers on a petal badge in a cream ring. Lighter under the
    pointer; pressed, darker, 2 px lower and without its shadow; disabled in mist."""
    s, cr = surface(size, size)
    (top, bottom), ring = _LOOKS[state]
    pressed = state == "selected"
    outline = MIST_DARK if state == "disabled" else INK
    c = size / 2.0 - 1.5
    cy = c + (2 if pressed else 0)
    r = c - 2
    _disc(cr, c, cy, r, ring, CREAM_SHADE if state != "active" else CREAM, outline, not pressed)
    _disc(cr, c, cy, r - size * 0.09, top, bottom, outline, False)
    # gloss on the upper half
    cr.save()
    cr.translate(c, cy - r * 0.42)
    cr.scale(r * 0.62, r * 0.3)
    cr.arc(0, 0, 1, 0, 2 * math.pi)
    cr.restore()
    cr.set_source_rgba(1, 1, 1, 0.3)
    cr.fill()
    _basket(cr, c, cy + size * 0.02, size * 0.62, state == "disabled")
    return s


def dagger(state):
    """The balloon's small button: a petal badge with a cream arrow on to the next step."""
    s, cr = surface(DAGGER, DAGGER)
    (top, bottom), _ = _LOOKS[state]
    pressed = state == "selected"
    outline = MIST_DARK if state == "disabled" else INK
    c = DAGGER / 2.0 - 0.5
    cy = c + (1 if pressed else 0)
    if not pressed:
        cr.arc(c + 1, cy + 1, c - 1.2, 0, 2 * math.pi)
        cr.set_source_rgba(*rgb(INK, SHADOW_ALPHA))
        cr.fill()
    cr.arc(c, cy, c - 1.2, 0, 2 * math.pi)
    g = cairo.LinearGradient(0, 0, 0, DAGGER)
    g.add_color_stop_rgba(0, *rgb(top))
    g.add_color_stop_rgba(1, *rgb(bottom))
    cr.set_source(g)
    cr.fill_preserve()
    cr.set_source_rgba(*rgb(outline))
    cr.set_line_width(1.5)
    cr.stroke()
    cr.move_to(c - 2, cy - 4)
    cr.line_to(c + 2.5, cy)
    cr.line_to(c - 2, cy + 4)
    cr.set_line_cap(cairo.LINE_CAP_ROUND)
    cr.set_line_join(cairo.LINE_JOIN_ROUND)
    cr.set_source_rgba(*rgb(outline))
    cr.set_line_width(3.6)
    cr.stroke_preserve()
    cr.set_source_rgba(*rgb(MIST if state == "disabled" else CREAM))
    cr.set_line_width(1.8)
    cr.stroke()
    return s


# The survival hint cuts one mask twice, at two points; the mask carries an oval for the clock
# (found from the first point) and one for the shop button (from the second).
SURVIVAL_SHOP_HOLE = (640, 360)


def soft_hole(origin, place):
    """The mask of one control: an oval that keeps to the mask's left and top edges, so it ends
    softly there instead of at a hard edge (also where the mask is cut for another control)."""
    (ox, oy), ((x, y), _) = origin, place
    return hud.fader_hole(origin, place, (min(14, x - ox), min(14, y - oy)))


def two_holes(first, second):
    """One mask holding the oval of each (origin, place) pair, each relative to its own origin."""
    ovals = [soft_hole(*pair) for pair in (first, second)]
    s, cr = surface(max(o.get_width() for o in ovals), max(o.get_height() for o in ovals))
    for oval in ovals:
        cr.set_source_surface(oval, 0, 0)
        cr.paint()
    return s


def generate(data_dir):
    """Writes the hints' art; returns the (id, path) entries of its images."""
    entries = []

    def save(surf, name, *ids):
        save_surface(surf, os.path.join(data_dir, "tutorial", name))
        entries.extend((i, "tutorial/" + name) for i in ids)

    for state in STATES:
        save(shop_button(MAP_SHOP[1][0], state), "shop_%s.png" % state, "root/global_map/shop/" + state)
        save(shop_button(SURVIVAL_SHOP[1][0], state), "survival_shop_%s.png" % state,
             "root/survival_shop_button/" + state)
        save(dagger(state), "dagger_%s.png" % state, "root/dagger/" + state)
    save(soft_hole(DEAD_HOLE, hud.DEAD_LIMIT), "dead_ctrl_fader.png", "root/tutorial/dead_ctrl_fader")
    save(two_holes((TIME_HOLE, hud.TIME), (SURVIVAL_SHOP_HOLE, SURVIVAL_SHOP)), "time_survival_fader.png",
         "root/tutorial/time_survival_fader")
    save(soft_hole(MAP_SHOP_HOLE, MAP_SHOP), "shop_button_fader.png", "root/tutorial/shop_button_fader")
    return entries


def _place(E, name, place):
    (x, y), (w, h) = place
    return E(name, {"position": "%d; %d" % (x, y), "dimensions": "%d; %d" % (w, h)})


def properties(E):
    """The shop buttons' places for the language properties (the buttons read them there)."""
    return [E("global_map", None, _place(E, "shop", MAP_SHOP)), _place(E, "survival_shop_button", SURVIVAL_SHOP)]
