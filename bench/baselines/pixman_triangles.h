#pragma once
// pixman drawing the textured triangles of the software rasteriser: pixman's own triangle
// compositing, through a one-bit (aliased) mask as the rasteriser covers pixels, from a
// premultiplied copy of the texture placed by the affine map from the screen to the texels. The
// rasteriser covers a pixel when its top-left corner lies in the triangle and samples the texture
// there; pixman samples pixel centres, so its triangles and its map are moved by half a pixel.
#include <pixman.h>

#include <cstdint>
#include <vector>

namespace baseline {

// A vertex as the rasteriser takes it: screen position, texture coordinates 0..1.
struct TexturedVertex {
    float x, y, u, v;
};

class PixmanTriangles {
public:
    // texels: straight-alpha 0xAARRGGBB words, width x height; dest: 0xAARRGGBB rows of destWidth.
    PixmanTriangles(const std::uint32_t* texels, int width, int height, std::uint32_t* dest, int destWidth,
                    int destHeight, bool bilinear)
        : premultiplied_(texels, texels + width * height), width_(width), height_(height), bilinear_(bilinear)
    {
        for (std::uint32_t& p : premultiplied_) {
            const std::uint32_t a = p >> 24;
            auto times = [a](std::uint32_t c) { return (c * a + 127) / 255; };
            p = a << 24 | times(p >> 16 & 0xFF) << 16 | times(p >> 8 & 0xFF) << 8 | times(p & 0xFF);
        }
        texture_ = pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height, premultiplied_.data(), width * 4);
        dest_ = pixman_image_create_bits(PIXMAN_a8r8g8b8, destWidth, destHeight, dest, destWidth * 4);
        pixman_image_set_filter(texture_, bilinear ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST, nullptr, 0);
    }
    ~PixmanTriangles()
    {
        pixman_image_unref(texture_);
        pixman_image_unref(dest_);
    }
    PixmanTriangles(const PixmanTriangles&) = delete;
    PixmanTriangles& operator=(const PixmanTriangles&) = delete;

    // The triangles (a, b, c) and (b, d, c) of a parallelogram a, b, c, d (a strip of four), whose
    // texture coordinates follow one affine map.
    void draw_parallelogram(const TexturedVertex& a, const TexturedVertex& b, const TexturedVertex& c,
                            const TexturedVertex& d)
    {
        set_map(a, b, c);
        auto point = [](const TexturedVertex& v) {
            return pixman_point_fixed_t{pixman_double_to_fixed(v.x + 0.5), pixman_double_to_fixed(v.y + 0.5)};
        };
        const pixman_triangle_t triangles[2] = {{point(a), point(b), point(c)}, {point(b), point(d), point(c)}};
        pixman_composite_triangles(PIXMAN_OP_OVER, texture_, dest_, PIXMAN_a1, 0, 0, 0, 0, 2, triangles);
    }

private:
    // The texture placed so that a pixel centre (x + 0.5, y + 0.5) reads the texel position the
    // rasteriser computes at (x, y). pixman's nearest texel is the one left of a position exactly
    // on a texel's edge, the rasteriser's the one right of it: one step of the fixed point to the
    // right makes them agree.
    void set_map(const TexturedVertex& a, const TexturedVertex& b, const TexturedVertex& c)
    {
        const double x1 = b.x - a.x, y1 = b.y - a.y, x2 = c.x - a.x, y2 = c.y - a.y;
        const double det = x1 * y2 - x2 * y1;
        if (det == 0)
            return;
        auto row = [&](double ta, double tb, double tc, pixman_fixed_t* out) {
            const double d1 = tb - ta, d2 = tc - ta;
            const double mx = (d1 * y2 - d2 * y1) / det, my = (x1 * d2 - x2 * d1) / det;
            out[0] = pixman_double_to_fixed(mx);
            out[1] = pixman_double_to_fixed(my);
            out[2] = pixman_double_to_fixed(ta - mx * (a.x + 0.5) - my * (a.y + 0.5)) +
                     (bilinear_ ? 0 : pixman_fixed_e);
        };
        pixman_transform_t map{};
        row(double(a.u) * width_, double(b.u) * width_, double(c.u) * width_, map.matrix[0]);
        row(double(a.v) * height_, double(b.v) * height_, double(c.v) * height_, map.matrix[1]);
        map.matrix[2][2] = pixman_fixed_1;
        pixman_image_set_transform(texture_, &map);
    }

    std::vector<std::uint32_t> premultiplied_;
    int width_, height_;
    bool bilinear_;
    pixman_image_t* texture_ = nullptr;
    pixman_image_t* dest_ = nullptr;
};

}  // namespace baseline
