/*
 * Renders a contiguous range of characters of a GDI font into one square texture and records each
 * character's cell in texture coordinates. create works in a fixed order: it replaces the owned
 * texture, draws every glyph white on black into a 32-bit top-down DIB section, flushes GDI,
 * copies the coverage into the texture's level 0 in whichever of two texel formats the texture
 * ended up with, and regenerates the mip levels. glyph then answers lookups from a 256-entry table
 * for 8-bit codes and from a map for any other code.
 */
#include "d3d/font.h"

#include "d3d/surface.h"
#include "d3d/texture.h"
#include "platform/fonts/gdi.h"
#include "velto/errors/exception.h"

#include <array>
#include <cstring>

namespace velto::g::d3d {

namespace {

// Passed to CreateFontA as the output-precision and pitch-and-family arguments.
constexpr DWORD out_default_precis = 0;
constexpr DWORD variable_pitch = 2;

// Texels of the font: white, with the glyph's 4-bit coverage as alpha; no coverage is 0.
std::uint16_t a4r4g4b4_texel(std::uint32_t dib_pixel)
{
    // The text is white on black, so every channel carries the coverage: take blue's upper half.
    const std::uint32_t coverage = (dib_pixel >> 4) & 0xF;
    // The 4-bit coverage becomes alpha and the colour bits are all set. For example, a pixel of
    // 0x00B0B0B0 has coverage 0xB and gives the texel 0xBFFF.
    return coverage ? static_cast<std::uint16_t>((coverage << 12) | 0x0FFF) : 0;
}

// Same as the 16-bit form, with alpha widened to 8 bits by multiplying by 17 (0xF gives 0xFF, 0xB
// gives 0xBB), so 0x00B0B0B0 gives 0xBBFFFFFF.
std::uint32_t a8r8g8b8_texel(std::uint32_t dib_pixel)
{
    const std::uint32_t coverage = (dib_pixel >> 4) & 0xF;
    return coverage ? ((coverage * 17u) << 24) | 0x00FFFFFFu : 0;
}

// Copies the DIB into the locked level, clipped to both the texture size and the DIB side, so a
// texture that differs from side x side never reads or writes outside either buffer.
template <class Texel, class Convert>
void copy_rows(const std::uint32_t* dib, std::uint32_t side, const Image::Lock& lock, std::uint32_t width,
               std::uint32_t height, Convert convert)
{
    for (std::uint32_t y = 0; y < height && y < side; ++y) {
        // Rows are stepped by the lock's pitch, which can be wider than width times the texel
        // size.
        auto* row = reinterpret_cast<Texel*>(lock.bits + static_cast<std::ptrdiff_t>(y) * lock.pitch);
        for (std::uint32_t x = 0; x < width && x < side; ++x)
            row[x] = static_cast<Texel>(convert(dib[y * side + x]));
    }
}

}  // namespace

// Owns the texture while owns_texture is set. glyph_table serves codes below 256, and glyph_map
// also holds every rendered code for callers that iterate it.
struct Font::_Impl_ {
    Device* device = nullptr;
    Texture* texture = nullptr;
    bool owns_texture = true;
    float space_width = 1.0f;
    float spare[2] = {0.0f, 0.0f};
    std::uint16_t first_char = 0;
    std::uint16_t last_char = 0;
    std::map<std::uint16_t, GlyphRect> glyph_map;
    std::array<GlyphRect, 256> glyph_table{};
};

Font::Font() : impl_(new _Impl_) {}

// Deleting a null texture, which happens when create was never called, does nothing.
Font::~Font()
{
    if (impl_->owns_texture)
        delete impl_->texture;
}

// For example, 12 points gives 256, 24 gives 512 and 48 gives 1024.
std::uint32_t Font::texture_side(std::uint32_t point_size)
{
    if (point_size <= 20)
        return 256;
    if (point_size <= 40)
        return 512;
    return 1024;
}

void Font::create(Device* device, const char* face, std::uint32_t point_size, bool bold, bool italic,
                  std::uint8_t first_char, std::uint8_t last_char)
{
    _Impl_& m = *impl_;
    m.first_char = first_char;
    m.last_char = last_char;
    m.device = device;
    const std::uint32_t side = texture_side(point_size);

    // The old texture is deleted and the pointer cleared before the new one is made, so a throw
    // while it is being created does not leave a dangling pointer behind.
    if (m.owns_texture)
        delete m.texture;
    m.texture = nullptr;
    auto texture = std::make_unique<Texture>(device);
    // The device may adjust both the size and the format, which is why ratio and the two
    // conversion branches below exist.
    texture->create(side, side, D3DFMT_A4R4G4B4, 1, D3DPOOL_MANAGED, 0, 1, nullptr);
    m.texture = texture.release();
    m.owns_texture = true;
    // Is 1 unless the device shrank or grew the texture. It scales the font so the glyphs keep
    // their proportion to the texture actually used.
    const float ratio = static_cast<float>(m.texture->width()) / static_cast<float>(side);

    HDC dc = CreateCompatibleDC(nullptr);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = static_cast<LONG>(side);
    // A negative height makes the DIB top-down, so DIB row y is texture row y in copy_rows.
    info.bmiHeader.biHeight = -static_cast<LONG>(side);  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);

    // Converts points to pixels at the screen's vertical DPI. For example, 12 points at 96 DPI
    // with ratio 1 gives MulDiv(12, 96, 72) = 16 pixels.
    const int pixel_height = MulDiv(static_cast<int>(point_size),
                                    static_cast<int>(static_cast<float>(GetDeviceCaps(dc, LOGPIXELSY)) * ratio), 72);
    // A negative height asks GDI for a character height, not a cell height, of pixel_height.
    HFONT font = CreateFontA(-pixel_height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, italic ? 1 : 0, 0, 0, DEFAULT_CHARSET,
                             out_default_precis, CLIP_DEFAULT_PRECIS, ANTIALIASED_QUALITY, variable_pitch, face);
    // The DC and the DIB section are freed before throwing, because nothing else owns them yet.
    if (!font) {
        DeleteDC(dc);
        DeleteObject(dib);
        VELTO_THROW(velto::Exception("Can't create font"));
    }
    SelectObject(dc, dib);
    SelectObject(dc, font);
    SetTextColor(dc, 0x00FFFFFF);
    // The section starts black, which is the background the cells are drawn on.
    SetBkMode(dc, TRANSPARENT);

    int x = 0;
    int y = 0;
    // c is unsigned so that last_char 255 ends the loop instead of wrapping an 8-bit counter.
    for (unsigned c = first_char; c <= last_char; ++c) {
        wchar_t text[2] = {static_cast<wchar_t>(c), 0};
        RECT extent{0, 0, 0, 0};
        // DT_CALCRECT only measures. cx is the advance width and cy the line height that the cell
        // uses.
        DrawTextExW(dc, text, 1, &extent, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX, nullptr);
        const int cx = extent.right - extent.left;
        const int cy = extent.bottom - extent.top;
        // Glyphs are packed left to right with a 1-pixel gap. With side 256, x 250 and cx 8, 250 +
        // 8 + 1 > 256, so the glyph starts a new row cy + 1 pixels lower.
        if (x + cx + 1 > static_cast<int>(side)) {
            y += cy + 1;
            x = 0;
        }
        TextOutW(dc, x, y, text, 1);
        const float s = static_cast<float>(side);
        // Pixel edges divided by side give texture coordinates from 0 to 1.
        const GlyphRect rect{x / s, y / s, (x + cx) / s, (y + cy) / s};
        m.glyph_map.emplace(static_cast<std::uint16_t>(c), rect);
        m.glyph_table[c] = rect;
        x += cx + 1;
    }
    // GDI may batch the drawing, so it must be flushed before the DIB bits are read.
    GdiFlush();
    const GlyphRect& space = glyph(32);
    // Is in pixels of the DIB. It is 0 when the space character was not in the rendered range.
    m.space_width = (space.right - space.left) * static_cast<float>(side);

    {
        // lock_level marks the texture dirty, so the written pixels reach video memory at the next
        // binding.
        std::unique_ptr<Surface> surface = m.texture->lock_level(0);
        Image::Lock lock;
        if (surface)
            surface->lock(lock, nullptr, Image::lock_write);
        if (lock.bits && bits) {
            const auto* dib_pixels = static_cast<const std::uint32_t*>(bits);
            const std::uint32_t width = m.texture->width(), height = m.texture->height();
            if (m.texture->format() == D3DFMT_A8R8G8B8)
                copy_rows<std::uint32_t>(dib_pixels, side, lock, width, height, a8r8g8b8_texel);
            else if (m.texture->format() == D3DFMT_A4R4G4B4)
                copy_rows<std::uint16_t>(dib_pixels, side, lock, width, height, a4r4g4b4_texel);
        }
        if (lock.bits) {
            surface->unlock(lock);
            // Is cleared after the explicit unlock so that nothing unlocks the surface a second
            // time.
            lock.bits = nullptr;  // unlocked: the record's destructor has nothing left to do
        }
    }

    DeleteDC(dc);
    DeleteObject(dib);
    DeleteObject(font);
    // Runs after the level is unlocked, because it locks level 0 again as its source.
    m.texture->update_mip_levels();
}

const GlyphRect& Font::glyph(std::uint16_t code) const
{
    // Codes below 256 never reach the map. A code in that range that was never rendered gives the
    // zeroed table entry.
    if (code < 256)
        return impl_->glyph_table[code];
    const auto it = impl_->glyph_map.find(code);
    if (it != impl_->glyph_map.end())
        return it->second;
    // A shared all-zero rectangle lets the function return a reference even for unknown codes.
    static const GlyphRect none;
    return none;
}

Texture* Font::texture() const { return impl_->texture; }
float Font::space_width() const { return impl_->space_width; }
std::uint16_t Font::first_char() const { return impl_->first_char; }
std::uint16_t Font::last_char() const { return impl_->last_char; }
const std::map<std::uint16_t, GlyphRect>& Font::glyph_map() const { return impl_->glyph_map; }

}  // namespace velto::g::d3d
