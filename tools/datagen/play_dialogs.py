"""The dialogs of play, drawn on the house dialog panel: the result dialogs (the level's statistics,
the failed level, the game over and the finished adventure: headers, a two-column table of
statistics and ok), the game menu (three buttons the screen centres on their x), the pause band
(one text the screen centres on its x) and the shop (the wallet, a card per bonus with its count,
price and give-back and buy buttons, apply and cancel), with the buttons that open the shop (on
the map and on the survival screen, under the buyers' roll) and the hole the map's shop hint
cuts around its button. screens.py draws their panels and lays them out with the other dialogs."""


import cairo
from PIL import Image

import bonuses
import canvas
from style import CREAM, CREAM_SHADE, INK, LEAF, LEAF_DARK, LEAF_LIGHT, MIST, MIST_DARK, PETAL, PETAL_DARK, \
    PETAL_LIGHT, SUN, SUN_DARK, rgb

# Sizes; the four result dialogs are one size and share the statistics dialog's panel.
RESULT_DIALOGS = ("level_stat", "level_failed", "game_over", "adventure_complete_screen")
DIALOGS = dict({name: (560, 480) for name in RESULT_DIALOGS}, game_menu=(400, 260), pause_screen=(520, 150),
               shop_screen=(560, 360))
SAME_PANEL = {name: "level_stat" for name in RESULT_DIALOGS[1:]}
HEADERLESS = ("game_menu", "pause_screen", "shop_screen")

# The shop's cards: a cream card of the panel per bonus, the bonus's picture at its top (the tile
# draws it, and its tooltip shows it), its texts (black, as the screen draws them) under it, the
# give-back and buy buttons at its foot.
CARD = (150, 200)
SHOP_BUTTON = 40
CARD_TOP = 78
CARD_GAP = 24
PICTURE_SCALE = 1.5
PICTURE_TOP = 10

# The tables' rows: the statistics dialogs hold up to 7, the game's totals 9. A second header line
# stands under the header band, and the table under it.
TABLE_TOP = 84
SUBHEADER_TOP = 76
ROW = 30
COLUMNS = (260, 120)

FONT_IDS = [
    ("root/level_stat/table/font", "label_16"),
    ("root/level_failed/table/font", "label_16"),
    ("root/game_over/table/font", "label_16"),
    ("root/adventure_complete_screen/table/font", "label_16"),
    ("root/pause_screen/font", "menu_26"),
    ("root/shop_screen/font", "number_20"),
]


def _pos(x, y):
    return "%d,%d" % (x, y)


def _check_headers_fit(lang):
    """The headers are drawn centred and unclipped: each must fit its dialog with a margin (the
    bitmap font draws about a tenth wider than the face measures)."""
    import documents
    import screens
    import texts
    from style import COMFORTAA_BOLD

    w = DIALOGS["level_stat"][0]
    for key, both in texts.GAME_TEXTS.items():
        if key.startswith("root/headers/@") and key.split("@")[1].startswith(
                ("level_stat", "level_failed", "game_over", "adventure_complete")):
            text = both[documents.LANGUAGES.index(lang)]
            width = screens.label_width(text, COMFORTAA_BOLD, 28, 2)
            if width > w - 80:
                raise ValueError("the header %r (%d px) does not fit the %d px result dialogs" % (text, width, w))


def _result_dialog(E, name, headers, button_at, ok_label):
    w, h = DIALOGS["level_stat"]
    table_x = (w - sum(COLUMNS)) // 2
    places = [(headers[0], 16)]
    table_top = TABLE_TOP
    if len(headers) > 1:
        places.append((headers[1], SUBHEADER_TOP))
        table_top = SUBHEADER_TOP + 44
    return E(name, None,
             *[E(header, {"position": _pos(w // 2, y)}) for header, y in places],
             E("table", {"position": _pos(table_x, table_top)},
               E("row", {"height": str(ROW)}),
               E("col_0", {"width": str(COLUMNS[0])}),
               E("col_1", {"width": str(COLUMNS[1])})),
             button_at(E, "ok", w // 2, h - 66, ok_label))


def skin(E, lang, labels, button_at, color):
    """The dialogs' layout: labels are the language's button labels, button_at places a button by
    its label's width, color gives a skin colour."""
    _check_headers_fit(lang)
    mw, mh = DIALOGS["game_menu"]
    pw, ph = DIALOGS["pause_screen"]
    return [
        _result_dialog(E, "level_stat", ("header",), button_at, labels["ok"]),
        _result_dialog(E, "level_failed", ("header_1", "header_2"), button_at, labels["ok"]),
        _result_dialog(E, "game_over", ("header",), button_at, labels["ok"]),
        _result_dialog(E, "adventure_complete_screen", ("header_1", "header_2"), button_at, labels["ok"]),
        E("game_menu", None,
          E("exit_game", {"position": _pos(mw // 2, 50)}),
          E("options", {"position": _pos(mw // 2, 110)}),
          E("cancel", {"position": _pos(mw // 2, 170)})),
        E("pause_screen", None,
          E("text", {"position": _pos(pw // 2, 44), "dimensions": _pos(pw - 60, 60), "color": color(CREAM)})),
        _shop_skin(E),
    ]


def _card_places():
    """The cards' top left corners on the shop's panel, in catalogue order."""
    w, _ = DIALOGS["shop_screen"]
    cw, _ = CARD
    left = (w - 3 * cw - 2 * CARD_GAP) // 2
    return [(left + i * (cw + CARD_GAP), CARD_TOP) for i in range(len(bonuses.BONUS_IDS))]


def draw_on_panel(name, panel):
    """Draws what a dialog's panel holds beyond the house panel: the shop's cards."""
    if name != "shop_screen":
        return
    cr = cairo.Context(panel)
    w, h = CARD
    for x, y in _card_places():
        canvas.panel(cr, x + 2, y + 2, w - 6, h - 7, 14, CREAM, CREAM_SHADE)


def _picture(bonus_id, on_sale):
    """A bonus's picture, its badge alone: grey and faded while the bonus is not on sale."""
    size = int(bonuses.ICON * PICTURE_SCALE)
    badge, cr = canvas.surface(size, size)
    cr.scale(PICTURE_SCALE, PICTURE_SCALE)
    bonuses.draw_icon(cr, bonus_id)
    if on_sale:
        return badge
    r, g, b, a = canvas.to_image(badge).split()
    grey = Image.merge("RGB", (r, g, b)).convert("L")
    return Image.merge("RGBA", (grey, grey, grey, a.point(lambda v: v * 55 // 100)))


def _shop_button(sign, state):
    """Give back (-1) on a petal badge, buy (+1) on a leaf badge; disabled buttons are mist."""
    n = SHOP_BUTTON
    s, cr = canvas.surface(n, n)
    looks = {1: {"normal": (LEAF_LIGHT, LEAF), "active": ((200, 240, 190), LEAF_LIGHT), "selected": (LEAF, LEAF_DARK)},
             -1: {"normal": (PETAL_LIGHT, PETAL), "active": ((255, 210, 228), PETAL_LIGHT),
                  "selected": (PETAL, PETAL_DARK)}}[sign]
    looks["disabled"] = ((226, 221, 230), MIST)
    canvas.round_badge(cr, n, 3, *looks[state])
    c = n / 2.0
    cr.move_to(c - 8, c)
    cr.line_to(c + 8, c)
    if sign > 0:
        cr.move_to(c, c - 8)
        cr.line_to(c, c + 8)
    cr.set_line_cap(cairo.LINE_CAP_ROUND)
    cr.set_source_rgba(*rgb(MIST_DARK if state == "disabled" else INK))
    cr.set_line_width(4.5)
    cr.stroke()
    return s


def generate(save, entries):
    """Draws the shop's art with screens.py's save(surface, name, *ids); adds the entries of art
    drawn elsewhere."""
    for bonus_id in bonuses.BONUS_IDS:
        save(_picture(bonus_id, True), "shop_%s.png" % bonus_id, "root/shop_screen/" + bonus_id)
        save(_picture(bonus_id, False), "shop_%s_disabled.png" % bonus_id, "root/shop_screen/%s/disabled" % bonus_id)
    for name, sign in (("buy", 1), ("sell", -1)):
        for state in ("normal", "active", "selected", "disabled"):
            save(_shop_button(sign, state), "shop_%s_%s.png" % (name, state),
                 "root/shop_screen/%s/%s" % (name, state))
    entries.append(("root/shop_screen/gold", "buyers/gold.png"))


def _shop_skin(E):
    w, h = DIALOGS["shop_screen"]
    cw, ch = CARD
    left = _card_places()[0][0]
    n = SHOP_BUTTON
    picture = int(bonuses.ICON * PICTURE_SCALE)
    cards = [E(bonus_id, {"position": _pos(x, y), "dimensions": _pos(cw, ch)},
               E("image", {"position": _pos((cw - picture) // 2, PICTURE_TOP)}),
               E("count_text", {"position": "14,96"}),
               E("price_text", {"position": "14,120"}),
               E("sell", {"position": _pos(20, ch - n - 14), "dimensions": _pos(n, n)}),
               E("buy", {"position": _pos(cw - n - 24, ch - n - 14), "dimensions": _pos(n, n)}))
             for bonus_id, (x, y) in zip(bonuses.BONUS_IDS, _card_places())]
    return E("shop_screen", None,
             E("money", {"position": _pos(left, 26)}),
             *cards,
             # The screen centres these two on their x.
             E("ok", {"position": _pos(w // 2 - 90, h - 66)}),
             E("cancel", {"position": _pos(w // 2 + 90, h - 66)}))
