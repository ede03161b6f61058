/*
 * Turns a source rectangle of an image into two textured triangles, maps each corner through the
 * matrix with a divide by w, and hands them to the Graphics triangle draw.
 */
#include "velto/kit/gui/spots/detail/draw_image_transform.h"

#include "kit/graphics/graphics.h"
#include "kit/graphics/image.h"

namespace velto::kit::detail {

void draw_image_transform(Kit::Graphics* g, Kit::Image* image, const Kit::Rect& source, const math::Matrix4& m)
{
    // Empty images return early, which also keeps the texture-coordinate divisions below from
    // dividing by zero.
    if (!image || image->GetWidth() <= 0 || image->GetHeight() <= 0)
        return;
    const double iw = image->GetWidth(), ih = image->GetHeight();
    // Texture coordinates are fractions of the image: source x 32, width 16 in a 64-wide image
    // gives u0 0.5 and u1 0.75.
    const float u0 = static_cast<float>(source.mX / iw), u1 = static_cast<float>((source.mX + source.mWidth) / iw);
    const float v0 = static_cast<float>(source.mY / ih), v1 = static_cast<float>((source.mY + source.mHeight) / ih);
    const float w = static_cast<float>(source.mWidth), h = static_cast<float>(source.mHeight);
    struct Corner {
        float x, y, u, v;
    };
    // Two triangles; every vertex takes the draw's colour (vertex colour 0).
    const Corner corners[6] = {{0, 0, u0, v0}, {w, 0, u1, v0}, {0, h, u0, v1},
                               {w, h, u1, v1}, {0, h, u0, v1}, {w, 0, u1, v0}};
    Kit::TriangleVertex vertices[6];
    for (int i = 0; i < 6; ++i) {
        const Corner& c = corners[i];
        // Row 2 of the matrix is skipped because the corner's z is 0; row 3 adds the translation.
        const float x = c.x * m.m[0][0] + c.y * m.m[1][0] + m.m[3][0];
        const float y = c.x * m.m[0][1] + c.y * m.m[1][1] + m.m[3][1];
        const float z = c.x * m.m[0][2] + c.y * m.m[1][2] + m.m[3][2];
        const float wh = c.x * m.m[0][3] + c.y * m.m[1][3] + m.m[3][3];
        // The reciprocal of w divides x and y and is also stored in the vertex; z is left
        // undivided.
        const float r = 1.0f / wh;
        vertices[i] = Kit::TriangleVertex{x * r - 0.5f, y * r - 0.5f, z, r, c.u, c.v, 0, 0, 0};
    }
    g->DrawTrianglesTex(image, vertices, 2);
}

}  // namespace velto::kit::detail
