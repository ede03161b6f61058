#pragma once
// Image draws of the GUI layer with their own opacity or colour, draw mode, scale, rotation or
// corner points. Unlike the Graphics draws they ignore the context's colour, colourising, draw
// mode and scale, round integer positions to the nearest pixel and leave the context unchanged.
// Every function does nothing when the image or the Graphics is null.
#include "kit/graphics/color.h"
#include "kit/graphics/image.h"

namespace Kit {
class Graphics;
}

namespace velto::kit {

void draw_image(Kit::Image* image, Kit::Graphics* g, int x, int y);
void draw_image(const Kit::ImagePtr& image, Kit::Graphics* g, int x, int y);
// The opacity forms draw in white of alpha opacity x 255 (opacity above 1 counts as 1) and draw
// nothing for an opacity of 0 or less.
void draw_image_alpha(Kit::Image* image, Kit::Graphics* g, int x, int y, float opacity, int drawMode);
void draw_image_colored(Kit::Image* image, Kit::Graphics* g, int x, int y, const Kit::Color& color, int drawMode);
void draw_image_colored_scaled(Kit::Image* image, Kit::Graphics* g, int x, int y, const Kit::Color& color, float scale,
                               int drawMode);
void draw_image_alpha_scaled(Kit::Image* image, Kit::Graphics* g, int x, int y, float opacity, float scale,
                             int drawMode);
// Through the Graphics' own stretched draw: its colour, draw mode and fast-stretch flag apply.
void draw_image_stretched(Kit::Image* image, Kit::Graphics* g, int x, int y, int width, int height);
void draw_image_colored_f(Kit::Image* image, Kit::Graphics* g, float x, float y, const Kit::Color& color, int drawMode);
// The angle turns the opposite way to Graphics::DrawImageRotatedF; the centre is relative to the
// image's top-left corner.
void draw_image_rotated(Kit::Image* image, Kit::Graphics* g, float x, float y, const Kit::Color& color, float angle,
                        float centerX, float centerY, int drawMode);
void draw_image_rotated_alpha(Kit::Image* image, Kit::Graphics* g, float x, float y, float opacity, float angle,
                              float centerX, float centerY, int drawMode);
void draw_image_rotated_centered(Kit::Image* image, Kit::Graphics* g, float x, float y, const Kit::Color& color,
                                 float angle, int drawMode);
void draw_image_rotated_centered_alpha(Kit::Image* image, Kit::Graphics* g, float x, float y, float opacity,
                                       float angle, int drawMode);
// The image's top-left, top-right, bottom-right and bottom-left corners go to (x0, y0) .. (x3, y3).
void draw_image_quad(Kit::Image* image, Kit::Graphics* g, float x0, float y0, float x1, float y1, float x2, float y2,
                     float x3, float y3, const Kit::Color& color, int drawMode);
// The opacity is neither limited to 1 nor tested for > 0; the resulting alpha is kept in 0..255.
void draw_image_quad_alpha(Kit::Image* image, Kit::Graphics* g, float x0, float y0, float x1, float y1, float x2,
                           float y2, float x3, float y3, float opacity, int drawMode);
// Scaled about the image's centre, with the scaled image's top-left corner at (x, y).
void draw_image_scaled(Kit::Image* image, Kit::Graphics* g, float x, float y, float scaleX, float scaleY,
                       const Kit::Color& color, int drawMode);

}  // namespace velto::kit
