#pragma once
// The device layer's own bitmap font: a contiguous range of 8-bit character codes of a system
// font rendered once into one square A4R4G4B4 texture (white, with the glyph coverage as
// alpha), and for each character the rectangle of its cell in texture coordinates.
#include <cstdint>
#include <map>
#include <memory>

namespace velto::g::d3d {

class Device;
class Texture;

// A glyph's cell in texture coordinates (0 to 1 across the texture): from its left edge to its
// advance width, and from its row's top to the font's height.
struct GlyphRect {
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
};

class Font {
public:
    Font();
    virtual ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Renders the codes first_char..last_char of the face into a new texture of the device,
    // replacing the one the font owned. Throws velto::Exception when the font cannot be made.
    void create(Device* device, const char* face, std::uint32_t point_size, bool bold, bool italic,
                std::uint8_t first_char, std::uint8_t last_char);

    // The glyph's cell; all zero for a code never rendered.
    const GlyphRect& glyph(std::uint16_t code) const;

    // Side of the texture for a point size: 256 up to 20 points, 512 up to 40, else 1024.
    static std::uint32_t texture_side(std::uint32_t point_size);

    Texture* texture() const;
    float space_width() const;
    std::uint16_t first_char() const;
    std::uint16_t last_char() const;
    const std::map<std::uint16_t, GlyphRect>& glyph_map() const;

private:
    struct _Impl_;
    std::unique_ptr<_Impl_> impl_;
};

}  // namespace velto::g::d3d
