"""Framework-level art: cursors, the loading screen's progress animation, tooltip and balloon
frames, the framework dialog, button, check box, slider, text field, list box and scroll bar
pieces, and the program icon. Everything is drawn in code in the style of style.py."""
import math
import os

import cairo

import canvas
from canvas import panel, petal_flower, rounded_rect, save_surface, surface
from style import (CREAM, CREAM_SHADE, INK, INK_SOFT, LEAF, LEAF_DARK, LEAF_LIGHT, MIST, MIST_DARK, OUTLINE, PETAL,
                   PETAL_DARK, PETAL_LIGHT, RADIUS, RADIUS_LARGE, RADIUS_SMALL, SKY, SUN, SUN_DARK, WHITE, rgb)

# The four looks of every pressable piece: normal, pointer over it (active), pressed (selected),
# disabled.
STATES = ("normal", "active", "selected", "disabled")
BUTTON_COLOURS = {
    "normal": (PETAL_LIGHT, PETAL),
    "active": ((255, 205, 225), PETAL_LIGHT),
    "selected": (PETAL, PETAL_DARK),
    "disabled": ((214, 208, 220), MIST),
}


def outline_then_fill(cr, shape, fill, line=OUTLINE):
    """Outlines the union of the sub-paths that shape() makes: a stroke twice as wide, then the
    fill over it, so that inner edges between overlapping parts vanish."""
    shape()
    cr.set_source_rgba(*rgb(INK))
    cr.set_line_width(2 * line)
    cr.set_line_join(cairo.LINE_JOIN_ROUND)
    cr.stroke()
    shape()
    cr.set_source(fill)
    cr.fill()


def _path(data_dir, *parts):
    return os.path.join(data_dir, *parts)


# Cursors. The renderer draws a cursor image centred on the pointer, so the hot spot of every
# cursor lies at the centre of its 64 x 64 image.
def cursors(data_dir):
    s, cr = surface(64, 64)
    cr.translate(32, 32)
    arrow = [(0, 0), (0, 22), (5.5, 17), (9.5, 26), (13.5, 24.2), (9.6, 15.6), (16.5, 15.6)]
    for dx, dy, colour, alpha in ((2, 2.5, INK, 0.35), (0, 0, WHITE, 1.0)):
        cr.move_to(arrow[0][0] + dx, arrow[0][1] + dy)
        for x, y in arrow[1:]:
            cr.line_to(x + dx, y + dy)
        cr.close_path()
        cr.set_line_join(cairo.LINE_JOIN_ROUND)
        if alpha < 1:
            cr.set_source_rgba(*rgb(colour, alpha))
            cr.fill()
        else:
            g = cairo.LinearGradient(0, 0, 0, 26)
            g.add_color_stop_rgba(0, *rgb(WHITE))
            g.add_color_stop_rgba(1, *rgb(PETAL_LIGHT))
            cr.set_source(g)
            cr.fill_preserve()
            cr.set_source_rgba(*rgb(INK))
            cr.set_line_width(OUTLINE)
            cr.stroke()
    save_surface(s, _path(data_dir, "cursors", "pointer.png"))

    # A pointing hand: the tip of the index finger is the hot spot.
    s, cr = surface(64, 64)
    cr.translate(32, 32)

    def hand(dx, dy):
        cr.new_path()
        rounded_rect(cr, -3.5 + dx, 0 + dy, 7, 16, 3.5)           # index finger
        for i, (x, top) in enumerate(((3.5, 9), (9.5, 11), (15.5, 13))):  # folded fingers
            rounded_rect(cr, x - 0.5 + dx, top + dy, 6.5, 11, 3.2)
        rounded_rect(cr, -4 + dx, 12 + dy, 25, 17, 6)             # palm
        cr.move_to(-4 + dx, 19 + dy)                                # thumb
        cr.curve_to(-11 + dx, 14 + dy, -13 + dx, 19 + dy, -7 + dx, 25 + dy)
        cr.line_to(-2 + dx, 28 + dy)
        cr.close_path()

    hand(2, 2.5)
    cr.set_source_rgba(*rgb(INK, 0.35))
    cr.fill()
    outline_then_fill(cr, lambda: hand(0, 0), cairo.SolidPattern(*rgb(WHITE)), line=1.6)
    # inner lines between the fingers, over the union
    cr.set_line_width(1.2)
    for x in (3.2, 9.2, 15.2):
        cr.move_to(x, 14)
        cr.line_to(x, 19)
    cr.stroke()
    save_surface(s, _path(data_dir, "cursors", "hand.png"))


# The loading screen's progress indicator: a stem grows from left to right while its buds open,
# in 25 frames from nothing loaded to everything loaded. Returns the frame table: the frame size
# and, per frame, its rectangle in the strip image and its offset in the frame.
PROGRESS_FRAMES = 25
PROGRESS_SIZE = (480, 170)


def _progress_frame(cr, t):
    w, h = PROGRESS_SIZE
    x0, x1, base = 28, w - 28, h * 0.5

    def stem_y(x):
        return base + math.sin((x - x0) / (x1 - x0) * 2 * math.pi) * 14

    # the ground line the stem will cover, as a faint dotted track
    cr.set_source_rgba(*rgb(WHITE, 0.25))
    for i in range(0, 61):
        x = x0 + (x1 - x0) * i / 60.0
        cr.arc(x, stem_y(x), 1.6, 0, 2 * math.pi)
        cr.fill()
    tip = x0 + (x1 - x0) * t
    if t > 0:
        cr.move_to(x0, stem_y(x0))
        steps = max(2, int(60 * t))
        for i in range(1, steps + 1):
            x = x0 + (tip - x0) * i / steps
            cr.line_to(x, stem_y(x))
        cr.set_line_cap(cairo.LINE_CAP_ROUND)
        cr.set_source_rgba(*rgb(LEAF_DARK))
        cr.set_line_width(7)
        cr.stroke_preserve()
        cr.set_source_rgba(*rgb(LEAF))
        cr.set_line_width(4)
        cr.stroke()
    buds = 8
    for i in range(buds):
        bx = x0 + (x1 - x0) * (i + 0.5) / buds
        grown = (tip - bx) / ((x1 - x0) / buds)  # 0 when the tip reaches the bud, 1 a bud later
        if grown <= 0:
            continue
        open_ = min(1.0, grown * 2)
        by = stem_y(bx)
        up = -1 if i % 2 == 0 else 1
        # leaf pair at the node
        cr.save()
        cr.translate(bx, by)
        cr.rotate(-0.6 * up)
        cr.scale(9 * min(1, grown * 2), 4.5 * min(1, grown * 2))
        cr.arc(1, 0, 1, 0, 2 * math.pi)
        cr.restore()
        cr.set_source_rgba(*rgb(LEAF_LIGHT))
        cr.fill_preserve()
        cr.set_source_rgba(*rgb(LEAF_DARK))
        cr.set_line_width(1.5)
        cr.stroke()
        fy = by - 30 if up < 0 else by + 30
        cr.move_to(bx, by)
        cr.line_to(bx, fy)
        cr.set_source_rgba(*rgb(LEAF_DARK))
        cr.set_line_width(3)
        cr.stroke()
        colour, centre = (PETAL, SUN) if i % 2 == 0 else (SUN, PETAL_DARK)
        petal_flower(cr, bx, fy, 9 + 13 * open_, 5, colour, centre, line=1.6, turn=-math.pi / 2 + i)


def progress(data_dir):
    fw, fh = PROGRESS_SIZE
    frames = []
    for n in range(PROGRESS_FRAMES):
        s, cr = surface(fw, fh)
        _progress_frame(cr, n / float(PROGRESS_FRAMES - 1))
        frames.append(canvas.to_image(s))
    # Cut every frame to its visible pixels and shelf-pack the pieces into one strip image.
    strip_w, x, y, row_h, placed = 1024, 0, 0, 0, []
    for img in frames:
        box = img.getchannel("A").getbbox() or (0, 0, 1, 1)
        piece = img.crop(box)
        if x + piece.width > strip_w:
            x, y, row_h = 0, y + row_h, 0
        placed.append((piece, x, y, box))
        x += piece.width
        row_h = max(row_h, piece.height)
    from PIL import Image
    strip = Image.new("RGBA", (strip_w, y + row_h), (0, 0, 0, 0))
    table = []
    for piece, px, py, box in placed:
        strip.paste(piece, (px, py))
        table.append((px, py, px + piece.width, py + piece.height, box[0], box[1]))
    canvas.save_png(strip, _path(data_dir, "loading", "progress.png"))
    return PROGRESS_SIZE, table


# Nine-part frames. Each returns the border widths the skin's properties give the tooltip.
TOOLTIP_BORDER = (14, 14, 14, 14)
# The hint balloons stand left of the point they speak about (flipped, right of it): their tail
# sits in the bottom-right corner with its tip in the middle of the right border, where the
# placements aim. Left, top, right, bottom.
BALOON_BORDER = (20, 18, 30, 34)
BALOON_TIP = BALOON_BORDER[2] // 2


def tooltip(data_dir):
    s, cr = surface(64, 64)
    panel(cr, 2, 2, 58, 57, RADIUS, CREAM, CREAM_SHADE)
    save_surface(s, _path(data_dir, "common", "tooltip.png"))


def balloon_frame(tail_right=False, tip=4):
    """A speech balloon, its tail at the bottom left (or, mirrored, at the bottom right), the tail's
    tip `tip` pixels from that side."""
    w, h = 96, 84
    s, cr = surface(w, h)
    body_h = h - 24
    if tail_right:
        cr.translate(w, 0)
        cr.scale(-1, 1)

    def shape(dx, dy):
        cr.new_path()
        rounded_rect(cr, 2 + dx, 2 + dy, w - 6, body_h, 16)
        # the tail, wound the same way as the body so that the two fill as one
        cr.move_to(28 + dx, body_h - 2 + dy)
        cr.curve_to(24 + dx, body_h + 6 + dy, max(16, tip + 6) + dx, h - 10 + dy, tip + dx, h - 4 + dy)
        cr.curve_to(tip + 4 + dx, h - 8 + dy, 12 + dx, body_h + 8 + dy, 12 + dx, body_h - 4 + dy)
        cr.close_path()

    # the shadow falls to the right whichever way the balloon faces
    shape(-2 if tail_right else 2, 3)
    cr.set_source_rgba(*rgb(INK, 0.35))
    cr.fill()
    outline_then_fill(cr, lambda: shape(0, 0), canvas.vertical_gradient(0, h, WHITE, CREAM))
    return s


def baloon(data_dir):
    save_surface(balloon_frame(tail_right=True, tip=BALOON_TIP), _path(data_dir, "common", "baloon.png"))


def dialog(data_dir):
    # The framework dialog's frame (drawn as a nine-part box, borders 40) with a header band.
    s, cr = surface(120, 120)
    panel(cr, 2, 2, 114, 113, RADIUS_LARGE, CREAM, CREAM_SHADE)
    cr.save()
    rounded_rect(cr, 3, 3, 112, 111, RADIUS_LARGE - 1)
    cr.clip()
    cr.rectangle(3, 3, 112, 30)
    cr.set_source(canvas.vertical_gradient(3, 33, PETAL_LIGHT, PETAL))
    cr.fill()
    cr.restore()
    cr.move_to(3, 33)
    cr.line_to(115, 33)
    cr.set_source_rgba(*rgb(INK))
    cr.set_line_width(OUTLINE)
    cr.stroke()
    save_surface(s, _path(data_dir, "common", "dialog.png"))
    # Its buttons: one image of the four looks stacked (normal, over, down, disabled), 40 high.
    s, cr = surface(120, 160)
    for i, state in enumerate(STATES):
        top, bottom = BUTTON_COLOURS[state]
        panel(cr, 2, 2 + 40 * i, 114, 34, RADIUS, top, bottom,
              outline=MIST_DARK if state == "disabled" else INK, shadow=state != "selected")
    save_surface(s, _path(data_dir, "common", "dialog_button.png"))


def buttons(data_dir):
    for state in STATES:
        s, cr = surface(184, 52)
        top, bottom = BUTTON_COLOURS[state]
        dy = 2 if state == "selected" else 0
        panel(cr, 2, 2 + dy, 176, 44, RADIUS, top, bottom, outline=MIST_DARK if state == "disabled" else INK,
              shadow=state != "selected")
        save_surface(s, _path(data_dir, "common", "button_%s.png" % state))


def check_boxes(data_dir):
    for checked in (False, True):
        for state in STATES:
            s, cr = surface(36, 36)
            face = {"normal": (WHITE, CREAM), "active": (WHITE, PETAL_LIGHT), "selected": (CREAM_SHADE, CREAM_SHADE),
                    "disabled": ((226, 221, 230), MIST)}[state]
            line = MIST_DARK if state == "disabled" else INK
            panel(cr, 3, 3, 27, 27, RADIUS_SMALL, face[0], face[1], outline=line, gloss=False)
            if checked:
                cr.move_to(9, 17)
                cr.line_to(15, 24)
                cr.line_to(28, 6)
                cr.set_line_cap(cairo.LINE_CAP_ROUND)
                cr.set_line_join(cairo.LINE_JOIN_ROUND)
                cr.set_source_rgba(*rgb(line))
                cr.set_line_width(7)
                cr.stroke_preserve()
                cr.set_source_rgba(*rgb(MIST if state == "disabled" else LEAF))
                cr.set_line_width(3.5)
                cr.stroke()
            name = ("check_checked_%s.png" if checked else "check_%s.png") % state
            save_surface(s, _path(data_dir, "common", name))


def slider(data_dir):
    s, cr = surface(244, 22)
    rounded_rect(cr, 3, 5, 236, 11, 5.5)
    cr.set_source(canvas.vertical_gradient(5, 16, INK_SOFT, (150, 120, 160)))
    cr.fill_preserve()
    cr.set_source_rgba(*rgb(INK))
    cr.set_line_width(OUTLINE)
    cr.stroke()
    save_surface(s, _path(data_dir, "common", "slider_track.png"))
    s, cr = surface(30, 34)
    panel(cr, 3, 2, 22, 28, RADIUS_SMALL, SUN, SUN_DARK)
    for x in (11, 14, 17):
        cr.move_to(x, 10)
        cr.line_to(x, 22)
    cr.set_source_rgba(*rgb(INK, 0.6))
    cr.set_line_width(1.2)
    cr.stroke()
    save_surface(s, _path(data_dir, "common", "slider_thumb.png"))


def text_fields(data_dir):
    s, cr = surface(284, 42)
    rounded_rect(cr, 2, 2, 278, 36, RADIUS_SMALL)
    cr.set_source(canvas.vertical_gradient(2, 38, CREAM_SHADE, WHITE))  # sunk: dark at the top
    cr.fill_preserve()
    cr.set_source_rgba(*rgb(INK))
    cr.set_line_width(OUTLINE)
    cr.stroke()
    save_surface(s, _path(data_dir, "common", "edit_box.png"))

    # The list's own size, its outline at its edges and corners tight enough to leave the lines'
    # area (4 pixels in from every edge) whole.
    s, cr = surface(320, 200)
    rounded_rect(cr, 1, 1, 318, 198, RADIUS_SMALL)
    cr.set_source(canvas.vertical_gradient(1, 199, CREAM_SHADE, CREAM))
    cr.fill_preserve()
    cr.set_source_rgba(*rgb(INK))
    cr.set_line_width(OUTLINE)
    cr.stroke()
    save_surface(s, _path(data_dir, "common", "list_box.png"))


SCROLL_WIDTH = 22


def scroll_bar(data_dir):
    w = SCROLL_WIDTH
    s, cr = surface(w, 200)
    rounded_rect(cr, 4, 1, w - 8, 198, (w - 8) / 2.0)
    cr.set_source_rgba(*rgb(INK_SOFT, 0.35))
    cr.fill()
    save_surface(s, _path(data_dir, "common", "scroll_track.png"))
    looks = {"normal": (PETAL_LIGHT, PETAL), "active": ((255, 205, 225), PETAL_LIGHT), "selected": (PETAL, PETAL_DARK)}
    for state, (top, bottom) in looks.items():
        s, cr = surface(w, 44)
        panel(cr, 2, 1, w - 4, 42, (w - 4) / 2.0, top, bottom, shadow=False)
        save_surface(s, _path(data_dir, "common", "scroll_thumb_%s.png" % state))
        for direction in ("up", "down"):
            s, cr = surface(w, w)
            panel(cr, 1.5, 1.5, w - 3, w - 3, RADIUS_SMALL, top, bottom, shadow=False)
            cx, cy, k = w / 2.0, w / 2.0 + (0.5 if state == "selected" else 0), 1 if direction == "down" else -1
            cr.move_to(cx - 5, cy - 2.5 * k)
            cr.line_to(cx + 5, cy - 2.5 * k)
            cr.line_to(cx, cy + 3.5 * k)
            cr.close_path()
            cr.set_source_rgba(*rgb(INK))
            cr.fill()
            save_surface(s, _path(data_dir, "common", "scroll_%s_%s.png" % (direction, state)))


def icon(data_dir):
    for size in (256, 64, 32):
        s, cr = surface(size, size)
        k = size / 256.0
        cr.scale(k, k)
        rounded_rect(cr, 8, 8, 240, 240, 52)
        g = cairo.LinearGradient(0, 8, 0, 248)
        g.add_color_stop_rgba(0, *rgb((94, 66, 132)))
        g.add_color_stop_rgba(1, *rgb((40, 26, 64)))
        cr.set_source(g)
        cr.fill_preserve()
        cr.set_source_rgba(*rgb(INK))
        cr.set_line_width(8)
        cr.stroke()
        petal_flower(cr, 124, 124, 112, 6, PETAL, SUN, line=7, turn=-math.pi / 2)
        # a leaf, the game's second colour
        cr.save()
        cr.translate(190, 200)
        cr.rotate(-0.7)
        cr.scale(34, 16)
        cr.arc(0, 0, 1, 0, 2 * math.pi)
        cr.restore()
        cr.set_source_rgba(*rgb(LEAF))
        cr.fill_preserve()
        cr.set_source_rgba(*rgb(INK))
        cr.set_line_width(6)
        cr.stroke()
        save_surface(s, _path(data_dir, "icon", "petalines_%d.png" % size))


def generate(data_dir):
    cursors(data_dir)
    tooltip(data_dir)
    baloon(data_dir)
    dialog(data_dir)
    buttons(data_dir)
    check_boxes(data_dir)
    slider(data_dir)
    text_fields(data_dir)
    scroll_bar(data_dir)
    icon(data_dir)
    return progress(data_dir)
