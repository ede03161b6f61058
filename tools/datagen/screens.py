"""The menu screens: the main menu's backdrop, title and publisher button, the dialog panels of the
message, exit, new-or-continue, user selection, new user, options, high-score and start location screens, the
grandmother's portrait and the page arrows; their layout in the skins (per language, since buttons
that the screens do not centre themselves are placed by their labels' widths), their texts, the
fonts they read and the language properties that place the page arrows.

Every dialog is a dusk panel with a cream rim: the screens draw their labels and headers white."""
import math
import os
import random

import cairo
from PIL import Image, ImageDraw, ImageFont

import board
import hud
import play_dialogs
import canvas
from buyers import SKIN_TONES, _body, _face
from canvas import panel, petal_flower, rounded_rect, save_surface, surface
from cells import _ellipse, _fill_outline
from style import (COMFORTAA_BOLD, CREAM, CREAM_SHADE, DUSK_TOP, INK, LEAF, MIST, MIST_DARK, OUTLINE, PETAL, PETAL_DARK,
                   PETAL_LIGHT, RADIUS_LARGE, SUN, SUN_DARK, WHITE, rgb, skin_color)

SCREEN = (800, 600)
PANEL_TOP = (88, 62, 122)
PANEL_BOTTOM = (50, 32, 78)

# Dialog sizes; the screen base centres each dialog and takes its size from its background. A
# message holds a saved file's name in full (three lines for a long home folder) with its advice.
DIALOGS = {
    "message_screen": (560, 330),
    "menu_exit": (540, 250),
    "new_or_continue_game": (540, 250),
    "select_user": (460, 420),
    "new_user": (460, 250),
    "options": (480, 460),
    "highscores": (720, 480),
    "start_location": (640, 460),
}
# Dialogs without a header line of their own.
HEADERLESS = ("message_screen", "menu_exit", "new_or_continue_game", "start_location") + play_dialogs.HEADERLESS
# Dialogs drawn on the panel of another of the same size.
SAME_PANEL = {"new_or_continue_game": "menu_exit", **play_dialogs.SAME_PANEL}
# The dialogs of play join the menus'.
DIALOGS.update(play_dialogs.DIALOGS)
PORTRAIT = (180, 220)
# The portrait as the hint balloons show it beside their text: small enough that the first lesson's
# balloons stay on the screen (the one on the gather tubes stands above y = 150).
BALLOON_PORTRAIT = (64, 78)
ARROW = 40          # the page arrows, inside their round backs
ARROW_BACK = 52
TITLE_SIZE = (560, 150)
PUBLISHER_SIZE = (142, 52)
IN_GAME_ICON = 22
SCORE_ROWS = 10


def _path(data_dir, *parts):
    return os.path.join(data_dir, "screens", *parts)


# ----------------------------------------------------------------------------------------------
# Art


def dialog_background(w, h, header=True):
    """A dusk panel with the house shadow, a cream rim inside the ink outline and a flower in each
    upper corner; the header band, where a dialog has a header, is a shade lighter."""
    s, cr = surface(w, h)
    panel(cr, 2, 2, w - 7, h - 8, RADIUS_LARGE, PANEL_TOP, PANEL_BOTTOM, gloss=False)
    if header:
        _header_band(cr, w, h)
    rounded_rect(cr, 9, 9, w - 21, h - 22, RADIUS_LARGE - 6)
    cr.set_source_rgba(*rgb(CREAM, 0.85))
    cr.set_line_width(2)
    cr.stroke()
    for x, turn in ((22, 0.3), (w - 27, 0.9)):
        petal_flower(cr, x, 22, 17, 5, PETAL, SUN, line=1.5, turn=turn)
    return s


def _header_band(cr, w, h):
    cr.save()
    rounded_rect(cr, 3, 3, w - 9, h - 10, RADIUS_LARGE - 1)
    cr.clip()
    cr.rectangle(0, 0, w, 64)
    cr.set_source(canvas.vertical_gradient(0, 64, (120, 88, 156), PANEL_TOP))
    cr.fill()
    cr.restore()
    # a thin petal line under the band
    cr.move_to(40, 64)
    cr.line_to(w - 45, 64)
    cr.set_source_rgba(*rgb(PETAL_LIGHT, 0.5))
    cr.set_line_width(1.5)
    cr.stroke()


# The main menu's backdrop, also drawn layer by layer for its animated scene (scene_art.py): the
# trees, given by their foot and size, sway there over the sky, under the front layer.
GARDEN_TREES = ((60, 80), (740, 95), (700, 60))
GARDEN_TREE_FOOT = 0.8  # of the height
GARDEN_MOON = (110, 110, 38)  # centre and radius
# The plaque behind the menu's buttons (x, y, width, height).
GARDEN_PLAQUE = (262, 196, 276, 262)


def garden_sky(cr, w, h, seed):
    """The dusk sky with its stars and the moon over two rows of hills."""
    cr.rectangle(0, 0, w, h)
    cr.set_source(canvas.vertical_gradient(0, h * 0.75, DUSK_TOP, (120, 78, 130)))
    cr.fill()
    rnd = random.Random(seed)
    for _ in range(90):
        cr.arc(rnd.uniform(0, w), rnd.uniform(0, h * 0.5), rnd.uniform(0.6, 1.7), 0, 2 * math.pi)
        cr.set_source_rgba(*rgb(WHITE, rnd.uniform(0.3, 0.9)))
        cr.fill()
    mx, my, mr = GARDEN_MOON
    g = cairo.RadialGradient(mx, my, 30, mx, my, 130)
    g.add_color_stop_rgba(0, *rgb((255, 240, 200), 0.35))
    g.add_color_stop_rgba(1, *rgb((255, 240, 200), 0.0))
    cr.set_source(g)
    cr.paint()
    cr.arc(mx, my, mr, 0, 2 * math.pi)
    cr.set_source_rgba(*rgb((255, 240, 200)))
    cr.fill()
    board._hills(cr, w, h, h * 0.62, 45, (86, 62, 110), seed)
    board._hills(cr, w, h, h * 0.78, 35, (58, 80, 70), seed + 1)


def garden_tree(cr, x, foot, size):
    board._tree(cr, x, foot, size, (44, 92, 68))


def garden_front(cr, w, h, seed):
    """The flowers in front, the band under the publisher line and the plaque of the buttons."""
    board._little_flowers(cr, w, h * 0.8, h * 0.99, seed + 2, 90)
    # a quiet band under the publisher line, so that it reads over the flowers
    rounded_rect(cr, 8, 566, 230, 28, 14)
    cr.set_source_rgba(*rgb(INK, 0.55))
    cr.fill()
    px, py, pw, ph = GARDEN_PLAQUE
    rounded_rect(cr, px, py, pw, ph, RADIUS_LARGE)
    cr.set_source_rgba(*rgb(INK, 0.55))
    cr.fill_preserve()
    cr.set_source_rgba(*rgb(CREAM, 0.6))
    cr.set_line_width(2)
    cr.stroke()
    for x, y in ((px, py), (px + pw, py), (px, py + ph), (px + pw, py + ph)):
        petal_flower(cr, x, y, 14, 5, PETAL, SUN, line=1.5)


def _night_garden(w, h, seed):
    """The main menu's backdrop: a dusk garden under the moon."""
    s, cr = surface(w, h)
    garden_sky(cr, w, h, seed)
    for x, size in GARDEN_TREES:
        garden_tree(cr, x, h * GARDEN_TREE_FOOT, size)
    garden_front(cr, w, h, seed)
    return canvas.dither_565(canvas.to_image(s))


def _gradient_text(size, text, px, top, bottom, stroke):
    """Text in a vertical gradient with an ink outline and the house shadow, centred in size."""
    font = ImageFont.truetype(COMFORTAA_BOLD, px, layout_engine=ImageFont.Layout.BASIC)
    w, h = size
    left, upper, right, lower = font.getbbox(text, stroke_width=stroke)
    x = (w - (right - left)) // 2 - left
    y = (h - (lower - upper)) // 2 - upper
    out = Image.new("RGBA", size, (0, 0, 0, 0))
    shadow = Image.new("L", size, 0)
    ImageDraw.Draw(shadow).text((x + 3, y + 4), text, font=font, fill=int(255 * 0.45), stroke_width=stroke,
                                stroke_fill=int(255 * 0.45))
    out.paste(Image.new("RGBA", size, INK + (255,)), (0, 0), shadow)
    outline = Image.new("L", size, 0)
    ImageDraw.Draw(outline).text((x, y), text, font=font, fill=255, stroke_width=stroke, stroke_fill=255)
    out.paste(Image.new("RGBA", size, INK + (255,)), (0, 0), outline)
    fill = Image.new("L", size, 0)
    ImageDraw.Draw(fill).text((x, y), text, font=font, fill=255)
    grad = Image.new("RGBA", size)
    for row in range(h):
        t = min(1.0, max(0.0, (row - y - upper) / max(1, lower - upper)))
        c = tuple(int(round(top[i] + (bottom[i] - top[i]) * t)) for i in range(3))
        grad.paste(c + (255,), (0, row, w, row + 1))
    out.paste(grad, (0, 0), fill)
    return out


def title():
    """The game's name in petal pink over a sun-gold flower, lit from the top."""
    w, h = TITLE_SIZE
    s, cr = surface(w, h)
    for i, (x, y, r) in enumerate(((38, 44, 30), (w - 40, 104, 26))):
        petal_flower(cr, x, y, r, 6, PETAL_LIGHT if i else SUN, SUN_DARK if i else PETAL, turn=0.25 * i)
    base = canvas.to_image(s)
    text = _gradient_text((w, h), "Petalines", 84, PETAL_LIGHT, PETAL_DARK, 5)
    return Image.alpha_composite(base, text)


def publisher_button(state):
    """The maker's badge: a small flower and its name on a cream plate."""
    w, h = PUBLISHER_SIZE
    s, cr = surface(w, h)
    face = {"normal": (CREAM, CREAM_SHADE), "active": (WHITE, PETAL_LIGHT), "selected": (CREAM_SHADE, CREAM_SHADE)}
    dy = 2 if state == "selected" else 0
    panel(cr, 2, 2 + dy, w - 7, h - 10, 12, *face[state], shadow=state != "selected")
    petal_flower(cr, 22, h / 2.0 - 2 + dy, 13, 5, PETAL, SUN, line=1.4)
    img = canvas.to_image(s)
    font = ImageFont.truetype(COMFORTAA_BOLD, 16, layout_engine=ImageFont.Layout.BASIC)
    ImageDraw.Draw(img).text((40, h / 2.0 - 11 + dy), "Veltomark", font=font, fill=INK + (255,))
    return img


def balloon_portrait():
    """The portrait scaled down to the balloons' size."""
    big = portrait()
    w, h = BALLOON_PORTRAIT
    s, cr = surface(w, h)
    cr.scale(w / PORTRAIT[0], h / PORTRAIT[1])
    cr.set_source_surface(big, 0, 0)
    cr.get_source().set_filter(cairo.FILTER_BEST)
    cr.paint()
    return s


def portrait():
    """The grandmother, in an oval gold frame: grey hair in a bun, round glasses, a lilac shawl."""
    w, h = PORTRAIT
    s, cr = surface(w, h)
    cx, cy = w / 2.0, h / 2.0
    _ellipse(cr, cx + 2, cy + 3, w / 2.0 - 6, h / 2.0 - 6, 0)
    cr.set_source_rgba(*rgb(INK, 0.35))
    cr.fill()
    _ellipse(cr, cx, cy, w / 2.0 - 6, h / 2.0 - 6, 0)
    cr.set_source(canvas.vertical_gradient(0, h, SUN, SUN_DARK))
    cr.fill_preserve()
    cr.set_source_rgba(*rgb(INK))
    cr.set_line_width(OUTLINE)
    cr.stroke()
    cr.save()
    _ellipse(cr, cx, cy, w / 2.0 - 16, h / 2.0 - 16, 0)
    cr.clip_preserve()
    cr.set_source(canvas.vertical_gradient(0, h, (250, 226, 196), (226, 186, 150)))
    cr.fill()
    # roses on the wallpaper
    rnd = random.Random(7)
    for _ in range(9):
        petal_flower(cr, rnd.uniform(20, w - 20), rnd.uniform(20, h - 20), 8, 5, (240, 200, 200), (230, 180, 120),
                     outline=(214, 170, 150), line=0.8)
    # hair behind, the body and the shawl
    cr.new_path()
    _ellipse(cr, cx, 92, 44, 46, 0)
    _fill_outline(cr, (214, 210, 216), 2)
    _body(cr, cx, 142, 150, 90, (168, 128, 196))
    cr.new_path()
    cr.move_to(cx - 60, 160)
    cr.curve_to(cx - 20, 200, cx + 20, 200, cx + 60, 160)
    cr.set_source_rgba(*rgb((140, 100, 172)))
    cr.set_line_width(5)
    cr.stroke()
    # a brooch
    petal_flower(cr, cx, 178, 10, 5, PETAL, SUN, line=1.2)
    _face(cr, cx, 104, 36, SKIN_TONES[0])
    # the bun and the fringe of grey hair
    cr.new_path()
    cr.arc(cx, 54, 18, 0, 2 * math.pi)
    _fill_outline(cr, (214, 210, 216), 2)
    cr.new_path()
    cr.move_to(cx - 37, 104)
    cr.curve_to(cx - 40, 64, cx + 40, 64, cx + 37, 104)
    cr.curve_to(cx + 26, 80, cx - 26, 80, cx - 37, 104)
    cr.close_path()
    _fill_outline(cr, (226, 222, 228), 2)
    # round glasses
    for side in (-1, 1):
        cr.arc(cx + side * 13, 101, 10, 0, 2 * math.pi)
        cr.set_source_rgba(*rgb(WHITE, 0.35))
        cr.fill_preserve()
        cr.set_source_rgba(*rgb(INK))
        cr.set_line_width(2)
        cr.stroke()
    cr.move_to(cx - 3, 100)
    cr.line_to(cx + 3, 100)
    cr.stroke()
    cr.restore()
    _ellipse(cr, cx, cy, w / 2.0 - 16, h / 2.0 - 16, 0)
    cr.set_source_rgba(*rgb(INK))
    cr.set_line_width(OUTLINE)
    cr.stroke()
    return s


def arrow_button(direction, state):
    """A page arrow on a round petal badge; disabled arrows are mist."""
    s, cr = surface(ARROW, ARROW)
    looks = {"normal": (PETAL_LIGHT, PETAL), "active": ((255, 210, 228), PETAL_LIGHT), "selected": (PETAL, PETAL_DARK),
             "disabled": ((226, 221, 230), MIST)}
    canvas.round_badge(cr, ARROW, 3, *looks[state])
    c, k = ARROW / 2.0, direction
    cr.move_to(c - 7 * k, c - 9)
    cr.line_to(c + 6 * k, c)
    cr.line_to(c - 7 * k, c + 9)
    cr.set_line_cap(cairo.LINE_CAP_ROUND)
    cr.set_line_join(cairo.LINE_JOIN_ROUND)
    cr.set_source_rgba(*rgb(MIST_DARK if state == "disabled" else INK))
    cr.set_line_width(4.5)
    cr.stroke()
    return s


def arrow_back():
    """The cream ring the page arrows stand in."""
    s, cr = surface(ARROW_BACK, ARROW_BACK)
    c = ARROW_BACK / 2.0
    cr.arc(c, c, c - 2, 0, 2 * math.pi)
    cr.set_source(canvas.vertical_gradient(0, ARROW_BACK, CREAM, CREAM_SHADE))
    cr.fill_preserve()
    cr.set_source_rgba(*rgb(INK))
    cr.set_line_width(OUTLINE)
    cr.stroke()
    return s


def in_game_icon():
    """Marks a high-score row whose game is still going: a small leaf-green bud."""
    s, cr = surface(IN_GAME_ICON, IN_GAME_ICON)
    petal_flower(cr, IN_GAME_ICON / 2.0, IN_GAME_ICON / 2.0, IN_GAME_ICON / 2.0 - 1.5, 5, LEAF, SUN, line=1.3)
    return s


# ----------------------------------------------------------------------------------------------
# Layout

# Images the screens' widgets read under their own paths, taken from the common widget art.
def _check_images(box):
    return [("root/options/%s/%s%s" % (box, prefix, s), "common/%s%s.png" % (name, s))
            for prefix, name in (("", "check_"), ("checked-", "check_checked_"))
            for s in ("normal", "active", "selected", "disabled")]


def _list_box_images(path):
    out = [(path + "/background", "common/list_box.png"), (path + "/scrollbar/background", "common/scroll_track.png")]
    out += [(path + "/scrollbar/thumb_%s" % s, "common/scroll_thumb_%s.png" % s) for s in ("normal", "active", "selected")]
    out += [(path + "/scrollbar/buttons/%s/%s" % (d, s), "common/scroll_%s_%s.png" % (d, s))
            for d in ("up", "down") for s in ("normal", "active", "selected")]
    return out


CHECK_BOXES = ("fullscreen", "acceleration", "custom_cursor", "show_how_to_screen")

# Fonts the screens read under their own paths, by the house fonts of data/STYLE.md.
FONT_IDS = [
    ("root/message_screen/font", "label_16"),
    ("root/menu_exit/text/font", "label_16"),
    ("root/new_or_continue_game/text/font", "label_16"),
    ("root/highscores/font", "number_20"),
    ("root/select_user/list_box/font", "body_16"),
    ("root/new_user/edit/font", "body_16"),
    ("root/start_location/font", "body_16"),
] + play_dialogs.FONT_IDS


def generate(data_dir):
    """Writes the screens' art; returns the (id, path) entries of their images."""
    entries = []

    def save(surf_or_image, name, *ids):
        path = _path(data_dir, name)
        if isinstance(surf_or_image, Image.Image):
            canvas.save_png(surf_or_image, path)
        else:
            save_surface(surf_or_image, path)
        entries.extend((i, "screens/" + name) for i in ids)

    save(_night_garden(*SCREEN, seed=41), "main_menu.png", "root/main_menu/background")
    save(title(), "title.png", "root/main_menu/title")
    for state in ("normal", "active", "selected"):
        save(publisher_button(state), "publisher_%s.png" % state, "root/main_menu/publisher/%s" % state)
    for name, (w, h) in DIALOGS.items():
        if name not in SAME_PANEL:
            panel = dialog_background(w, h, name not in HEADERLESS)
            play_dialogs.draw_on_panel(name, panel)
            save(panel, "%s.png" % name, "root/%s/background" % name)
    entries += [("root/%s/background" % name, "screens/%s.png" % panel) for name, panel in SAME_PANEL.items()]
    play_dialogs.generate(save, entries)
    save(in_game_icon(), "in_game.png", "root/highscores/in_game")
    save(balloon_portrait(), "grandma.png", "root/start_location/grandma")
    save(arrow_back(), "arrow_back.png", "root/start_location/prev_back", "root/start_location/next_back")
    for name, direction in (("dialog_prev", -1), ("dialog_next", 1)):
        for state in ("normal", "active", "selected", "disabled"):
            save(arrow_button(direction, state), "%s_%s.png" % (name, state),
                 "root/start_location/%s/%s" % (name, state))
    # The widgets' own paths over the common widget art.
    for box in CHECK_BOXES:
        entries += _check_images(box)
    for slider in ("music_volume", "sound_volume"):
        entries += [("root/options/%s/track" % slider, "common/slider_track.png"),
                    ("root/options/%s/thumb" % slider, "common/slider_thumb.png")]
    entries.append(("root/new_user/edit", "common/edit_box.png"))
    entries += _list_box_images("root/select_user/list_box")
    return entries


_MEASURE = {}


def label_width(text, face=COMFORTAA_BOLD, px=22, outline=2):
    """About the width a button's label takes in its bitmap font."""
    key = (face, px)
    if key not in _MEASURE:
        _MEASURE[key] = ImageFont.truetype(face, px, layout_engine=ImageFont.Layout.BASIC)
    return int(round(_MEASURE[key].getlength(text))) + 2 * outline


def _pos(x, y):
    return "%d,%d" % (x, y)


def _button_at(E, name, centre_x, y, label):
    """A button the screen does not centre: its left edge from its label's width."""
    return E(name, {"position": _pos(centre_x - label_width(label) // 2, y)})


def _new_or_continue_skin(E, lang):
    """The new-or-continue question, laid out as the exit dialog; its buttons (which the screen
    centres on their x) stand an even gap apart, measured by their labels, the row centred."""
    w, h = DIALOGS["new_or_continue_game"]
    names = ("new_game", "continue_game", "return")
    widths = [label_width(TEXTS[lang]["buttons"][name]) for name in names]
    gap = 40
    x = (w - sum(widths) - gap * (len(names) - 1)) // 2
    buttons = []
    for name, width in zip(names, widths):
        buttons.append(E(name, {"position": _pos(x + width // 2, h - 76)}))
        x += width + gap
    return E("new_or_continue_game", None, *buttons,
             E("text", {"position": "40,64", "dimensions": _pos(w - 80, 90), "color": skin_color(CREAM)}))


def skin(E, lang):
    """The screens' layout in the skin of a language (E is the documents' element)."""
    import documents  # the framework's labels (ok, cancel, yes, no) live there

    b = dict(documents.TEXTS[lang], **TEXTS[lang]["buttons"])
    c = skin_color
    mw, mh = DIALOGS["message_screen"]
    ew, eh = DIALOGS["menu_exit"]
    hw, hh = DIALOGS["highscores"]
    ow, oh = DIALOGS["options"]
    sw, sh = DIALOGS["select_user"]
    nw, nh = DIALOGS["new_user"]
    lw, lh = DIALOGS["start_location"]
    # The pages' text stands right of the widest picture they show: Grandma or a location's.
    import map_art
    text_x = 28 + max(PORTRAIT[0], map_art.START_PICTURE_SIZE[0]) + 20
    column = 270
    title_w, title_h = TITLE_SIZE
    menu_buttons = [E(name, {"position": _pos(400, 214 + 48 * i), "align": "center"})
                    for i, name in enumerate(("play", "survival", "highscores", "options", "exit"))]
    return [
        E("main_menu", None, *menu_buttons,
          E("logoff", {"position": "784,12", "align": "right"}),
          E("title", {"position": _pos((800 - title_w) // 2, 28)}),
          E("publisher_text", {"position": "16,572", "align": "left"}),
          E("publisher", {"position": _pos(800 - PUBLISHER_SIZE[0] - 10, 600 - PUBLISHER_SIZE[1] - 8), "align": "left"})),
        E("message_screen", None,
          _button_at(E, "ok", mw // 2, mh - 70, b["ok"]),
          _button_at(E, "yes", mw // 2 - 90, mh - 70, b["yes"]),
          _button_at(E, "no", mw // 2 + 90, mh - 70, b["no"]),
          E("text", {"position": "40,36", "dimensions": _pos(mw - 80, mh - 120), "color": c(CREAM)})),
        E("menu_exit", None,
          E("exit", {"position": _pos(ew // 2 - 165, eh - 76)}),
          E("logoff", {"position": _pos(ew // 2, eh - 76)}),
          E("cancel", {"position": _pos(ew // 2 + 165, eh - 76)}),
          E("text", {"position": "40,64", "dimensions": _pos(ew - 80, 90), "color": c(CREAM)})),
        E("highscores", None,
          _button_at(E, "ok", hw // 2, hh - 64, b["ok"]),
          E("line", {"color": c(CREAM)}), E("selected_line", {"color": c(SUN)}),
          E("first_line", {"position": "70,96", "offset": _pos(column - 40, 30),
                           "right_side_x_offset": str(hw // 2 - 20)}),
          E("out_line", {"position": _pos(70, 96 + SCORE_ROWS * 30 + 6)}),
          E("adventure_header", {"position": _pos(70 + (column - 40) // 2, 18)}),
          E("survival_header", {"position": _pos(hw // 2 + 50 + (column - 40) // 2, 18)})),
        E("select_user", None,
          E("header", {"position": _pos(sw // 2, 16)}),
          E("list_box", {"position": _pos((sw - 320) // 2, 84), "dimensions": "320,200"},
            E("text", {"color": c(INK)}), E("hilite", {"color": c(PETAL_DARK)}),
            E("select", {"color": c(PETAL_LIGHT)}), E("select_text", {"color": c(INK)}),
            E("scrollbar", {"dimensions": "22,196"}, E("thumb", {"dimensions": "22,44"}))),
          E("ok", {"position": _pos(sw // 2 - 140, sh - 90)}),
          E("new", {"position": _pos(sw // 2, sh - 90)}),
          E("delete", {"position": _pos(sw // 2 + 140, sh - 90)})),
        E("new_user", None,
          E("header", {"position": _pos(nw // 2, 18)}),
          E("edit", {"position": _pos((nw - 280) // 2, 96), "dimensions": "280,38"},
            E("text", {"color": c(INK)}), E("hilite", {"color": c(PETAL_LIGHT)}),
            E("hilite_text", {"color": c(INK)})),
          _button_at(E, "ok", nw // 2 - 80, nh - 72, b["ok"]),
          _button_at(E, "cancel", nw // 2 + 80, nh - 72, b["cancel"])),
        E("options", None,
          E("title", {"position": "0,18"}),
          E("music_volume_text", {"position": "0,80"}),
          E("music_volume", {"position": _pos((ow - 244) // 2, 104), "dimensions": "244,34"}),
          E("sound_volume_text", {"position": "0,150"}),
          E("sound_volume", {"position": _pos((ow - 244) // 2, 174), "dimensions": "244,34"}),
          *[E(box, {"position": _pos(96, 226 + 46 * min(i, 2)), "dimensions": "36,36"})
            for i, box in enumerate(CHECK_BOXES)],
          *[E(text, {"position": _pos(142, 244 + 46 * min(i, 2)), "dimensions": "280,60"})
            for i, text in enumerate(("fullscreen_text", "acc_text", "custom_cursor_text", "how_to_text"))],
          _button_at(E, "ok", ow // 2 - 90, oh - 72, b["ok"]),
          _button_at(E, "cancel", ow // 2 + 90, oh - 72, b["cancel"])),
        E("start_location", None,
          E("image", {"position": "28,80"}),
          E("text", {"position": _pos(text_x, 84), "dimensions": _pos(lw - text_x - 36, 250), "color": c(CREAM)}),
          E("prev_back", {"position": _pos(lw - 176, lh - 124)}),
          E("next_back", {"position": _pos(lw - 100, lh - 124)}),
          E("yes", {"position": _pos(lw // 2 - 90, lh - 62)}),
          E("no", {"position": _pos(lw // 2 + 90, lh - 62)}),
          E("ok", {"position": _pos(lw // 2, lh - 62)})),
        _new_or_continue_skin(E, lang),
        *play_dialogs.skin(E, lang, b, _button_at, c),
    ]


def properties(E, lang):
    """The language properties: every place and size of the whole skin again (the menus', the
    HUD's and the game screen's), each dialog's size and the places of the pieces that only the
    properties give. The controls register their path's properties as they are built, and the
    skin's readers prefer a property to the skin's value, so a control whose place is read after it
    was built, or never read from the skin at all, finds it here (else the holders' defaults, (0, 0)
    and 50 x 50, would win)."""
    import documents  # the whole skin of the language
    import tutorial_art

    keep = ("position", "dimensions")

    def mirror(element):
        attrs = {k: v.replace(",", "; ") for k, v in element.attrs if k in keep}
        children = [m for m in (mirror(c) for c in element.children if isinstance(c, E)) if m is not None]
        if not attrs and not children:
            return None
        return E(element.name, attrs, *children)

    def merge(into, extra):
        """Adds extra's attributes and children to the element of the same path in into."""
        for k, v in extra.attrs:
            if k not in dict(into.attrs):
                into.attrs.append((k, v))
        for child in extra.children:
            same = next((c for c in into.children if isinstance(c, E) and c.name == child.name), None)
            if same is None:
                into.children.append(child)
            else:
                merge(same, child)

    lw, lh = DIALOGS["start_location"]
    off = (ARROW_BACK - ARROW) // 2
    arrows = [E(name, {"position": "%d; %d" % (x + off, lh - 124 + off), "dimensions": "%d; %d" % (ARROW, ARROW)})
              for name, x in (("dialog_prev", lw - 176), ("dialog_next", lw - 100))]
    # The full screens' root controls cover the screen (the map's and the game's draw their
    # backgrounds over their whole area).
    full = [(name, SCREEN) for name in ("main_menu", "global_map", "game")]
    sizes = [E(name, {"dimensions": "%d; %d" % size}) for name, size in full + list(DIALOGS.items())]
    root = mirror(documents.skin(lang))
    merge(root, E("root", None, *sizes, E("start_location", None, *arrows), *hud.properties(E, lang),
                      *tutorial_art.properties(E)))
    return root


# ----------------------------------------------------------------------------------------------
# Texts

TEXTS = {
    "en": {
        "buttons": {"play": "Play", "survival": "Survival", "highscores": "High scores", "options": "Options",
                    "exit": "Exit", "menu_logoff": "Not %name%? Change player", "exit_menu": "Exit",
                    "logoff": "Change player", "new_user": "New", "delete": "Delete",
                    "accept_location": "Let\u2019s go!", "decline_location": "Later", "new_game": "New game",
                    "continue_game": "Continue", "return": "Back"},
        "headers": {"select_user": "Who is playing?", "enter_new_user_name": "Enter your name",
                    "adventure_header": "Adventure", "survival_header": "Survival"},
        "delete_confirmation": "Delete the player %name%? Everything %name% has grown will be lost.",
        "menu_exit": "Do you want to leave the garden?",
        "out_line": "Your score",
        "publisher_text": "Petalines \u00a9 veltomark",
        "survival_disabled": "The survival garden is still closed. Keep playing the adventure to open it.",
        "rotate_ill_warning": "This turn moves ill flowers. Turn them anyway?",
        "options": {"title": "Options", "music_volume": "Music volume", "sound_volume": "Sound volume",
                    "fullscreen": "Full screen", "acc": "Hardware acceleration", "custom_cursor": "Garden cursor",
                    "how_to": "Show the how-to pages"},
        "tooltips": {"dialog_next_hint": "Turn the page", "dialog_prev_hint": "Back to the previous page"},
        "grandma_home": [
            ("Welcome, my dear! I am so glad you came to stay with me this summer.",
             "My old knees do not let me tend the garden any more, and the flowers miss loving hands.",
             "Turn three flowers at a time to set three of a kind side by side. Let us see what you can do!"),
        ],
    },
    "ru": {
        "buttons": {"play": "\u0418\u0433\u0440\u0430\u0442\u044c",
                    "survival": "\u0412\u044b\u0436\u0438\u0432\u0430\u043d\u0438\u0435",
                    "highscores": "\u0420\u0435\u043a\u043e\u0440\u0434\u044b",
                    "options": "\u041d\u0430\u0441\u0442\u0440\u043e\u0439\u043a\u0438",
                    "exit": "\u0412\u044b\u0445\u043e\u0434",
                    "menu_logoff": "\u041d\u0435 %name%? \u0421\u043c\u0435\u043d\u0438\u0442\u044c "
                                   "\u0438\u0433\u0440\u043e\u043a\u0430",
                    "exit_menu": "\u0412\u044b\u0439\u0442\u0438",
                    "logoff": "\u0414\u0440\u0443\u0433\u043e\u0439 \u0438\u0433\u0440\u043e\u043a",
                    "new_user": "\u041d\u043e\u0432\u044b\u0439",
                    "delete": "\u0423\u0434\u0430\u043b\u0438\u0442\u044c",
                    "accept_location": "\u0412\u043f\u0435\u0440\u0451\u0434!",
                    "decline_location": "\u041f\u043e\u0437\u0436\u0435",
                    "new_game": "\u041d\u043e\u0432\u0430\u044f \u0438\u0433\u0440\u0430",
                    "continue_game": "\u041f\u0440\u043e\u0434\u043e\u043b\u0436\u0438\u0442\u044c",
                    "return": "\u041d\u0430\u0437\u0430\u0434"},
        "headers": {"select_user": "\u041a\u0442\u043e \u0438\u0433\u0440\u0430\u0435\u0442?",
                    "enter_new_user_name": "\u0412\u0430\u0448\u0435 \u0438\u043c\u044f",
                    "adventure_header": "\u041f\u0440\u0438\u043a\u043b\u044e\u0447\u0435\u043d\u0438\u0435",
                    "survival_header": "\u0412\u044b\u0436\u0438\u0432\u0430\u043d\u0438\u0435"},
        "delete_confirmation": "\u0423\u0434\u0430\u043b\u0438\u0442\u044c \u0438\u0433\u0440\u043e\u043a\u0430 "
                               "%name%? \u0412\u0441\u0451 \u0432\u044b\u0440\u0430\u0449\u0435\u043d\u043d"
                               "\u043e\u0435 \u043f\u0440\u043e\u043f\u0430\u0434\u0451\u0442.",
        "menu_exit": "\u0412\u044b \u0445\u043e\u0442\u0438\u0442\u0435 \u043f\u043e\u043a\u0438\u043d\u0443"
                     "\u0442\u044c \u0441\u0430\u0434?",
        "out_line": "\u0412\u0430\u0448 \u0441\u0447\u0451\u0442",
        "publisher_text": "Petalines \u00a9 veltomark",
        "survival_disabled": "\u0421\u0430\u0434 \u0432\u044b\u0436\u0438\u0432\u0430\u043d\u0438\u044f "
                             "\u043f\u043e\u043a\u0430 \u0437\u0430\u043a\u0440\u044b\u0442. \u041f\u0440\u043e"
                             "\u0434\u043e\u043b\u0436\u0430\u0439\u0442\u0435 \u043f\u0440\u0438\u043a\u043b"
                             "\u044e\u0447\u0435\u043d\u0438\u0435, \u0447\u0442\u043e\u0431\u044b "
                             "\u043e\u0442\u043a\u0440\u044b\u0442\u044c \u0435\u0433\u043e.",
        "rotate_ill_warning": "\u042d\u0442\u043e\u0442 \u043f\u043e\u0432\u043e\u0440\u043e\u0442 "
                              "\u0441\u0434\u0432\u0438\u043d\u0435\u0442 \u0431\u043e\u043b\u044c\u043d"
                              "\u044b\u0435 \u0446\u0432\u0435\u0442\u044b. \u0412\u0441\u0451 "
                              "\u0440\u0430\u0432\u043d\u043e \u043f\u043e\u0432\u0435\u0440\u043d\u0443"
                              "\u0442\u044c?",
        "options": {"title": "\u041d\u0430\u0441\u0442\u0440\u043e\u0439\u043a\u0438",
                    "music_volume": "\u0413\u0440\u043e\u043c\u043a\u043e\u0441\u0442\u044c "
                                    "\u043c\u0443\u0437\u044b\u043a\u0438",
                    "sound_volume": "\u0413\u0440\u043e\u043c\u043a\u043e\u0441\u0442\u044c "
                                    "\u0437\u0432\u0443\u043a\u043e\u0432",
                    "fullscreen": "\u041f\u043e\u043b\u043d\u044b\u0439 \u044d\u043a\u0440\u0430\u043d",
                    "acc": "\u0410\u043f\u043f\u0430\u0440\u0430\u0442\u043d\u043e\u0435 "
                           "\u0443\u0441\u043a\u043e\u0440\u0435\u043d\u0438\u0435",
                    "custom_cursor": "\u0421\u0430\u0434\u043e\u0432\u044b\u0439 \u043a\u0443\u0440\u0441"
                                     "\u043e\u0440",
                    "how_to": "\u041f\u043e\u043a\u0430\u0437\u044b\u0432\u0430\u0442\u044c "
                              "\u043f\u043e\u0434\u0441\u043a\u0430\u0437\u043a\u0438"},
        "tooltips": {"dialog_next_hint": "\u041f\u0435\u0440\u0435\u0432\u0435\u0440\u043d\u0443\u0442\u044c "
                                         "\u0441\u0442\u0440\u0430\u043d\u0438\u0446\u0443",
                     "dialog_prev_hint": "\u041d\u0430\u0437\u0430\u0434 \u043a \u043f\u0440\u043e\u0448\u043b"
                                         "\u043e\u0439 \u0441\u0442\u0440\u0430\u043d\u0438\u0446\u0435"},
        "grandma_home": [
            ("\u0417\u0434\u0440\u0430\u0432\u0441\u0442\u0432\u0443\u0439\u0442\u0435! \u041a\u0430\u043a "
             "\u044f \u0440\u0430\u0434\u0430, \u0447\u0442\u043e \u0432\u044b \u043f\u0440\u0438\u0435\u0445"
             "\u0430\u043b\u0438 \u043a\u043e \u043c\u043d\u0435 \u043d\u0430 \u043b\u0435\u0442\u043e.",
             "\u041c\u043e\u0438 \u0441\u0442\u0430\u0440\u044b\u0435 \u043a\u043e\u043b\u0435\u043d\u0438 "
             "\u0443\u0436\u0435 \u043d\u0435 \u0434\u0430\u044e\u0442 \u043c\u043d\u0435 \u0443\u0445\u0430"
             "\u0436\u0438\u0432\u0430\u0442\u044c \u0437\u0430 \u0441\u0430\u0434\u043e\u043c, \u0430 \u0446"
             "\u0432\u0435\u0442\u044b \u0441\u043a\u0443\u0447\u0430\u044e\u0442 \u043f\u043e \u0437\u0430"
             "\u0431\u043e\u0442\u043b\u0438\u0432\u044b\u043c \u0440\u0443\u043a\u0430\u043c.",
             "\u041f\u043e\u0432\u043e\u0440\u0430\u0447\u0438\u0432\u0430\u0439\u0442\u0435 \u043f\u043e "
             "\u0442\u0440\u0438 \u0446\u0432\u0435\u0442\u043a\u0430 \u0440\u0430\u0437\u043e\u043c, \u0447"
             "\u0442\u043e\u0431\u044b \u0441\u043e\u0431\u0440\u0430\u0442\u044c \u0442\u0440\u0438 \u043e"
             "\u0434\u0438\u043d\u0430\u043a\u043e\u0432\u044b\u0445 \u0440\u044f\u0434\u043e\u043c. \u041f"
             "\u043e\u0441\u043c\u043e\u0442\u0440\u0438\u043c, \u043a\u0430\u043a \u0443 \u0432\u0430\u0441 "
             "\u043f\u043e\u043b\u0443\u0447\u0438\u0442\u0441\u044f!"),
        ],
    },
}


def button_labels(E, lang):
    """The menu screens' button labels, for the documents' "root/buttons"."""
    labels = dict(TEXTS[lang]["buttons"], menu=hud.TEXTS[lang]["menu"])
    return [E(k, {"label": v}) for k, v in labels.items()]


def texts(E, T, lang):
    """The menu screens' texts in the language document (T is an element with text content)."""
    t = TEXTS[lang]
    pages = [E("p%d" % n, {"ph%d" % i: text for i, text in enumerate(level)})
             for n, level in enumerate(t["grandma_home"])]
    return [
        E("headers", t["headers"]),
        E("delete_confirmation", {"text": t["delete_confirmation"]}),
        E("menu_exit", None, T("text", t["menu_exit"])),
        E("highscores", {"out_line": t["out_line"]}),
        E("main_menu", {"publisher_text": t["publisher_text"]}),
        E("survival_disabled", {"text": t["survival_disabled"]}),
        E("rotate_ill_warning", {"text": t["rotate_ill_warning"]}),
        E("options", {"title": t["options"]["title"]},
          *[E(k, {"text": v}) for k, v in t["options"].items() if k != "title"]),
        E("tooltips", dict(t["tooltips"], **hud.TEXTS[lang]["tooltips"])),
        E("start_location", None, E("grandma_home", None, *pages)),
        *hud.texts(E, lang),
    ]
