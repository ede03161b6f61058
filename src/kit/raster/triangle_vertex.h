#pragma once
// The vertex of textured triangle lists, for software and Direct3D images alike: three vertices
// make a triangle.
#include <cstdint>

namespace Kit {

struct TriangleVertex {
    float x, y, z, rhw;
    float u, v;           // texture coordinates, 0..1 over the image
    float u2, v2;         // coordinates in the second texture
    std::uint32_t color;  // 0xAARRGGBB; 0 stands for the draw's colour
};

}  // namespace Kit
