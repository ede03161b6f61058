#pragma once
// How each Direct3D format this layer supports is stored in OpenGL. Pixels keep their Direct3D
// memory layout in system memory (what LockRect hands out); the GL transfer format/type pair
// reads that layout unchanged, and the internal format keeps the bit depth.
#include "platform/d3d9/d3d9.h"

#include <epoxy/gl.h>

#include <array>

namespace platform::d3d9 {

struct FormatInfo {
    D3DFORMAT format;
    UINT bytes;          // bytes per pixel in system memory
    GLenum internal;     // GL internal format (0 for P8: expanded through the palette)
    GLenum transfer;     // GL pixel transfer format
    GLenum type;         // GL pixel transfer type
    bool texture;        // usable as a texture
    bool render_target;  // usable as a colour render target
    bool depth;          // a depth-stencil format
    bool has_alpha;      // the format stores alpha (others read alpha as 1)
};

// The entry of a format, or nullptr when this layer does not support it.
const FormatInfo* format_info(D3DFORMAT format);

// Formats a display (and a full-screen back buffer) may have.
bool is_display_format(D3DFORMAT format);

// A Direct3D colour (0xAARRGGBB) as GL's floating-point red, green, blue and alpha.
inline std::array<GLfloat, 4> rgba_of(D3DCOLOR argb)
{
    return {static_cast<GLfloat>((argb >> 16) & 0xFF) / 255.0f, static_cast<GLfloat>((argb >> 8) & 0xFF) / 255.0f,
            static_cast<GLfloat>(argb & 0xFF) / 255.0f, static_cast<GLfloat>((argb >> 24) & 0xFF) / 255.0f};
}

}  // namespace platform::d3d9
