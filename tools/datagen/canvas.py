"""Drawing helpers over cairo and deterministic PNG output through PIL."""
import math
import os

import cairo
import numpy as np
from PIL import Image

from style import INK, OUTLINE, SHADOW_ALPHA, SHADOW_OFFSET, rgb


def surface(width, height):
    s = cairo.ImageSurface(cairo.FORMAT_ARGB32, width, height)
    return s, cairo.Context(s)


def to_image(surf):
    """cairo's premultiplied BGRA as a PIL RGBA image with straight alpha."""
    surf.flush()
    h, w, stride = surf.get_height(), surf.get_width(), surf.get_stride()
    a = np.frombuffer(surf.get_data(), dtype=np.uint8).reshape(h, stride)[:, : w * 4].reshape(h, w, 4)
    b, g, r, al = (a[..., i].astype(np.float64) for i in range(4))
    alpha = al / 255.0
    out = np.zeros((h, w, 4), dtype=np.uint8)
    with np.errstate(divide="ignore", invalid="ignore"):
        for i, ch in enumerate((r, g, b)):
            v = np.where(alpha > 0, ch / np.maximum(alpha, 1e-9), 0)
            out[..., i] = np.clip(np.rint(v), 0, 255).astype(np.uint8)
    out[..., 3] = al.astype(np.uint8)
    return Image.fromarray(out, "RGBA")


def save_png(image, path):
    """PNG without time or text chunks, so the same pixels always give the same bytes."""
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if image.mode == "RGBA" and image.getextrema()[3] == (255, 255):
        image = image.convert("RGB")
    image.save(path, "PNG", optimize=True)


# The 4 x 4 ordered-dither thresholds, 0 to 15.
_BAYER4 = np.array([[0, 8, 2, 10], [12, 4, 14, 6], [3, 11, 1, 9], [15, 7, 13, 5]], dtype=np.float64)


def dither_565(image):
    """An opaque picture moved onto the levels of 16-bit 5-6-5 pixels with an ordered dither.

    The renderer keeps images without transparency in 5-6-5 textures; a smooth gradient stored
    with 8 bits per channel would show as bands there. Dithered here, the bands become an even
    pattern, and the result is the same bytes on every run."""
    rgb_ = np.asarray(image.convert("RGB"), dtype=np.float64)
    h, w, _ = rgb_.shape
    threshold = (np.tile(_BAYER4, (h // 4 + 1, w // 4 + 1))[:h, :w] + 0.5) / 16.0
    out = np.empty((h, w, 3), dtype=np.uint8)
    for i, bits in enumerate((5, 6, 5)):
        top = (1 << bits) - 1
        level = np.floor(rgb_[..., i] * top / 255.0 + threshold)
        level = np.clip(level, 0, top)
        # Back to 8 bits the way the texture's channel expands: the high bits repeated.
        q = level.astype(np.uint16)
        out[..., i] = ((q << (8 - bits)) | (q >> (2 * bits - 8))).astype(np.uint8)
    return Image.fromarray(out, "RGB")


def save_surface(surf, path):
    save_png(to_image(surf), path)


def rounded_rect(cr, x, y, w, h, r):
    r = min(r, w / 2.0, h / 2.0)
    cr.new_sub_path()
    cr.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    cr.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    cr.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    cr.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
    cr.close_path()


def vertical_gradient(y0, y1, top, bottom, alpha=1.0):
    g = cairo.LinearGradient(0, y0, 0, y1)
    g.add_color_stop_rgba(0, *rgb(top, alpha))
    g.add_color_stop_rgba(1, *rgb(bottom, alpha))
    return g


def panel(cr, x, y, w, h, r, top, bottom, outline=INK, shadow=True, line=OUTLINE, gloss=True):
    """A rounded panel in the house style: drop shadow, vertical gradient lit from the top left,
    a soft gloss on its upper half and an outline."""
    if shadow:
        dx, dy = SHADOW_OFFSET
        rounded_rect(cr, x + dx, y + dy, w, h, r)
        cr.set_source_rgba(*rgb(INK, SHADOW_ALPHA))
        cr.fill()
    rounded_rect(cr, x, y, w, h, r)
    cr.set_source(vertical_gradient(y, y + h, top, bottom))
    cr.fill_preserve()
    if outline is not None:
        cr.set_source_rgba(*rgb(outline))
        cr.set_line_width(line)
        cr.stroke()
    else:
        cr.new_path()
    if gloss:
        inset = line + 1.0
        rounded_rect(cr, x + inset, y + inset, w - 2 * inset, (h - 2 * inset) * 0.45, max(r - inset, 1))
        g = cairo.LinearGradient(0, y + inset, 0, y + h * 0.5)
        g.add_color_stop_rgba(0, 1, 1, 1, 0.45)
        g.add_color_stop_rgba(1, 1, 1, 1, 0.0)
        cr.set_source(g)
        cr.fill()


def round_badge(cr, size, inset, top, bottom, line=OUTLINE):
    """A disc filling a size x size image but for inset pixels, lit from the top, outlined, with
    the house shadow (offset halved for small pieces)."""
    c = size / 2.0
    cr.arc(c + 1 + (size > 40) * 0.5, c + 1.5 + (size > 40) * 0.5, c - inset, 0, 2 * math.pi)
    cr.set_source_rgba(*rgb(INK, SHADOW_ALPHA))
    cr.fill()
    cr.arc(c, c, c - inset, 0, 2 * math.pi)
    cr.set_source(vertical_gradient(inset, size - inset, top, bottom))
    cr.fill_preserve()
    cr.set_source_rgba(*rgb(INK))
    cr.set_line_width(line)
    cr.stroke()


def petal_flower(cr, cx, cy, radius, petals, petal_color, centre_color, outline=INK, line=OUTLINE, turn=0.0):
    """A flower of round petals around a centre: the motif of the game."""
    for i in range(petals):
        a = turn + 2 * math.pi * i / petals
        px, py = cx + math.cos(a) * radius * 0.55, cy + math.sin(a) * radius * 0.55
        cr.save()
        cr.translate(px, py)
        cr.rotate(a)
        cr.scale(radius * 0.5, radius * 0.36)
        cr.arc(0, 0, 1, 0, 2 * math.pi)
        cr.restore()
        g = cairo.RadialGradient(px - radius * 0.15, py - radius * 0.2, 0, px, py, radius * 0.6)
        g.add_color_stop_rgba(0, *rgb(tuple(min(255, c + 40) for c in petal_color)))
        g.add_color_stop_rgba(1, *rgb(petal_color))
        cr.set_source(g)
        cr.fill_preserve()
        cr.set_source_rgba(*rgb(outline))
        cr.set_line_width(line)
        cr.stroke()
    cr.arc(cx, cy, radius * 0.3, 0, 2 * math.pi)
    cr.set_source_rgba(*rgb(centre_color))
    cr.fill_preserve()
    cr.set_source_rgba(*rgb(outline))
    cr.set_line_width(line)
    cr.stroke()
