"""The game screen's HUD: the points and gold plaques, the lives plaque with its beating heart (an
image animation with its frame table), the dead-limit spider, the clock, the removal progress
tube, the game menu button's plate and the level-complete text; their layout in the skins and in
the language properties (the HUD controls take their places and sizes from there), and their
texts.

The HUD runs along the top of the screen, left of the buyers' roll; the menu button and the
progress tube stand under the roll."""
import math
import os

import cairo

import buyers
import canvas
from canvas import panel, petal_flower, rounded_rect, save_surface, surface
from cells import _ellipse, _fill_outline
from style import (CREAM, INK, LEAF_DARK, LEAF_LIGHT, OUTLINE, PETAL, PETAL_DARK, PETAL_LIGHT, SUN, WHITE, rgb,
                   skin_color)

PLAQUE_TOP = (96, 68, 132)
PLAQUE_BOTTOM = (62, 42, 92)
POINTS_BACK = (150, 44)
GOLD_BACK = (112, 44)
LIFE_BACK = (96, 44)
HEART = (32, 30)
HEART_FRAMES = 8
SPIDER = (60, 56)
TUBE = (40, 110)
MENU_BACK = (124, 48)

# Places on the 800 x 600 game screen: (position, size) of each control. None lies over the
# largest board (9 x 11 at (145, 50), 475 x 495).
GAME_STAT = ((40, 4), (POINTS_BACK[0] + 8 + GOLD_BACK[0], 44))
LIVES = ((318, 4), LIFE_BACK)
# The spider and the survival clock stand side by side under the points plaque, left of the board
# and above the column the gather levels' tubes take, where their hints open the veil
# (tutorial_art.py cuts the masks around these places).
DEAD_LIMIT = ((80, 72), SPIDER)
TIME = ((2, 54), (76, 44))
PROGRESS = ((746, 462), TUBE)
MENU = ((618, 542), MENU_BACK)
PUZZLE_SAMPLE = ((620, 96), (170, 150))
# The gather levels' tubes, one a kind in the order the kinds are added, three to a row in the free
# column left of the board; as many as the flower kinds, so every gather level's tubes fit. The
# first lesson's balloon points at (40, 150), into the first tube.
GATHER_KINDS = 8
GATHER_COLUMNS = 3
GATHER_SLOTS = [((i % GATHER_COLUMNS) * (TUBE[0] + 4), (i // GATHER_COLUMNS) * (TUBE[1] + 6))
                for i in range(GATHER_KINDS)]
GATHER = ((4, 130), (GATHER_COLUMNS * (TUBE[0] + 4) - 4,
                     max(y for _, y in GATHER_SLOTS) + TUBE[1]))


def _plaque(w, h):
    """A dusk plaque for light numbers, with the house shadow and outline."""
    s, cr = surface(w, h)
    panel(cr, 1, 1, w - 5, h - 6, 12, PLAQUE_TOP, PLAQUE_BOTTOM)
    return s, cr


def points_back():
    s, cr = _plaque(*POINTS_BACK)
    # a star of petals: points are what the flowers earn
    petal_flower(cr, 22, 19, 15, 5, SUN, PETAL, line=1.5)
    return s


def gold_back():
    s, cr = _plaque(*GOLD_BACK)
    cr.set_source_surface(buyers.coin(26), 7, 6)
    cr.paint()
    return s


def heart_shape(cr, cx, cy, size):
    cr.move_to(cx, cy + size * 0.42)
    cr.curve_to(cx - size * 0.7, cy - size * 0.05, cx - size * 0.45, cy - size * 0.62, cx, cy - size * 0.25)
    cr.curve_to(cx + size * 0.45, cy - size * 0.62, cx + size * 0.7, cy - size * 0.05, cx, cy + size * 0.42)
    cr.close_path()


def life_back():
    s, cr = _plaque(*LIFE_BACK)
    return s


def heart_frames():
    """The beating heart: it swells quickly and eases back, a strip of frames side by side."""
    w, h = HEART
    frames = []
    for n in range(HEART_FRAMES):
        t = n / float(HEART_FRAMES)
        beat = math.exp(-((t - 0.15) ** 2) / 0.006) * 0.18 + math.exp(-((t - 0.4) ** 2) / 0.006) * 0.1
        s, cr = surface(w, h)
        heart_shape(cr, w / 2.0, h / 2.0 + 1, 26 * (0.88 + beat))
        _fill_outline(cr, (232, 72, 96), 1.8, light=(255, 160, 170))
        # a gloss on the left lobe
        _ellipse(cr, w / 2.0 - 6, h / 2.0 - 4, 3.5, 2.2, -0.6)
        cr.set_source_rgba(*rgb(WHITE, 0.7))
        cr.fill()
        frames.append(canvas.to_image(s))
    from PIL import Image
    strip = Image.new("RGBA", (w * HEART_FRAMES, h), (0, 0, 0, 0))
    table = []
    for i, img in enumerate(frames):
        strip.paste(img, (i * w, 0))
        table.append((i * w, 0, (i + 1) * w, h, 0, 0))
    return strip, table


def spider():
    """The dead-limit keeper: a round spider hanging by its thread from a scrap of web, its belly a
    cream disc for the number of flowers that may still die."""
    w, h = SPIDER
    s, cr = surface(w, h)
    cx, cy = w / 2.0, 36
    # It stands clear of the plaque above, so its thread hangs from a scrap of its own web spun
    # across the top: spokes fanning from the knot to the top edge, two threads across them.
    knot = 9
    cr.set_source_rgba(*rgb(CREAM))
    cr.set_line_width(1.2)
    for dx in (-28, -14, 0, 14, 28):
        cr.move_to(cx, knot)
        cr.line_to(cx + dx, 0)
        cr.stroke()
    for r in (3.5, 7.0):
        cr.move_to(cx - 28 * r / knot, knot - r)
        for dx in (-14, 0, 14, 28):
            cr.line_to(cx + dx * r / knot, knot - r)
        cr.stroke()
    cr.move_to(cx, knot)
    cr.line_to(cx, cy - 16)
    cr.set_source_rgba(*rgb(CREAM))
    cr.set_line_width(1.5)
    cr.stroke()
    cr.set_line_cap(cairo.LINE_CAP_ROUND)
    for side in (-1, 1):
        for k, (a, b) in enumerate(((-0.5, -0.9), (-0.1, -0.2), (0.25, 0.4), (0.6, 1.0))):
            x1, y1 = cx + side * 18, cy + a * 18
            x2, y2 = cx + side * 27, cy + b * 20
            cr.move_to(cx + side * 10, cy + a * 6)
            cr.curve_to(x1, y1 - 6, x1, y1 - 6, x2, y2)
            cr.set_source_rgba(*rgb(INK))
            cr.set_line_width(3.2)
            cr.stroke()
    cr.arc(cx, cy, 17, 0, 2 * math.pi)
    _fill_outline(cr, (70, 52, 84), 2, light=(120, 96, 140))
    cr.arc(cx, cy - 20, 7, 0, 2 * math.pi)
    _fill_outline(cr, (70, 52, 84), 2, light=(120, 96, 140))
    for side in (-1, 1):
        cr.arc(cx + side * 3, cy - 21, 2, 0, 2 * math.pi)
        cr.set_source_rgba(*rgb(WHITE))
        cr.fill()
    cr.arc(cx, cy + 1, 11, 0, 2 * math.pi)
    cr.set_source_rgba(*rgb(CREAM, 0.25))
    cr.fill()
    return s


def tube(part):
    """The removal progress: a glass tube (back), its leaf-green filling (fill, drawn from the
    bottom up to the share cleared) and the glass's rim and gloss over both (fore)."""
    w, h = TUBE
    s, cr = surface(w, h)
    if part == "back":
        rounded_rect(cr, 3, 3, w - 8, h - 8, 14)
        cr.set_source(canvas.vertical_gradient(0, h, (70, 50, 96), (50, 34, 72)))
        cr.fill()
    elif part == "fill":
        rounded_rect(cr, 5, 5, w - 12, h - 12, 12)
        cr.set_source(canvas.vertical_gradient(0, h, LEAF_LIGHT, LEAF_DARK))
        cr.fill()
    else:
        rounded_rect(cr, 3, 3, w - 8, h - 8, 14)
        cr.set_source_rgba(*rgb(INK))
        cr.set_line_width(OUTLINE + 0.5)
        cr.stroke()
        rounded_rect(cr, 8, 9, 6, h - 30, 3)
        cr.set_source_rgba(*rgb(WHITE, 0.45))
        cr.fill()
    return s


# The menu plate's looks: the plate is the button, lighter under the pointer, as the game's other
# buttons are (nearly white: the label turns petal pink there), and pressed down while held
# (darker, 2 pixels lower without its shadow; the game draws the label 2 pixels lower with it).
MENU_LOOKS = {"normal": (PETAL_LIGHT, PETAL_DARK), "active": (WHITE, (255, 205, 225)), "selected": (PETAL, PETAL_DARK)}


def menu_back(state="normal"):
    w, h = MENU_BACK
    s, cr = surface(w, h)
    top, bottom = MENU_LOOKS[state]
    pressed = state == "selected"
    panel(cr, 2, 2 + 2 * pressed, w - 7, h - 8, 14, top, bottom, shadow=not pressed)
    return s


# The tutorial's fader holes around the goal tubes: the game cuts each mask out of the dark fader
# with its top left corner at a fixed point of the screen (the first lesson's gather tubes at
# (0, 110), the removal levels' progress tube at (0, 132)); an opaque pixel is a clear one. The
# first lesson gathers five kinds: its hole covers their two rows.
FIRST_LESSON_TUBES = (GATHER[0], (GATHER[1][0], GATHER_SLOTS[3][1] + TUBE[1]))
TUBE_HOLES = [("gather_ctrl_fader", (0, 110), FIRST_LESSON_TUBES),
              ("remove_spec_cell_ctrl_fader", (0, 132), PROGRESS)]


def fader_hole(origin, place, margin=14):
    """A mask from origin to the far corner of the place: a soft-edged oval over the place, the
    margin (one for both ways, or across and down) beyond its sides."""
    (x, y), (w, h) = place
    ox, oy = origin
    mx, my = margin if isinstance(margin, tuple) else (margin, margin)
    right, bottom = x + w + mx - ox, y + h + my - oy
    s, cr = surface(right, bottom)
    cx, cy = x - ox + w / 2.0, y - oy + h / 2.0
    rx, ry = w / 2.0 + mx, h / 2.0 + my
    cr.save()
    cr.translate(cx, cy)
    cr.scale(rx, ry)
    g = cairo.RadialGradient(0, 0, 0.75, 0, 0, 1.0)
    g.add_color_stop_rgba(0, 1, 1, 1, 1)
    g.add_color_stop_rgba(1, 1, 1, 1, 0)
    cr.arc(0, 0, 1.0, 0, 2 * math.pi)
    cr.set_source(g)
    cr.fill()
    cr.restore()
    return s


def generate(data_dir, make_anim_table):
    """Writes the HUD's art; returns the (id, path) entries of its images."""
    import subprocess

    entries = []

    def save(surf, name, *ids):
        save_surface(surf, os.path.join(data_dir, "hud", name))
        entries.extend((i, "hud/" + name) for i in ids)

    save(points_back(), "points_back.png", "root/game_stat/points_back")
    save(gold_back(), "gold_back.png", "root/game_stat/gold_back")
    save(life_back(), "life_back.png", "root/lives_control/life_back")
    strip, table = heart_frames()
    canvas.save_png(strip, os.path.join(data_dir, "hud", "heart.png"))
    subprocess.run([make_anim_table, os.path.join(data_dir, "hud", "heart_anim.dat"), str(HEART[0]),
                    str(HEART[1])] + ["%d,%d,%d,%d,%d,%d" % f for f in table], check=True)
    entries.append(("root/lives_control/heart", "hud/heart.png"))
    save(spider(), "spider.png", "root/dead_limit_control/spider")
    for part in ("back", "fill", "fore"):
        save(tube(part), "tube_%s.png" % part, "root/gathered_petalines_control/%s" % part)
    # The game screen's and the map's menu buttons stand on the same plate.
    for state in MENU_LOOKS:
        suffix = "" if state == "normal" else "/" + state
        save(menu_back(state), "menu_back%s.png" % ("" if state == "normal" else "_" + state),
             *("root/%s/menu_button/menu_back%s" % (screen, suffix) for screen in ("game", "global_map")))
    for name, origin, place in TUBE_HOLES:
        save(fader_hole(origin, place), "%s.png" % name, "root/tutorial/" + name)
    return entries


FONT_IDS = [
    ("root/lives_control/font", "number_20"),
    ("root/dead_limit_control/font", "number_20"),
    ("root/time/font", "number_20"),
]


def menu_button_label(E):
    """The menu button's text, centred on the plate's middle above its shadow."""
    return E("menu", {"position": _pos((MENU_BACK[0] // 2 - 2, 9))})


def _pos(p):
    return "%d,%d" % tuple(p)


def skin(E, lang):
    """The HUD's pieces inside their controls, in the skin of a language."""
    c = skin_color
    gx = POINTS_BACK[0] + 8
    return [
        E("game_stat", None,
          E("points_back", {"position": "0,0"}), E("gold_back", {"position": _pos((gx, 0))}),
          E("points_text", {"position": _pos((24 + POINTS_BACK[0] // 2, 8)), "color": c(CREAM)}),
          E("gold_text", {"position": _pos((gx + 18 + GOLD_BACK[0] // 2, 8)), "color": c(SUN)})),
        E("lives_control", None,
          E("heart", {"position": "8,6"}),
          E("lives_text", {"position": _pos((44 + (LIFE_BACK[0] - 44) // 2, 8)), "color": c(CREAM)})),
        E("dead_limit_control", None, E("numbers", {"position": "30,27", "color": c(CREAM)})),
        E("time", {"offset": _pos((TIME[1][0] // 2, 8)), "color": c(CREAM)}),
        E("remove_spec_cell_progress", None, E("flower_image", {"dimensions": "28,24"})),
        E("gathered_petalines_control", None, E("flower_image", {"dimensions": "28,24"}),
          *(E("p%d" % i, {"position": _pos(p)}) for i, p in enumerate(GATHER_SLOTS))),
        E("game", None, E("menu_button", None, menu_button_label(E))),
        E("level_complete_text", {"position": "400,280"}),
    ]


def _place(E, name, place, *children):
    (x, y), (w, h) = place
    return E(name, {"position": "%d; %d" % (x, y), "dimensions": "%d; %d" % (w, h)}, *children)


def _area(E, name, x, y, w, h):
    return E(name, {"position": "%d; %d" % (x, y), "dimensions": "%d; %d" % (w, h)})


def properties(E, lang):
    """The HUD controls' places and sizes (and their pieces' places the controls read after they
    were built), for the language properties."""
    gx = POINTS_BACK[0] + 8
    return [
        _place(E, "game_stat", GAME_STAT, _area(E, "points_tooltip_area", 0, 0, *POINTS_BACK),
               _area(E, "gold_tooltip_area", gx, 0, *GOLD_BACK)),
        _place(E, "lives_control", LIVES, _area(E, "tooltip_area", 0, 0, *LIFE_BACK)),
        _place(E, "dead_limit_control", DEAD_LIMIT, _area(E, "tooltip_area", 0, 0, *SPIDER)),
        _place(E, "time", TIME),
        _place(E, "remove_spec_cell_progress", PROGRESS),
        _place(E, "gathered_petalines_control", GATHER),
        _place(E, "puzzle_sample_control", PUZZLE_SAMPLE),
        E("game", None, _place(E, "menu_button", MENU, E("menu", {"position": "%d; %d" % (MENU_BACK[0] // 2 - 2, 9)}))),
    ]


def common_properties(E):
    """The heart beats once a second, over and over."""
    return [E("lives_control", None, E("heart", {"play_time": "1", "loop": "true"}))]


TEXTS = {
    "en": {
        "tooltips": {"dead_limit_hint": "Flowers that may still wither: %left% of %total%",
                     "points_hint": "Points: %points%", "gold_hint": "Gold: %gold%", "lives_hint": "Lives: %lives%",
                     "game_menu_button": "Pause the game and open the menu",
                     "bonus_desc_cut": "Scissors: cut out three flowers of your choice",
                     "bonus_desc_heal_all": "Watering can: every flower on the board is healthy again",
                     "bonus_desc_heal_all_ill": "Medicine: the ill flowers get well"},
        "menu": "Menu",
        "level_complete": ("Well", "done!"),
    },
    "ru": {
        "tooltips": {"dead_limit_hint": "\u0415\u0449\u0451 \u043c\u043e\u0433\u0443\u0442 \u0437\u0430\u0432"
                                        "\u044f\u043d\u0443\u0442\u044c: %left% \u0438\u0437 %total%",
                     "points_hint": "\u041e\u0447\u043a\u0438: %points%",
                     "gold_hint": "\u0417\u043e\u043b\u043e\u0442\u043e: %gold%",
                     "lives_hint": "\u0416\u0438\u0437\u043d\u0438: %lives%",
                     "game_menu_button": "\u041f\u0430\u0443\u0437\u0430 \u0438 \u043c\u0435\u043d\u044e "
                                         "\u0438\u0433\u0440\u044b",
                     "bonus_desc_cut": "\u041d\u043e\u0436\u043d\u0438\u0446\u044b: \u0441\u0440\u0435\u0436"
                                       "\u044c\u0442\u0435 \u0442\u0440\u0438 \u043b\u044e\u0431\u044b\u0445 "
                                       "\u0446\u0432\u0435\u0442\u043a\u0430",
                     "bonus_desc_heal_all": "\u041b\u0435\u0439\u043a\u0430: \u0432\u0441\u0435 \u0446\u0432"
                                            "\u0435\u0442\u044b \u043d\u0430 \u043f\u043e\u043b\u0435 "
                                            "\u0441\u043d\u043e\u0432\u0430 \u0437\u0434\u043e\u0440\u043e"
                                            "\u0432\u044b",
                     "bonus_desc_heal_all_ill": "\u041b\u0435\u043a\u0430\u0440\u0441\u0442\u0432\u043e: "
                                                "\u0431\u043e\u043b\u044c\u043d\u044b\u0435 \u0446\u0432"
                                                "\u0435\u0442\u044b \u043f\u043e\u043f\u0440\u0430\u0432"
                                                "\u043b\u044f\u044e\u0442\u0441\u044f"},
        "menu": "\u041c\u0435\u043d\u044e",
        "level_complete": ("\u041e\u0442\u043b\u0438\u0447\u043d\u043e", "\u0441\u0434\u0435\u043b\u0430\u043d"
                                                                          "\u043e!"),
    },
}


def texts(E, lang):
    t = TEXTS[lang]
    return [E("level_complete", {"text_1": t["level_complete"][0], "text_2": t["level_complete"][1]})]
