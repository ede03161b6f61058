// Pixels drawn through the device layer and read back from the headless renderer: textures
// written through the pixel library into their system copies, drawn with Direct3D's pixel
// centres, blending and alpha test, and drawn the same after a lost device was restored.
#include "d3d/device_fixture.h"
#include "d3d/font.h"
#include "d3d/texture.h"
#include "g/image/image_row.h"

#include <algorithm>
#include <array>

namespace d3d_test {
namespace {

using namespace velto::g::d3d;

constexpr std::uint32_t kBlue = 0xFF0000FF, kRed = 0xFFFF0000;

// A 4x4 texture of the given format whose level 0 receives the 0xAARRGGBB texels through
// the pixel library's converting copy.
void fill_texture(Texture& texture, const std::array<std::uint32_t, 16>& texels)
{
    velto::g::ImageRow source;
    source.set_format(4, 4, velto::g::PelFmt(velto::g::pel_type::rgba8888));
    std::memcpy(source.pixels(), texels.data(), sizeof texels);
    texture.lock_level(0)->assign_from(0, 0, source);
}

class DeviceDrawing : public DeviceTest {
protected:
    void SetUp() override
    {
        DeviceTest::SetUp();
        create_device();
        device->set_render_state(D3DRS_LIGHTING, FALSE);
        device->set_render_state(D3DRS_CULLMODE, D3DCULL_NONE);
        device->set_render_state(D3DRS_ZENABLE, FALSE);
    }

    // Draws the texture 1:1 with its top-left texel on pixel (x, y).
    void draw_texture(Texture& texture, int x, int y)
    {
        texture.set(0);
        draw_quad(x - 0.5f, y - 0.5f, x + 3.5f, y + 3.5f, 0xFFFFFFFF);
    }

    void expect_texels(const std::vector<std::uint32_t>& pixels, int x, int y,
                       const std::array<std::uint32_t, 16>& expected)
    {
        for (int ty = 0; ty < 4; ++ty)
            for (int tx = 0; tx < 4; ++tx)
                EXPECT_EQ(at(pixels, x + tx, y + ty), expected[static_cast<std::size_t>(ty * 4 + tx)])
                    << std::hex << "texel " << tx << "," << ty;
    }
};

TEST_F(DeviceDrawing, QuadAtHalfPixelCornersCoversExactlyItsPixels)
{
    device->clear(0, nullptr, D3DCLEAR_TARGET, kBlue, 0, 1.0f);
    device->set_texture_stage_state(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    device->set_texture_stage_state(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    draw_quad(9.5f, 19.5f, 39.5f, 59.5f, kRed);
    const auto pixels = read_back();
    ASSERT_EQ(pixels.size(), std::size_t(kWidth * kHeight));
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 60; ++x) {
            const bool inside = x >= 10 && x <= 39 && y >= 20 && y <= 59;
            ASSERT_EQ(at(pixels, x, y), inside ? kRed : kBlue) << "at " << x << "," << y;
        }
    // Clearing rectangles touches only them.
    const RECT rects[2] = {{100, 100, 102, 101}, {200, 0, 201, 2}};
    device->clear(2, rects, D3DCLEAR_TARGET, kRed, 0, 1.0f);
    const auto cleared = read_back();
    EXPECT_EQ(at(cleared, 101, 100), kRed);
    EXPECT_EQ(at(cleared, 102, 100), kBlue);
    EXPECT_EQ(at(cleared, 200, 1), kRed);
    EXPECT_EQ(at(cleared, 200, 2), kBlue);
}

TEST_F(DeviceDrawing, TexturesKeepTheirFormatsQuantisationAndComeBackAfterALostDevice)
{
    // 8-bit colours whose 5-, 6- and 4-bit forms widen back to other values.
    std::array<std::uint32_t, 16> texels;
    for (std::size_t i = 0; i < texels.size(); ++i)
        texels[i] = 0xFF000000u | static_cast<std::uint32_t>(i * 0x0F1D3B + 0x123456);
    texels[0] = 0xFF123456;
    texels[15] = 0xFFFFFFFF;
    Texture full(device.get()), r5g6b5(device.get()), a4r4g4b4(device.get());
    full.create(4, 4, D3DFMT_A8R8G8B8, 1, D3DPOOL_DEFAULT, 0, 0, nullptr);
    r5g6b5.create(4, 4, D3DFMT_R5G6B5, 1, D3DPOOL_DEFAULT, 0, 0, nullptr);
    a4r4g4b4.create(4, 4, D3DFMT_A4R4G4B4, 1, D3DPOOL_MANAGED, 0, 0, nullptr);
    for (Texture* t : {&full, &r5g6b5, &a4r4g4b4})
        fill_texture(*t, texels);

    // The texels hold the pixel library's 16-bit values; the renderer widens each channel back
    // to 8 bits by repeating its bits.
    auto widen = [](std::uint32_t v, int bits) { return (v << (8 - bits)) | (v >> (2 * bits - 8)); };
    std::array<std::uint32_t, 16> expected565, expected4444;
    for (std::size_t i = 0; i < texels.size(); ++i) {
        const std::uint32_t p = velto::g::convert_pixel_value(texels[i], velto::g::pel_type::rgba8888,
                                                              velto::g::pel_type::rgb565);
        expected565[i] = 0xFF000000u | widen(p >> 11, 5) << 16 | widen((p >> 5) & 63, 6) << 8 | widen(p & 31, 5);
        const std::uint32_t q = velto::g::convert_pixel_value(texels[i], velto::g::pel_type::rgba8888,
                                                              velto::g::pel_type::rgba4444);
        expected4444[i] = 0xFF000000u | ((q >> 8) & 15) * 17 << 16 | ((q >> 4) & 15) * 17 << 8 | (q & 15) * 17;
    }
    EXPECT_EQ(expected565[0], 0xFF103452u);  // 0x123456 in 5-6-5
    EXPECT_EQ(expected4444[0], 0xFF113355u);

    auto draw_all = [&] {
        device->clear(0, nullptr, D3DCLEAR_TARGET, kBlue, 0, 1.0f);
        draw_texture(full, 100, 200);
        draw_texture(r5g6b5, 110, 200);
        draw_texture(a4r4g4b4, 120, 200);
        return read_back();
    };
    auto check = [&](const std::vector<std::uint32_t>& pixels) {
        expect_texels(pixels, 100, 200, texels);
        expect_texels(pixels, 110, 200, expected565);
        expect_texels(pixels, 120, 200, expected4444);
        EXPECT_EQ(at(pixels, 99, 200), kBlue);
        EXPECT_EQ(at(pixels, 104, 203), kBlue);
    };
    check(draw_all());

    // Lost, then resettable: the default-pool textures are dropped and sent again from their copies.
    platform::d3d9::test::set_health(d3d_device(), platform::d3d9::test::Health::NotReset);
    device->present(nullptr, nullptr, nullptr);
    ASSERT_EQ(platform::d3d9::test::health(d3d_device()), platform::d3d9::test::Health::Operational);
    EXPECT_EQ(full.video_texture(), nullptr);
    // The replayed records hold the drawing state; the transform-free vertex format is set again.
    check(draw_all());
}

TEST_F(DeviceDrawing, AlphaBlendingAndAlphaTestAsConfigured)
{
    // Alpha nibbles 7, 8, 9 and 15 of a red A4R4G4B4 texture: 0x77, 0x88, 0x99, 0xFF.
    const std::array<std::uint32_t, 16> texels = {
        0x77FF0000, 0x88FF0000, 0x99FF0000, 0xFFFF0000, 0x77FF0000, 0x88FF0000, 0x99FF0000, 0xFFFF0000,
        0x77FF0000, 0x88FF0000, 0x99FF0000, 0xFFFF0000, 0x77FF0000, 0x88FF0000, 0x99FF0000, 0xFFFF0000};
    Texture texture(device.get());
    texture.create(4, 4, D3DFMT_A4R4G4B4, 1, D3DPOOL_MANAGED, 0, 0, nullptr);
    fill_texture(texture, texels);
    device->set_texture_stage_state(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->set_texture_stage_state(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    device->set_render_state(D3DRS_ALPHABLENDENABLE, TRUE);
    device->set_render_state(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    device->set_render_state(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    device->set_render_state(D3DRS_ALPHATESTENABLE, TRUE);
    device->set_render_state(D3DRS_ALPHAREF, 0x88);
    device->set_render_state(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    device->clear(0, nullptr, D3DCLEAR_TARGET, kBlue, 0, 1.0f);
    draw_texture(texture, 50, 50);
    device->set_render_state(D3DRS_ALPHAFUNC, D3DCMP_LESSEQUAL);
    draw_texture(texture, 60, 50);
    const auto pixels = read_back();
    for (int y = 50; y < 54; ++y) {
        // GREATER than 0x88: 0x77 and 0x88 are dropped, 0x99 blends, 0xFF replaces.
        EXPECT_EQ(at(pixels, 50, y), kBlue);
        EXPECT_EQ(at(pixels, 51, y), kBlue);
        const std::uint32_t blended = at(pixels, 52, y);
        EXPECT_NEAR((blended >> 16) & 0xFF, 0x99, 1);
        EXPECT_NEAR(blended & 0xFF, 0xFF - 0x99, 1);
        EXPECT_EQ(at(pixels, 53, y), kRed);
        // LESSEQUAL: only 0x77 and 0x88 blend in.
        EXPECT_NEAR((at(pixels, 60, y) >> 16) & 0xFF, 0x77, 1);
        EXPECT_NEAR((at(pixels, 61, y) >> 16) & 0xFF, 0x88, 1);
        EXPECT_EQ(at(pixels, 62, y), kBlue);
        EXPECT_EQ(at(pixels, 63, y), kBlue);
    }
}

TEST_F(DeviceDrawing, PalettedTextureDrawsThroughItsSlotAfterTheRestoreToo)
{
    const std::uint32_t colours[2] = {0xFF102030, 0xFFFF0080};
    const velto::g::Palette palette(velto::g::pel_type::rgba8888, 2, colours);
    Texture texture(device.get());
    texture.create(4, 4, D3DFMT_P8, 1, D3DPOOL_DEFAULT, 0, 0, &palette);
    // Another palette takes the slot after it, so drawing needs the right current palette.
    const std::uint32_t others[1] = {0xFF00FF00};
    const velto::g::Palette other_palette(velto::g::pel_type::rgba8888, 1, others);
    Texture other(device.get());
    other.create(4, 4, D3DFMT_P8, 1, D3DPOOL_MANAGED, 0, 0, &other_palette);
    // Indices are written through locks: the pixel library fills no palettised image.
    auto write_indices = [](Texture& t, auto index_of) {
        std::unique_ptr<Surface> level = t.lock_level(0);
        velto::g::Image::Lock lock;
        level->lock(lock, nullptr, velto::g::Image::lock_write);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x)
                lock.bits[y * lock.pitch + x] = static_cast<std::uint8_t>(index_of(x, y));
    };
    write_indices(texture, [](int x, int y) { return (y * 4 + x) % 2; });
    write_indices(other, [](int, int) { return 0; });
    device->set_texture_stage_state(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    std::array<std::uint32_t, 16> expected;
    for (std::size_t i = 0; i < expected.size(); ++i)
        expected[i] = colours[i % 2];
    auto draw = [&] {
        device->clear(0, nullptr, D3DCLEAR_TARGET, kBlue, 0, 1.0f);
        draw_texture(other, 0, 0);
        draw_texture(texture, 10, 0);
        return read_back();
    };
    auto pixels = draw();
    expect_texels(pixels, 10, 0, expected);
    EXPECT_EQ(at(pixels, 0, 0), 0xFF00FF00u);

    platform::d3d9::test::set_health(d3d_device(), platform::d3d9::test::Health::NotReset);
    device->present(nullptr, nullptr, nullptr);
    pixels = draw();
    expect_texels(pixels, 10, 0, expected);
    EXPECT_EQ(at(pixels, 0, 0), 0xFF00FF00u);
}

TEST_F(DeviceDrawing, DefaultFontGlyphsDrawFromItsTextureBeforeAndAfterAReset)
{
    Font* font = device->default_font();
    ASSERT_NE(font, nullptr);
    Texture& texture = *font->texture();
    ASSERT_EQ(texture.width(), 256u);
    std::vector<bool> covered;
    {
        std::unique_ptr<Surface> level = texture.lock_level(0);
        velto::g::Image::Lock lock;
        level->lock(lock, nullptr, velto::g::Image::lock_read);
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                covered.push_back(reinterpret_cast<const std::uint16_t*>(lock.bits + y * lock.pitch)[x] != 0);
        level->unlock(lock);
        lock.bits = nullptr;
    }
    ASSERT_NE(std::count(covered.begin(), covered.end(), true), 0);
    ASSERT_NE(std::count(covered.begin(), covered.end(), false), 0);

    device->set_texture_stage_state(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    // The whole texture 1:1 at the top-left corner: white where a glyph covers its texel.
    auto mismatches = [&] {
        device->clear(0, nullptr, D3DCLEAR_TARGET, kBlue, 0, 1.0f);
        texture.set(0);
        draw_quad(-0.5f, -0.5f, 255.5f, 255.5f, 0xFFFFFFFF);
        const auto pixels = read_back();
        int wrong = 0;
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                const bool glyph = covered[static_cast<std::size_t>(y * 256 + x)];
                wrong += at(pixels, x, y) != (glyph ? 0xFFFFFFFFu : 0xFF000000u);
            }
        return wrong;
    };
    EXPECT_EQ(mismatches(), 0);

    // The managed texture lives through the reset: the same font and texture, drawn the same.
    IDirect3DTexture9* video = texture.video_texture();
    platform::d3d9::test::set_health(d3d_device(), platform::d3d9::test::Health::NotReset);
    device->present(nullptr, nullptr, nullptr);
    ASSERT_EQ(platform::d3d9::test::health(d3d_device()), platform::d3d9::test::Health::Operational);
    EXPECT_EQ(device->default_font(), font);
    EXPECT_EQ(texture.video_texture(), video);
    EXPECT_EQ(mismatches(), 0);
}

}  // namespace
}  // namespace d3d_test
