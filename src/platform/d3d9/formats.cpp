/*
 * Looks up a Direct3D format in a fixed table of GL storage descriptions by linear scan, and names
 * the formats accepted as display formats. Each lookup walks the table from the top and returns
 * the first matching row, so a format listed twice would only ever yield its first row.
 */
#include "platform/d3d9/formats.h"

namespace platform::d3d9 {

namespace {

// One row per supported format, in FormatInfo's field order. P8 has internal format 0 because
// upload expands it to RGBA8 through a palette. The D24S8 row's type GL_UNSIGNED_INT_24_8 packs
// depth and stencil into one 32-bit value, matching GL_DEPTH_STENCIL.
constexpr FormatInfo kFormats[] = {
    // format             bytes internal               transfer       type                                tex    rt
    // depth  alpha
    {D3DFMT_A8R8G8B8, 4, GL_RGBA8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, true, true, false, true},
    {D3DFMT_X8R8G8B8, 4, GL_RGB8, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV, true, true, false, false},
    {D3DFMT_R8G8B8, 3, GL_RGB8, GL_BGR, GL_UNSIGNED_BYTE, true, false, false, false},
    {D3DFMT_R5G6B5, 2, GL_RGB565, GL_RGB, GL_UNSIGNED_SHORT_5_6_5, true, true, false, false},
    {D3DFMT_X1R5G5B5, 2, GL_RGB5, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, true, true, false, false},
    {D3DFMT_A1R5G5B5, 2, GL_RGB5_A1, GL_BGRA, GL_UNSIGNED_SHORT_1_5_5_5_REV, true, true, false, true},
    {D3DFMT_A4R4G4B4, 2, GL_RGBA4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, true, true, false, true},
    {D3DFMT_X4R4G4B4, 2, GL_RGB4, GL_BGRA, GL_UNSIGNED_SHORT_4_4_4_4_REV, true, false, false, false},
    {D3DFMT_R3G3B2, 1, GL_R3_G3_B2, GL_RGB, GL_UNSIGNED_BYTE_3_3_2, true, false, false, false},
    {D3DFMT_A8, 1, GL_ALPHA8, GL_ALPHA, GL_UNSIGNED_BYTE, true, false, false, true},
    {D3DFMT_L8, 1, GL_LUMINANCE8, GL_LUMINANCE, GL_UNSIGNED_BYTE, true, false, false, false},
    {D3DFMT_A8L8, 2, GL_LUMINANCE8_ALPHA8, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, true, false, false, true},
    {D3DFMT_A2B10G10R10, 4, GL_RGB10_A2, GL_RGBA, GL_UNSIGNED_INT_2_10_10_10_REV, true, false, false, true},
    {D3DFMT_A2R10G10B10, 4, GL_RGB10_A2, GL_BGRA, GL_UNSIGNED_INT_2_10_10_10_REV, true, false, false, true},
    {D3DFMT_P8, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, true, false, false, true},
    {D3DFMT_D16, 2, GL_DEPTH_COMPONENT16, GL_DEPTH_COMPONENT, GL_UNSIGNED_SHORT, false, false, true, false},
    {D3DFMT_D24X8, 4, GL_DEPTH_COMPONENT24, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, false, false, true, false},
    {D3DFMT_D24S8, 4, GL_DEPTH24_STENCIL8, GL_DEPTH_STENCIL, GL_UNSIGNED_INT_24_8, false, false, true, false},
    {D3DFMT_D32, 4, GL_DEPTH_COMPONENT32, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, false, false, true, false},
};

}  // namespace

const FormatInfo* format_info(D3DFORMAT format)
{
    for (const FormatInfo& info : kFormats)
        if (info.format == format)
            return &info;
    // make_level and the lock paths use the result without a null check, so formats reaching them
    // must be in the table.
    return nullptr;
}

bool is_display_format(D3DFORMAT format)
{
    // Only these three formats qualify, none of them with alpha. A8R8G8B8 is in the table but is
    // not a display format.
    return format == D3DFMT_X8R8G8B8 || format == D3DFMT_R5G6B5 || format == D3DFMT_X1R5G5B5;
}

}  // namespace platform::d3d9
