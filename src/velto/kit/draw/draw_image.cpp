/*
 * Draws images onto a Graphics context's destination image with a given opacity or colour, scale,
 * rotation or four corner points, adding the context's translation and passing on its clip
 * rectangle. Each opacity form turns its opacity into a white colour with that alpha and forwards
 * to the matching colour form. The integer forms round the translated position and call Blt or
 * StretchBlt on the destination; the float forms call BltF or BltRotated. The quad and scaled
 * forms go through the Graphics' own triangle and transform draws and restore the state they
 * change.
 */
#include "velto/kit/draw/draw_image.h"

#include "kit/graphics/graphics.h"
#include "kit/graphics/transform2d.h"
#include "kit/raster/triangle_vertex.h"

#include <algorithm>

namespace velto::kit {

namespace {

using Kit::Color;
using Kit::Graphics;
using Kit::Image;
using Kit::Rect;

Rect whole_image(const Image* image) { return Rect(0, 0, image->GetWidth(), image->GetHeight()); }

// White with the opacity as alpha; the opacity is limited to 1.
Color opacity_color(float opacity)
{
    // Rounds to the nearest alpha: an opacity of 0.5 gives 127.5 + 0.5 = 128, and an opacity of 3
    // counts as 1 and gives 255.
    return Color(255, 255, 255, static_cast<int>(std::min(opacity, 1.0f) * 255 + 0.5));
}

// Nearest pixel (for positive values) of a position plus the translation.
int round_position(float translation, int coordinate) { return static_cast<int>(translation + coordinate + 0.5); }

}  // namespace

void draw_image(Image* image, Graphics* g, int x, int y) { draw_image_alpha(image, g, x, y, 1.0f, 0); }

void draw_image(const Kit::ImagePtr& image, Graphics* g, int x, int y) { draw_image(image.get(), g, x, y); }

void draw_image_alpha(Image* image, Graphics* g, int x, int y, float opacity, int drawMode)
{
    // Written as !(opacity > 0) so that a NaN opacity also draws nothing.
    if (!(opacity > 0))
        return;
    draw_image_colored(image, g, x, y, opacity_color(opacity), drawMode);
}

void draw_image_colored(Image* image, Graphics* g, int x, int y, const Color& color, int drawMode)
{
    if (!image || !g)
        return;
    // The destination is made current with this Graphics before any blit, and every blit form
    // below does the same.
    Image* target = g->mDestImage;
    target->SetCurrentGraphics(g);
    // Example: mTransX 10.3 and x 5 give 15.8, truncated to 15.
    const int px = round_position(g->mTransX, x);
    const int py = round_position(g->mTransY, y);
    int left = px, top = py, right = px + image->GetWidth(), bottom = py + image->GetHeight();
    // First the target's bounds, then the clip rectangle.
    const Rect bounds[2] = {whole_image(target), g->mClipRect};
    // Intersects the placed image with the target, then with the clip rectangle. Example: px =
    // -10, a 50-pixel-wide image and a 100-pixel-wide target give left 0 and right 40.
    for (const Rect& b : bounds) {
        left = std::max(left, b.mX);
        top = std::max(top, b.mY);
        // Right is kept at least at left (bottom at least at top), so a rectangle that misses gets
        // a width of 0 rather than a negative one.
        right = std::max(std::min(right, b.mX + b.mWidth), left);
        bottom = std::max(std::min(bottom, b.mY + b.mHeight), top);
    }
    if (right - left <= 0 || bottom - top <= 0)
        return;
    // The source rectangle starts where clipping cut the image: with px = -10 and left 0, the copy
    // starts at column 10 of the image.
    target->Blt(image, left, top, Rect(left - px, top - py, right - left, bottom - top), color, drawMode);
}

void draw_image_colored_scaled(Image* image, Graphics* g, int x, int y, const Color& color, float scale, int drawMode)
{
    if (!image || !g || scale <= 0)
        return;
    // At scale 1 the unscaled path is used, which clips against the target itself.
    if (scale == 1.0f) {
        draw_image_colored(image, g, x, y, color, drawMode);
        return;
    }
    Image* target = g->mDestImage;
    target->SetCurrentGraphics(g);
    // The size is rounded: scale 1.5 on a 33-pixel-wide image gives 49.5 + 0.5, so a destination
    // 50 pixels wide.
    const Rect dest(round_position(g->mTransX, x), round_position(g->mTransY, y),
                    static_cast<int>(scale * image->GetWidth() + 0.5),
                    static_cast<int>(scale * image->GetHeight() + 0.5));
    target->StretchBlt(image, dest, whole_image(image), g->mClipRect, color, drawMode, false);
}

void draw_image_alpha_scaled(Image* image, Graphics* g, int x, int y, float opacity, float scale, int drawMode)
{
    if (!(opacity > 0) || !(scale > 0))
        return;
    draw_image_colored_scaled(image, g, x, y, opacity_color(opacity), scale, drawMode);
}

void draw_image_stretched(Image* image, Graphics* g, int x, int y, int width, int height)
{
    // A zero width or height draws nothing.
    if (!image || !g || width == 0 || height == 0)
        return;
    g->DrawImage(image, x, y, width, height);
}

void draw_image_colored_f(Image* image, Graphics* g, float x, float y, const Color& color, int drawMode)
{
    if (!image || !g)
        return;
    Image* target = g->mDestImage;
    target->SetCurrentGraphics(g);
    // The position is not rounded, so the image can land between pixels.
    target->BltF(image, g->mTransX + x, g->mTransY + y, whole_image(image), g->mClipRect, color, drawMode);
}

void draw_image_rotated(Image* image, Graphics* g, float x, float y, const Color& color, float angle, float centerX,
                        float centerY, int drawMode)
{
    if (!image || !g)
        return;
    Image* target = g->mDestImage;
    target->SetCurrentGraphics(g);
    // The angle is negated before it reaches BltRotated.
    target->BltRotated(image, g->mTransX + x, g->mTransY + y, whole_image(image), g->mClipRect, color, drawMode, -angle,
                       centerX, centerY);
}

void draw_image_rotated_alpha(Image* image, Graphics* g, float x, float y, float opacity, float angle, float centerX,
                              float centerY, int drawMode)
{
    if (!(opacity > 0))
        return;
    draw_image_rotated(image, g, x, y, opacity_color(opacity), angle, centerX, centerY, drawMode);
}

void draw_image_rotated_centered(Image* image, Graphics* g, float x, float y, const Color& color, float angle,
                                 int drawMode)
{
    if (!image || !g)
        return;
    // The centre is half the image size: a 64 by 32 image turns about (32, 16).
    draw_image_rotated(image, g, x, y, color, angle, image->GetWidth() * 0.5f, image->GetHeight() * 0.5f, drawMode);
}

void draw_image_rotated_centered_alpha(Image* image, Graphics* g, float x, float y, float opacity, float angle,
                                       int drawMode)
{
    if (!(opacity > 0))
        return;
    draw_image_rotated_centered(image, g, x, y, opacity_color(opacity), angle, drawMode);
}

void draw_image_quad(Image* image, Graphics* g, float x0, float y0, float x1, float y1, float x2, float y2, float x3,
                     float y3, const Color& color, int drawMode)
{
    if (!image || !g)
        return;
    // The context's draw mode is saved here and restored after the triangles are drawn, so the
    // caller's mode is left as it was.
    const int savedMode = g->GetDrawMode();
    g->SetDrawMode(drawMode);
    const std::uint32_t c = color.ToInt();
    // Two triangles: top-left, top-right, bottom-right and top-left, bottom-left, bottom-right.
    const Kit::TriangleVertex vertices[6] = {
        {x0, y0, 0, 1, 0, 0, 0, 0, c}, {x1, y1, 0, 1, 1, 0, 0, 0, c}, {x2, y2, 0, 1, 1, 1, 0, 0, c},
        {x0, y0, 0, 1, 0, 0, 0, 0, c}, {x3, y3, 0, 1, 0, 1, 0, 0, c}, {x2, y2, 0, 1, 1, 1, 0, 0, c},
    };
    // Both triangles share the first and third corners, so the quad is split along the diagonal
    // from (x0, y0) to (x2, y2).
    g->DrawTrianglesTex(image, vertices, 2);
    g->SetDrawMode(savedMode);
}

void draw_image_quad_alpha(Image* image, Graphics* g, float x0, float y0, float x1, float y1, float x2, float y2,
                           float x3, float y3, float opacity, int drawMode)
{
    // An alpha outside 0..255 would spill into the packed colour channels.
    const double a = opacity * 255 + 0.5;
    // Examples: opacity 1.2 gives 306.5 and is held at 255; opacity -0.1 gives -25 and becomes 0;
    // NaN also becomes 0.
    const int alpha = !(a > 0) ? 0 : a >= 255 ? 255 : static_cast<int>(a);
    draw_image_quad(image, g, x0, y0, x1, y1, x2, y2, x3, y3, Color(255, 255, 255, alpha), drawMode);
}

void draw_image_scaled(Image* image, Graphics* g, float x, float y, float scaleX, float scaleY, const Color& color,
                       int drawMode)
{
    if (!image || !g)
        return;
    // The draw mode, colour and colourise flag are saved here and restored after the draw.
    const int savedMode = g->GetDrawMode();
    const Color savedColor = g->GetColor();
    const bool savedColorize = g->GetColorizeImages();
    g->SetDrawMode(drawMode);
    g->SetColor(color);
    // Colourising is switched on so that the given colour tints the image.
    g->SetColorizeImages(true);

    const float w = static_cast<float>(image->GetWidth());
    const float h = static_cast<float>(image->GetHeight());
    Kit::Transform2D transform;
    transform.Translate(-w * 0.5f, -h * 0.5f);
    transform.Scale(scaleX, scaleY);
    transform.Translate(w * scaleX, h * scaleY);
    transform.Translate(x, y);
    g->DrawImageTransformF(image, transform, 0, 0);

    g->SetDrawMode(savedMode);
    g->SetColor(savedColor);
    g->SetColorizeImages(savedColorize);
}

}  // namespace velto::kit
