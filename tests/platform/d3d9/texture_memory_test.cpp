// Textures that GL holds exactly give up their copy in system memory once drawn, and a lock gives
// the very bytes back; textures GL cannot give back bit for bit, and textures that keep changing,
// keep their copy.
#include "platform/d3d9/gl_device_fixture.h"

#include <ostream>
#include <string>

namespace d3d9_test {
namespace {

// One parameterised case: the format under test, its bytes per texel, and whether drawing is
// expected to free the texture's copy in system memory.
struct TextureCase {
    const char* name;
    D3DFORMAT format;
    UINT bytes;
    bool given_up;
};

// Lets googletest print a failing case by its name instead of dumping the struct's raw bytes.
void PrintTo(const TextureCase& c, std::ostream* out) { *out << c.name; }

// Bytes of every value, so that every bit of every channel is seen to come back.
std::vector<std::uint8_t> pattern(std::size_t count, unsigned seed)
{
    std::vector<std::uint8_t> bytes(count);
    for (std::uint8_t& b : bytes) {
        // A linear congruential step; the byte is taken from bits 16 to 23, since the low bits of
        // such a generator repeat with a short period.
        seed = seed * 1103515245u + 12345u;
        b = static_cast<std::uint8_t>(seed >> 16);
    }
    return bytes;
}

class TextureMemory : public GlDevice, public ::testing::WithParamInterface<TextureCase> {
protected:
    // Binds the texture to stage 0 and makes the stage output the texture colour, so the draw
    // really samples it, then unbinds it again.
    void draw_with(IDirect3DTexture9* texture)
    {
        device->SetTexture(0, texture);
        device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        draw_quad(-0.5f, -0.5f, 40.5f, 20.5f, 0xFFFFFFFF);
        device->SetTexture(0, nullptr);
    }

    // The level's rows as a lock gives them, without the pitch's padding.
    static std::vector<std::uint8_t> locked_rows(IDirect3DTexture9* texture, UINT level, UINT row_bytes, UINT rows)
    {
        D3DLOCKED_RECT locked;
        // On a failed lock the empty vector never equals a level's non-empty pattern, so the
        // caller's comparison fails rather than reading through a bad pointer.
        if (texture->LockRect(level, &locked, nullptr, D3DLOCK_READONLY) != D3D_OK)
            return {};
        std::vector<std::uint8_t> out;
        for (UINT y = 0; y < rows; ++y) {
            const auto* row = static_cast<const std::uint8_t*>(locked.pBits) +
                              static_cast<std::size_t>(y) * locked.Pitch;
            out.insert(out.end(), row, row + row_bytes);
        }
        texture->UnlockRect(level);
        return out;
    }
};

TEST_P(TextureMemory, ADrawnTextureLockedAgainGivesBackItsVeryBytes)
{
    const TextureCase& c = GetParam();
    // Three levels of odd sizes: 37x19, 18x9, 9x4.
    IDirect3DTexture9* texture = nullptr;
    ASSERT_EQ(device->CreateTexture(37, 19, 3, 0, c.format, D3DPOOL_MANAGED, &texture, nullptr), D3D_OK);
    std::vector<std::vector<std::uint8_t>> levels;
    std::size_t total = 0;
    for (UINT level = 0; level < 3; ++level) {
        D3DSURFACE_DESC desc;
        texture->GetLevelDesc(level, &desc);
        // Each level gets its own seed (7, 8, 9), so a level handed back in another level's place
        // would not match.
        levels.push_back(pattern(static_cast<std::size_t>(desc.Width) * desc.Height * c.bytes, 7 + level));
        D3DLOCKED_RECT locked;
        ASSERT_EQ(texture->LockRect(level, &locked, nullptr, 0), D3D_OK);
        // The pattern is tightly packed, so it is written row by row at the lock's pitch rather
        // than in one copy.
        for (UINT y = 0; y < desc.Height; ++y)
            std::memcpy(static_cast<std::uint8_t*>(locked.pBits) + static_cast<std::size_t>(y) * locked.Pitch,
                        levels.back().data() + static_cast<std::size_t>(y) * desc.Width * c.bytes,
                        desc.Width * c.bytes);
        texture->UnlockRect(level);
        // For A8R8G8B8 this sums 37·19·4 + 18·9·4 + 9·4·4 = 2812 + 648 + 144 = 3604 bytes, which
        // excludes any pitch padding.
        total += levels.back().size();
    }
    EXPECT_EQ(platform::d3d9::test::system_memory_bytes(texture), total) << "before it is drawn";
    draw_with(texture);
    // Only drawing decides the release; the count stays at the full total up to this point.
    EXPECT_EQ(platform::d3d9::test::system_memory_bytes(texture), c.given_up ? 0 : total) << c.name;

    for (UINT level = 0; level < 3; ++level) {
        D3DSURFACE_DESC desc;
        texture->GetLevelDesc(level, &desc);
        // A read-only lock on a texture that gave up its copy must return bytes read back from GL,
        // identical to what was written.
        EXPECT_TRUE(locked_rows(texture, level, desc.Width * c.bytes, desc.Height) == levels[level])
            << c.name << ", level " << level;
    }
    // Locked after it was drawn: a texture that changes keeps its copy from then on.
    draw_with(texture);
    // The read-only locks above count as a change here: after the second draw, even cases that had
    // gone to zero hold the full total again.
    EXPECT_EQ(platform::d3d9::test::system_memory_bytes(texture), total) << c.name;
    texture->Release();
}

INSTANTIATE_TEST_SUITE_P(
    Formats, TextureMemory,
    ::testing::Values(TextureCase{"A8R8G8B8", D3DFMT_A8R8G8B8, 4, true}, TextureCase{"R8G8B8", D3DFMT_R8G8B8, 3, true},
                      TextureCase{"R5G6B5", D3DFMT_R5G6B5, 2, true}, TextureCase{"A1R5G5B5", D3DFMT_A1R5G5B5, 2, true},
                      TextureCase{"A4R4G4B4", D3DFMT_A4R4G4B4, 2, true}, TextureCase{"A8", D3DFMT_A8, 1, true},
                      TextureCase{"L8", D3DFMT_L8, 1, true}, TextureCase{"A8L8", D3DFMT_A8L8, 2, true},
                      TextureCase{"X8R8G8B8 keeps its unused byte", D3DFMT_X8R8G8B8, 4, false},
                      TextureCase{"P8 reaches GL expanded", D3DFMT_P8, 1, false}),
    [](const auto& info) {
        // googletest accepts only letters, digits and underscores in parameter names, so "P8
        // reaches GL expanded" becomes "P8_reaches_GL_expanded".
        std::string n = info.param.name;
        for (char& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch)))
                ch = '_';
        return n;
    });

using TextureChanges = GlDevice;

TEST_F(TextureChanges, ARenderTargetKeepsItsPixelsInGlAlone)
{
    IDirect3DTexture9* target = nullptr;
    ASSERT_EQ(
        device->CreateTexture(64, 32, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT, &target, nullptr),
        D3D_OK);
    // A default-pool render target is expected to hold no bytes in system memory from the moment
    // it is created.
    EXPECT_EQ(platform::d3d9::test::system_memory_bytes(target), 0u);
    // Its pixels still come back through the device.
    IDirect3DSurface9* surface = nullptr;
    target->GetSurfaceLevel(0, &surface);
    IDirect3DSurface9* back = nullptr;
    // GetRenderTarget adds a reference to the current target, which is restored and then released
    // below.
    device->GetRenderTarget(0, &back);
    ASSERT_EQ(device->SetRenderTarget(0, surface), D3D_OK);
    ASSERT_EQ(device->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF123456, 1.0f, 0), D3D_OK);
    device->SetRenderTarget(0, back);
    back->Release();
    IDirect3DSurface9* copy = nullptr;
    ASSERT_EQ(device->CreateOffscreenPlainSurface(64, 32, D3DFMT_A8R8G8B8, D3DPOOL_SYSTEMMEM, &copy, nullptr), D3D_OK);
    // Copies the GL-held pixels into a system-memory surface, the only place here where they can
    // be locked.
    ASSERT_EQ(device->GetRenderTargetData(surface, copy), D3D_OK);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    // Clear filled the whole target, so any texel would do; index 5 is the sixth texel of the
    // first row.
    EXPECT_EQ(static_cast<const std::uint32_t*>(locked.pBits)[5], 0xFF123456u);
    copy->UnlockRect();
    copy->Release();
    surface->Release();
    target->Release();
}

TEST_F(TextureChanges, ATextureChangedAfterItWasDrawnShowsTheChange)
{
    const std::uint32_t texels[4] = {0xFF102030, 0xFF405060, 0xFF708090, 0xFFA0B0C0};
    IDirect3DTexture9* texture = make_texture(2, 2, D3DFMT_A8R8G8B8, texels, 4);
    device->SetTexture(0, texture);
    device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    device->SetSamplerState(0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    device->SetSamplerState(0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    // With point filtering, this quad puts each of the 2x2 texels on one pixel, so each texel can
    // be checked on its own.
    draw_quad(-0.5f, -0.5f, 1.5f, 1.5f, 0xFFFFFFFF);
    ASSERT_EQ(platform::d3d9::test::system_memory_bytes(texture), 0u);
    D3DLOCKED_RECT locked;
    // Locks only texel (1,1), so pBits points straight at it.
    const RECT one{1, 1, 2, 2};
    ASSERT_EQ(texture->LockRect(0, &locked, &one, 0), D3D_OK);
    *static_cast<std::uint32_t*>(locked.pBits) = 0xFF00FF00;
    texture->UnlockRect(0);
    draw_quad(-0.5f, -0.5f, 1.5f, 1.5f, 0xFFFFFFFF);
    const auto pixels = read_back();
    // The three texels outside the locked rect must survive the partial lock, even though the
    // texture's copy in system memory was given up before it.
    EXPECT_EQ(at(pixels, 0, 0), texels[0]);
    EXPECT_EQ(at(pixels, 1, 0), texels[1]);
    EXPECT_EQ(at(pixels, 0, 1), texels[2]);
    EXPECT_EQ(at(pixels, 1, 1), 0xFF00FF00u) << "the changed texel";
    device->SetTexture(0, nullptr);
    texture->Release();
}

}  // namespace
}  // namespace d3d9_test
