#pragma once
// Draws a source rectangle of an image as a quad under a 4 x 4 transform (row vectors, so the
// rectangle's corner (x, y) lands on (x, y, 0, 1) x M divided by w).
#include "kit/graphics/rect.h"
#include "velto/math/matrix4.h"

namespace Kit {
class Graphics;
class Image;
}  // namespace Kit

namespace velto::kit::detail {

void draw_image_transform(Kit::Graphics* g, Kit::Image* image, const Kit::Rect& source, const math::Matrix4& matrix);

}  // namespace velto::kit::detail
