"""The shop dialog ("root/shop_screen"): a tile for each bonus on sale, a cream card with the bonus's
badge at one and a half times its bar size, the count owned and the price written on the card in
dark text, and a buy (+, leaf green) and a sell (-, petal) button under them; the player's gold
with the coin at the bottom left, the buy and leave buttons at the bottom right.

The tiles' keys are the ones the shop reads: the card "root/shop_screen/<bonus>" (and its
"/disabled" look for a bonus not on sale) with the places "/image", "/count_text", "/price_text",
"/buy", "/sell" inside the tile; the buttons' looks "root/shop_screen/buy" and "/sell"; the coin
"root/shop_screen/gold" at "/money"; the dialog buttons "/ok" and "/cancel", which the shop
centres on their places."""
import os

import cairo
import numpy as np
from PIL import Image

import bonuses
import buyers
import canvas
from canvas import panel, rounded_rect, save_surface, surface
from style import (CREAM, CREAM_SHADE, INK, LEAF, LEAF_DARK, LEAF_LIGHT, MIST, MIST_DARK, PETAL, PETAL_DARK, PETAL_LIGHT,
                   rgb)

DIALOG = (600, 380)
TILE = (170, 232)
TILE_Y = 34
TILE_GAP = 15
BADGE = 72
COUNT_TEXT = (16, 110)
PRICE_TEXT = (16, 136)
BUTTON = (64, 44)
BUY = (14, 172)
SELL = (92, 172)
MONEY = (40, DIALOG[1] - 90)
COIN = 40
STATES = ("normal", "active", "selected", "disabled")


def tile_positions():
    left = (DIALOG[0] - 3 * TILE[0] - 2 * TILE_GAP) // 2
    return [(left + i * (TILE[0] + TILE_GAP), TILE_Y) for i in range(3)]


def card(bonus_id, on_sale):
    """A bonus's card: cream, lit from the top, the badge in its upper part. A bonus not yet on
    sale is shown in mist, its badge faded to grey."""
    w, h = TILE
    s, cr = surface(w, h)
    top, bottom = (CREAM, CREAM_SHADE) if on_sale else ((236, 232, 240), MIST)
    panel(cr, 2, 2, w - 7, h - 8, 14, top, bottom, outline=INK if on_sale else MIST_DARK)
    # the sunk well of the texts
    rounded_rect(cr, 10, COUNT_TEXT[1] - 6, w - 25, 56, 8)
    cr.set_source_rgba(*rgb(INK, 0.08))
    cr.fill()
    badge, bcr = surface(BADGE, BADGE)
    bcr.scale(BADGE / float(bonuses.ICON), BADGE / float(bonuses.ICON))
    bonuses.draw_icon(bcr, bonus_id)
    if not on_sale:
        badge = _greyed(badge)
    cr.set_source_surface(badge, (w - 5 - BADGE) / 2.0, 18)
    cr.paint()
    return s


def _greyed(badge):
    """The badge in grey at two thirds of its strength: not for sale yet."""
    image = canvas.to_image(badge)
    a = np.asarray(image).astype(np.float64)
    grey = a[..., :3] @ np.array([0.3, 0.59, 0.11])
    out = a.copy()
    for i in range(3):
        out[..., i] = grey * 0.7 + 255 * 0.3
    out[..., 3] = a[..., 3] * 0.8
    image = Image.fromarray(np.clip(np.rint(out), 0, 255).astype(np.uint8), "RGBA")
    # back into a cairo surface (premultiplied BGRA)
    pre = np.asarray(image).astype(np.float64)
    alpha = pre[..., 3:4] / 255.0
    bgra = np.concatenate([pre[..., 2:3] * alpha, pre[..., 1:2] * alpha, pre[..., 0:1] * alpha, pre[..., 3:4]], axis=2)
    data = np.ascontiguousarray(np.rint(bgra).astype(np.uint8))
    h, w = data.shape[:2]
    stride = cairo.ImageSurface.format_stride_for_width(cairo.FORMAT_ARGB32, w)
    buffer = np.zeros((h, stride), dtype=np.uint8)
    buffer[:, : w * 4] = data.reshape(h, w * 4)
    return cairo.ImageSurface.create_for_data(bytearray(buffer.tobytes()), cairo.FORMAT_ARGB32, w, h, stride)


def trade_button(sign, state):
    """A rounded plate with a cream plus (buy, leaf green) or minus (sell, petal)."""
    w, h = BUTTON
    s, cr = surface(w, h)
    base = {"+": (LEAF_LIGHT, LEAF, LEAF_DARK), "-": (PETAL_LIGHT, PETAL, PETAL_DARK)}[sign]
    looks = {"normal": (base[0], base[1]), "active": (tuple(min(255, c + 30) for c in base[0]), base[0]),
             "selected": (base[1], base[2]), "disabled": ((226, 221, 230), MIST)}
    top, bottom = looks[state]
    pressed = state == "selected"
    y = 2 + (2 if pressed else 0)
    panel(cr, 2, y, w - 7, h - 8, 12, top, bottom, outline=MIST_DARK if state == "disabled" else INK,
          shadow=not pressed)
    cx, cy = (w - 5) / 2.0 + 0.5, y + (h - 8) / 2.0
    cr.set_line_cap(cairo.LINE_CAP_ROUND)
    strokes = [((cx - 10, cy), (cx + 10, cy))]
    if sign == "+":
        strokes.append(((cx, cy - 10), (cx, cy + 10)))
    for width, colour in ((8, MIST_DARK if state == "disabled" else INK), (4, CREAM)):
        for (x0, y0), (x1, y1) in strokes:
            cr.move_to(x0, y0)
            cr.line_to(x1, y1)
        cr.set_source_rgba(*rgb(colour))
        cr.set_line_width(width)
        cr.stroke()
    return s


def generate(data_dir, dialog_background):
    """Writes the shop's art; returns the (id, path) entries of its images."""
    entries = []

    def save(surf, name, *ids):
        save_surface(surf, os.path.join(data_dir, "shop", name))
        entries.extend((i, "shop/" + name) for i in ids)

    save(dialog_background(*DIALOG, header=False), "shop.png", "root/shop_screen/background")
    for bonus_id in bonuses.BONUS_IDS:
        save(card(bonus_id, True), "%s.png" % bonus_id, "root/shop_screen/" + bonus_id)
        save(card(bonus_id, False), "%s_disabled.png" % bonus_id, "root/shop_screen/%s/disabled" % bonus_id)
    for name, sign in (("buy", "+"), ("sell", "-")):
        for state in STATES:
            save(trade_button(sign, state), "%s_%s.png" % (name, state), "root/shop_screen/%s/%s" % (name, state))
    save(buyers.coin(COIN), "gold.png", "root/shop_screen/gold")
    return entries


def _pair(p):
    return "%d,%d" % tuple(p)


def skin(E, lang, label_width):
    """The shop's layout in a language's skin: the tiles and their pieces, the gold and the
    buttons (centred by the shop on these points, an even gap between their labels)."""
    import texts

    column = 0 if lang == "en" else 1
    labels = {name: texts.GAME_TEXTS["root/buttons/shop_%s/@label" % key][column]
              for name, key in (("ok", "apply"), ("cancel", "cancel"))}
    w, h = DIALOG
    tiles = [E(bonus_id, {"position": _pair(at), "dimensions": _pair(TILE)},
               E("image", {"position": "0,0"}),
               E("count_text", {"position": _pair(COUNT_TEXT)}),
               E("price_text", {"position": _pair(PRICE_TEXT)}),
               E("buy", {"position": _pair(BUY), "dimensions": _pair(BUTTON)}),
               E("sell", {"position": _pair(SELL), "dimensions": _pair(BUTTON)}))
             for bonus_id, at in zip(bonuses.BONUS_IDS, tile_positions())]
    ok_w, cancel_w = label_width(labels["ok"]), label_width(labels["cancel"])
    gap, right = 40, w - 48
    cancel_x = right - cancel_w // 2
    ok_x = right - cancel_w - gap - ok_w // 2
    return E("shop_screen", {"dimensions": _pair(DIALOG)}, *tiles,
             E("money", {"position": _pair(MONEY)}),
             E("ok", {"position": _pair((ok_x, h - 76))}),
             E("cancel", {"position": _pair((cancel_x, h - 76))}))
