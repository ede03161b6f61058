// Resources of the device: texture size and format fitting, textures with their system
// copies and mip levels, the shared dynamic vertex buffers, palette slots, registration.
#include "d3d/device_fixture.h"
#include "d3d/excd3d.h"
#include "d3d/log_reader.h"
#include "d3d/texture.h"
#include "d3d/vertex_buffer.h"
#include "g/image/image_row.h"
#include "g/resample/resample.h"
#include "velto/errors/exception.h"

namespace d3d_test {
namespace {

using namespace velto::g::d3d;

// Each case holds the device limits, then the requested size, then the size adjust_texture_size
// should leave.
struct SizeCase {
    DWORD max_width, max_height, texture_caps, aspect;
    UINT width, height;
    UINT expected_width, expected_height;
};

TEST_F(DeviceTest, TextureSizesFitTheDeviceLimits)
{
    create_device();
    const DWORD pow2 = D3DPTEXTURECAPS_POW2, square = D3DPTEXTURECAPS_SQUAREONLY;
    // Traces for the rows without notes: 1x1 stays 1x1. 5000x7000 is clamped to 4096x4096. With
    // both rules, 100x20 becomes 128x32 and then 128x128. Without the power-of-two rule, the
    // aspect limit cuts the longer side to the shorter times the limit: 64x8 at 2 gives 16x8, and
    // 4x64 at 4 gives 4x16.
    const SizeCase cases[] = {
        {2048, 2048, pow2, 0, 300, 0, 512, 4},      // zero side becomes 4, then powers of two
        {2048, 2048, pow2, 8, 300, 0, 32, 4},       // halved until 512 / 4 is within 8
        {2048, 2048, pow2, 0, 3000, 10, 2048, 16},  // clamped, and doubling stops at the maximum
        {2048, 2048, pow2, 0, 1, 1, 1, 1},
        {4096, 4096, 0, 0, 300, 0, 300, 4},  // no power-of-two rule
        {4096, 4096, 0, 0, 5000, 7000, 4096, 4096},
        {256, 256, square, 0, 16, 64, 64, 64},   // the width follows the height
        {256, 256, square, 0, 64, 16, 64, 64},   // the height follows a wider width
        {256, 128, square, 0, 200, 16, 16, 16},  // unless the width is above the maximum height
        {2048, 2048, pow2 | square, 0, 100, 20, 128, 128},
        {4096, 4096, 0, 2, 64, 8, 16, 8},
        {4096, 4096, 0, 4, 4, 64, 4, 16},
        {4096, 4096, 0, 1, 64, 8, 64, 8},  // an aspect limit of 1 is no limit
    };
    // The caps are edited in place on the device's record, and each row's limits take effect on
    // the next call.
    D3DCAPS9& caps = device->device_caps()->caps;
    for (const SizeCase& c : cases) {
        caps.MaxTextureWidth = c.max_width;
        caps.MaxTextureHeight = c.max_height;
        caps.TextureCaps = c.texture_caps;
        caps.MaxTextureAspectRatio = c.aspect;
        // adjust_texture_size rewrites both sides in place. The originals stay in c for the
        // failure message.
        UINT w = c.width, h = c.height;
        device->adjust_texture_size(w, h);
        EXPECT_EQ(w, c.expected_width) << c.width << "x" << c.height;
        EXPECT_EQ(h, c.expected_height) << c.width << "x" << c.height;
    }

    // Texture creation makes the adjusted size.
    caps.MaxTextureWidth = caps.MaxTextureHeight = 2048;
    caps.TextureCaps = pow2;
    caps.MaxTextureAspectRatio = 0;
    Texture texture(device.get());
    texture.create(300, 0, D3DFMT_A8R8G8B8, 1, D3DPOOL_MANAGED, 0, 0, nullptr);
    EXPECT_EQ(texture.width(), 512u);
    EXPECT_EQ(texture.height(), 4u);
    D3DSURFACE_DESC desc{};
    texture.system_texture()->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Width, 512u);
    EXPECT_EQ(desc.Height, 4u);
    // 512 by 4 pixels at four bytes each for A8R8G8B8 is 8192. A managed texture counts its bytes
    // as soon as it is created.
    EXPECT_EQ(texture.n_bytes(), 512u * 4u * 4u);
}

TEST_F(DeviceTest, FormatEquivalentsFollowTheUsage)
{
    create_device();
    // With DYNAMIC usage, A8R8G8B8 gets no equivalent at all.
    EXPECT_EQ(device->pel_equ(D3DFMT_A8R8G8B8, D3DUSAGE_DYNAMIC), D3DFMT_UNKNOWN);
    EXPECT_EQ(device->pel_equ(D3DFMT_A4R4G4B4, 0), D3DFMT_A4R4G4B4);
    // DXT5 has no direct match here and falls back to A8R8G8B8.
    EXPECT_EQ(device->pel_equ(D3DFMT_DXT5, 0), D3DFMT_A8R8G8B8);
    EXPECT_EQ(device->pel_equ(D3DFMT_X4R4G4B4, D3DUSAGE_RENDERTARGET), D3DFMT_X1R5G5B5);
    EXPECT_EQ(device->pel_equ(D3DFMT_D24X8, D3DUSAGE_DEPTHSTENCIL), D3DFMT_UNKNOWN);  // no depth textures here
    // A format without a candidate list gives 0 and is entered as such.
    auto& map = device->back_buffer_caps()->texture_pel_equs;
    ASSERT_EQ(map.count(D3DFMT_A16B16G16R16), 0u);
    EXPECT_EQ(device->pel_equ(D3DFMT_A16B16G16R16, 0), D3DFMT_UNKNOWN);
    // The lookup itself inserts the missing format, so the count goes from 0 to 1. A second lookup
    // finds the stored 0.
    EXPECT_EQ(map.count(D3DFMT_A16B16G16R16), 1u);

    // Texture creation asks Direct3D for the equivalent.
    map[D3DFMT_A4R4G4B4] = D3DFMT_A8R8G8B8;
    Texture texture(device.get());
    texture.create(4, 4, D3DFMT_A4R4G4B4, 1, D3DPOOL_MANAGED, 0, 0, nullptr);
    EXPECT_EQ(texture.format(), D3DFMT_A8R8G8B8);
    EXPECT_EQ(texture.pel_fmt().type(), velto::g::pel_type::rgba8888);
}

TEST_F(DeviceTest, DefaultPoolTextureKeepsASystemCopyAndIsMadeWhenBound)
{
    create_device();
    LogSince log;
    Texture texture(device.get());
    texture.create(4, 2, D3DFMT_R5G6B5, 1, D3DPOOL_DEFAULT, 0, 0, nullptr);
    // The logged pool 2 is D3DPOOL_SYSTEMMEM, the system copy. No default-pool texture exists yet,
    // as the checks below confirm.
    EXPECT_TRUE(in_order(log.text(), {"--- end Device::create_direct3d_texture() ---\n"
                                      "texture size is 4x2\n"
                                      "texture D3DFORMAT is D3DFMT_R5G6B5\n"
                                      "texture D3DPOOL is 2\n"
                                      "texture usage is 0\n"
                                      "calling m_device_p->CreateTexture()...\n"
                                      "--- end Device::create_direct3d_texture() ---\n"}));
    ASSERT_NE(texture.system_texture(), nullptr);
    EXPECT_EQ(texture.video_texture(), nullptr);
    // Nothing is in video memory until the texture is bound, so the byte count is still 0.
    EXPECT_EQ(texture.n_bytes(), 0u);
    EXPECT_EQ(texture.levels(), 1u);
    EXPECT_FALSE(texture.dirty());
    EXPECT_EQ(platform::d3d9::test::live_default_pool_resources(d3d_device()), 0);

    // Binding to stage 2 makes the video texture. Its size is 4x2 pixels at two bytes for R5G6B5,
    // 16 bytes.
    texture.set(2);
    ASSERT_NE(texture.video_texture(), nullptr);
    EXPECT_EQ(device->get_texture(2), texture.video_texture());
    EXPECT_EQ(texture.n_bytes(), 4u * 2u * 2u);
    EXPECT_EQ(platform::d3d9::test::live_default_pool_resources(d3d_device()), 1);

    // Dropped with the rest of the default pool; a managed texture stays.
    Texture managed(device.get());
    managed.create(4, 4, D3DFMT_A8R8G8B8, 1, D3DPOOL_MANAGED, 0, 0, nullptr);
    // Drops the default-pool texture, marks it dirty and unbinds stage 2. The managed texture is
    // unaffected because its video and system pointers are the same object.
    device->free_all_video_mem();
    EXPECT_EQ(texture.video_texture(), nullptr);
    EXPECT_TRUE(texture.dirty());
    EXPECT_EQ(managed.video_texture(), managed.system_texture());
    EXPECT_EQ(device->get_texture(2), nullptr);
    EXPECT_EQ(platform::d3d9::test::live_default_pool_resources(d3d_device()), 0);
}

TEST_F(DeviceTest, MipLevelsAreRebuiltFromTheFirstLevel)
{
    create_device();
    Texture single(device.get());
    // One level leaves nothing to rebuild, so the texture stays clean.
    single.create(4, 4, D3DFMT_A8R8G8B8, 1, D3DPOOL_MANAGED, 0, velto::g::point, nullptr);
    single.update_mip_levels();
    EXPECT_FALSE(single.dirty());

    Texture texture(device.get());
    texture.create(4, 4, D3DFMT_A8R8G8B8, 3, D3DPOOL_MANAGED, 0, velto::g::point, nullptr);
    ASSERT_EQ(texture.levels(), 3u);
    {
        std::unique_ptr<Surface> level0 = texture.lock_level(0);
        EXPECT_EQ(level0->width(), 4);
        EXPECT_EQ(level0->d3d_format(), D3DFMT_A8R8G8B8);
        for (std::uint32_t y = 0; y < 4; ++y)
            for (std::uint32_t x = 0; x < 4; ++x) {
                const velto::g::Rect pixel{int32_t(x), int32_t(y), int32_t(x) + 1, int32_t(y) + 1};
                // Pixel (x, y) gets full alpha and a low byte of (y*4 + x) * 0x10. So (1,1) holds
                // 0x50 and (3,3) holds 0xF0.
                level0->fill(0xFF000000u | (y * 4 + x) * 0x10, &pixel);
            }
    }
    texture.update_mip_levels();
    // Rebuilding the lower levels marks the texture dirty.
    EXPECT_TRUE(texture.dirty());
    std::unique_ptr<Surface> level1 = texture.lock_level(1);
    std::unique_ptr<Surface> level2 = texture.lock_level(2);
    ASSERT_EQ(level1->width(), 2);
    ASSERT_EQ(level2->width(), 1);
    // Point sampling takes the pixel under each new pixel's centre: (1,1), (3,1), (1,3), (3,3).
    EXPECT_EQ(level1->get_pixel(0, 0), 0xFF000050u);
    EXPECT_EQ(level1->get_pixel(1, 0), 0xFF000070u);
    EXPECT_EQ(level1->get_pixel(0, 1), 0xFF0000D0u);
    EXPECT_EQ(level1->get_pixel(1, 1), 0xFF0000F0u);
    // 0xF0 is level 1's pixel (1,1) and also level 0's pixel (3,3), so this check cannot tell
    // which level level 2 was taken from.
    EXPECT_EQ(level2->get_pixel(0, 0), 0xFF0000F0u);
}

TEST_F(DeviceTest, DynamicVertexBuffersAreSharedWhileUnlocked)
{
    create_device();
    LogSince log;
    VertexBuffer* first = device->get_dynamic_vertex_buffer(0x2C4, 40, 300, 0);
    // The requested 300 vertices do not set this size. 400500 rounds up to 12516 times 32, which
    // is 400512.
    EXPECT_EQ(first->capacity(), 400512u);  // 40 x 10000 + 500, rounded up to 32
    EXPECT_EQ(first->usage(), DWORD(D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY));
    EXPECT_EQ(first->pool(), D3DPOOL_DEFAULT);
    // An unlocked buffer with the same arguments is handed back again rather than a new one being
    // made.
    EXPECT_EQ(device->get_dynamic_vertex_buffer(0x2C4, 40, 300, 0), first);

    // A DISCARD lock moves the position to offset plus size, 0 + 4000.
    first->lock(0, 4000, D3DLOCK_DISCARD);
    EXPECT_EQ(first->position(), 4000u);
    // A locked buffer is not shared, so a second buffer is created.
    VertexBuffer* second = device->get_dynamic_vertex_buffer(0x2C4, 40, 300, 0);
    EXPECT_NE(second, first);
    second->lock(0, 40, 0);
    EXPECT_EQ(second->position(), 0u);  // a plain lock leaves the position
    second->unlock();
    second->lock(40, 80, D3DLOCK_NOOVERWRITE);
    // A NOOVERWRITE lock also moves the position to offset plus size: 40 + 80 = 120.
    EXPECT_EQ(second->position(), 120u);
    second->unlock();
    first->unlock();
    // One unlock balances the single lock on first.
    EXPECT_EQ(first->lock_count(), 0);

    // The first free buffer is too small for 800000 bytes: one of exactly that size replaces it.
    VertexBuffer* large = device->get_dynamic_vertex_buffer(0x2C4, 40, 20000, 0);
    EXPECT_EQ(large->capacity(), 800000u);
    // The replacement takes the first buffer's place at index 0, so there are still two buffers.
    ASSERT_EQ(device->resources().shared_dynamic_vertex_buffers.size(), 2u);
    EXPECT_EQ(device->resources().shared_dynamic_vertex_buffers[0].get(), large);
    EXPECT_EQ(device->resources().shared_dynamic_vertex_buffers[1].get(), second);
    // Running totals: 400512 for one buffer, doubled to 801024 for two, then 801024 - 400512 +
    // 800000 = 1200512 after the replacement.
    EXPECT_TRUE(in_order(log.text(), {"Summary size of dynamic vertex buffers = 400512 in 1 buffers\n",
                                      "Summary size of dynamic vertex buffers = 801024 in 2 buffers\n",
                                      "Summary size of dynamic vertex buffers = 1200512 in 2 buffers\n"}));
    // The logged usage 0x208 is D3DUSAGE_DYNAMIC (0x200) with D3DUSAGE_WRITEONLY (0x8). Pool 0 is
    // D3DPOOL_DEFAULT.
    EXPECT_TRUE(in_order(log.text(), {"--- begin Device::create_vertex_buffer() ---\n"
                                      "calling m_device_p->CreateVertexBuffer()\n"
                                      "size  = 400512\n"
                                      "usage = 0x000000208\n"
                                      "fvf   = 0x000000000\n"
                                      "pool  = 0x000000000\n"
                                      "--- end Device::create_vertex_buffer() ---\n"}));

    // Every present starts the buffers over.
    device->present(nullptr, nullptr, nullptr);
    // After present, each buffer's position equals its capacity.
    EXPECT_EQ(second->position(), second->capacity());
    EXPECT_EQ(large->position(), large->capacity());
}

TEST_F(DeviceTest, PaletteSlotsRunOutAfter16384AndAReleasedSlotIsReused)
{
    create_device();
    // The same zeroed block is passed for every slot.
    DeviceResources::PaletteBlock entries{};
    for (UINT i = 0; i < Device::kMaxPalettes; ++i)
        ASSERT_EQ(device->pal_add(entries.data()), i);
    try {
        device->pal_add(entries.data());
        ADD_FAILURE() << "no exception";
    } catch (const velto::Exception& e) {
        EXPECT_STREQ(e.what(), "d3d::TextureContext::pal_add. No more space for palette.");
    }
    // Releasing 77 makes it the only free slot. The next add returns 77 and stores the new entries
    // in that block.
    device->pal_release(77);
    entries[0] = PALETTEENTRY{9, 8, 7, 6};
    EXPECT_EQ(device->pal_add(entries.data()), 77u);
    EXPECT_EQ(device->resources().palette_blocks[77]->at(0).peRed, 9);
}

TEST_F(DeviceTest, PalettedTextureTakesAPaletteSlotAndGivesItBack)
{
    create_device();
    const std::uint32_t colours[3] = {0x80102030, 0xFF405060, 0x00708090};
    // Entry 0, 0x80102030, splits into alpha 0x80 and red, green, blue 0x10, 0x20, 0x30. That
    // matches the block checks below.
    const velto::g::Palette palette(velto::g::pel_type::rgba8888, 3, colours);
    const std::uint32_t opaque_colours[1] = {0x00112233};
    const velto::g::Palette opaque(velto::g::pel_type::rgbx8888, 1, opaque_colours);
    {
        Texture texture(device.get());
        texture.create(4, 4, D3DFMT_P8, 1, D3DPOOL_MANAGED, 0, 0, &palette);
        EXPECT_EQ(texture.format(), D3DFMT_P8);
        EXPECT_EQ(texture.palette_slot(), 0u);
        EXPECT_EQ(texture.pel_fmt().type(), velto::g::pel_type::index8);
        ASSERT_NE(texture.pel_fmt().palette(), nullptr);
        EXPECT_EQ(texture.pel_fmt().palette()->size(), 3u);
        const auto& block = *device->resources().palette_blocks[0];
        EXPECT_EQ(block[0].peRed, 0x10);
        EXPECT_EQ(block[0].peGreen, 0x20);
        EXPECT_EQ(block[0].peBlue, 0x30);
        EXPECT_EQ(block[0].peFlags, 0x80);  // alpha of a 32-bit entry with alpha
        EXPECT_EQ(block[2].peFlags, 0x00);
        // Entries from 3 up to 255 lie past the three colours. The checks show red and flags set
        // to 0xFF there.
        EXPECT_EQ(block[3].peRed, 0xFF);  // entries past the palette
        EXPECT_EQ(block[255].peFlags, 0xFF);

        Texture second(device.get());
        second.create(4, 4, D3DFMT_P8, 1, D3DPOOL_MANAGED, 0, 0, &opaque);
        EXPECT_EQ(second.palette_slot(), 1u);
        // The rgbx palette has no alpha, so the flags come out as 0xFF.
        EXPECT_EQ(device->resources().palette_blocks[1]->at(0).peFlags, 0xFF);  // no alpha: opaque

        // Building again gives the slot back before taking one.
        texture.build(4, 4, D3DFMT_P8, 1, D3DPOOL_MANAGED, 0, 0, &opaque);
        // The released slot 0 is the lowest free slot, so the rebuild gets it back. Slot 1 stays
        // with second.
        EXPECT_EQ(texture.palette_slot(), 0u);
    }
    // Destroying both textures frees both slots. The vector keeps one entry for each slot ever
    // taken.
    EXPECT_EQ(device->resources().palette_used, (std::vector<bool>{false, false}));
}

TEST_F(DeviceTest, FailedCreationsThrowTheDirect3DResult)
{
    create_device();
    // Makes the next one resource creation on this Direct3D device fail with
    // D3DERR_OUTOFVIDEOMEMORY.
    platform::d3d9::test::fail_resource_creation(d3d_device(), 1);
    Texture texture(device.get());
    try {
        texture.create(8, 8, D3DFMT_A8R8G8B8, 1, D3DPOOL_MANAGED, 0, 0, nullptr);
        ADD_FAILURE() << "no exception";
    } catch (const ExcD3d& e) {
        EXPECT_EQ(e.result(), D3DERR_OUTOFVIDEOMEMORY);
        EXPECT_STREQ(e.what(), "D3DERR_OUTOFVIDEOMEMORY");
    }
    // A failed create leaves no system texture behind.
    EXPECT_EQ(texture.system_texture(), nullptr);
    // The next creation goes through.
    texture.create(8, 8, D3DFMT_A8R8G8B8, 1, D3DPOOL_MANAGED, 0, 0, nullptr);
    EXPECT_NE(texture.system_texture(), nullptr);

    VertexBuffer* buffer = device->get_dynamic_vertex_buffer(0, 40, 10, 0);
    platform::d3d9::test::fail_resource_creation(d3d_device(), 1);
    // With a creation failure armed after the buffer is obtained, the lock itself throws. A failed
    // lock does not count as a lock.
    EXPECT_THROW(buffer->lock(0, 40, D3DLOCK_DISCARD), ExcD3d);
    EXPECT_EQ(buffer->lock_count(), 0);
}

TEST_F(DeviceTest, ResourcesRegisterWithTheirDeviceAndOutliveIt)
{
    create_device();
    auto texture = std::make_unique<Texture>(device.get());
    texture->create(4, 4, D3DFMT_A8R8G8B8, 1, D3DPOOL_DEFAULT, 0, 0, nullptr);
    auto& registered = device->resources().registered;
    EXPECT_EQ(std::count(registered.begin(), registered.end(), texture.get()), 1);

    // Moving to no device drops its video memory first.
    texture->set(0);
    texture->attach(nullptr);
    EXPECT_EQ(texture->video_texture(), nullptr);
    EXPECT_EQ(std::count(registered.begin(), registered.end(), texture.get()), 0);
    texture->attach(device.get());
    EXPECT_EQ(std::count(registered.begin(), registered.end(), texture.get()), 1);

    // A freed device forgets its registrations; a destroyed one leaves its resources alone.
    device->free();
    // free empties the registration list, but the texture still points at the device.
    EXPECT_TRUE(registered.empty());
    device.reset();
    // Destroying the device clears the texture's device pointer. Destroying the texture afterwards
    // is the order this test exercises.
    EXPECT_EQ(texture->device(), nullptr);
    texture.reset();
}

TEST_F(DeviceTest, SurfaceLocksTheRectangleAsked)
{
    create_device();
    Texture texture(device.get());
    texture.create(8, 8, D3DFMT_R5G6B5, 1, D3DPOOL_MANAGED, 0, 0, nullptr);
    std::unique_ptr<Surface> surface = texture.lock_level(0);
    EXPECT_EQ(surface->format().type(), velto::g::pel_type::rgb565);
    // The whole surface is set to 0 first, so only the area differs.
    surface->fill(0);
    const velto::g::Rect area{2, 3, 5, 6};
    // Rect is left, top, right, bottom, with right and bottom exclusive. So (4,5) is inside the
    // area and (1,3) is outside.
    surface->fill(0xF800, &area);
    {
        velto::g::Image::Lock lock;
        surface->lock(lock, &area, velto::g::Image::lock_read);
        // The lock reports the area asked, and bits starts at its top-left pixel (2,3), which
        // holds 0xF800.
        EXPECT_EQ(lock.rect, area);
        ASSERT_NE(lock.bits, nullptr);
        std::uint16_t first;
        std::memcpy(&first, lock.bits, 2);
        EXPECT_EQ(first, 0xF800);
    }
    EXPECT_EQ(surface->get_pixel(1, 3), 0u);
    EXPECT_EQ(surface->get_pixel(4, 5), 0xF800u);
    // clone throws velto::Exception for this surface.
    EXPECT_THROW(surface->clone(), velto::Exception);
    // An empty surface has no size and locks nothing.
    Surface empty(nullptr, nullptr);
    EXPECT_EQ(empty.width(), 0);
    velto::g::Image::Lock lock;
    empty.lock(lock, nullptr, velto::g::Image::lock_read);
    EXPECT_EQ(lock.bits, nullptr);
}

}  // namespace
}  // namespace d3d_test
