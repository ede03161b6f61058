// The Direct3D object: adapters, modes and the format and device checks.
#include "platform/d3d9/d3d9.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

namespace {

// Each test gets its own IDirect3D9 object from SetUp, and TearDown releases it. The ASSERT in
// SetUp stops the test before its body when creation returns null.
class Direct3D : public ::testing::Test {
protected:
    void SetUp() override
    {
        d3d = Direct3DCreate9(D3D_SDK_VERSION);
        ASSERT_NE(d3d, nullptr);
    }
    void TearDown() override { d3d->Release(); }
    IDirect3D9* d3d = nullptr;
};

// Creation succeeds only for the exact D3D_SDK_VERSION: asking for one version higher must give
// null rather than an object.
TEST(Direct3DCreate, RefusesAnotherSdkVersion) { EXPECT_EQ(Direct3DCreate9(D3D_SDK_VERSION + 1), nullptr); }

TEST_F(Direct3D, AdapterReportsDesktopModeAndStandardFullScreenSizes)
{
    ASSERT_GE(d3d->GetAdapterCount(), 1u);
    D3DDISPLAYMODE desktop;
    ASSERT_EQ(d3d->GetAdapterDisplayMode(0, &desktop), D3D_OK);
    // The adapter's current mode must be the same 32-bit format that the mode list below is
    // enumerated in.
    EXPECT_EQ(desktop.Format, D3DFMT_X8R8G8B8);  // the offscreen display is 32-bit
    EXPECT_GT(desktop.RefreshRate, 0u);

    // Every listed mode must be X8R8G8B8, no wider than the desktop, and not narrower than the one
    // before it. The list must also include both 800 x 600 and the desktop's own size.
    bool found_800 = false, found_desktop = false;
    const UINT count = d3d->GetAdapterModeCount(0, D3DFMT_X8R8G8B8);
    UINT previous_width = 0;
    for (UINT i = 0; i < count; ++i) {
        D3DDISPLAYMODE m;
        ASSERT_EQ(d3d->EnumAdapterModes(0, D3DFMT_X8R8G8B8, i, &m), D3D_OK);
        EXPECT_EQ(m.Format, D3DFMT_X8R8G8B8);
        EXPECT_LE(m.Width, desktop.Width);
        EXPECT_GE(m.Width, previous_width);  // ascending, as Direct3D lists them
        previous_width = m.Width;
        found_800 |= m.Width == 800 && m.Height == 600;
        found_desktop |= m.Width == desktop.Width && m.Height == desktop.Height;
    }
    EXPECT_TRUE(found_800);
    EXPECT_TRUE(found_desktop);
    D3DDISPLAYMODE m;
    // Index count is one past the last listed mode, so enumerating it is an invalid call rather
    // than an empty result.
    EXPECT_EQ(d3d->EnumAdapterModes(0, D3DFMT_X8R8G8B8, count, &m), D3DERR_INVALIDCALL);
    // Alpha formats are no display formats.
    EXPECT_EQ(d3d->GetAdapterModeCount(0, D3DFMT_A8R8G8B8), 0u);
    EXPECT_EQ(d3d->GetAdapterModeCount(0, D3DFMT_A2R10G10B10), 0u);
    // An adapter index equal to GetAdapterCount is out of range and reports zero modes instead of
    // failing.
    EXPECT_EQ(d3d->GetAdapterModeCount(d3d->GetAdapterCount(), D3DFMT_X8R8G8B8), 0u);

    D3DADAPTER_IDENTIFIER9 id;
    ASSERT_EQ(d3d->GetAdapterIdentifier(0, 0, &id), D3D_OK);
    EXPECT_NE(std::string(id.Description), "");
}

// Each format is used as both adapter and back buffer format. HAL accepts only the three listed
// opaque formats, while REF refuses every case.
TEST_F(Direct3D, OnlyTheHardwareKindAcceptsBackBuffers)
{
    const struct {
        D3DFORMAT format;
        HRESULT hal;
    } cases[] = {{D3DFMT_X8R8G8B8, D3D_OK},
                 {D3DFMT_R5G6B5, D3D_OK},
                 {D3DFMT_X1R5G5B5, D3D_OK},
                 {D3DFMT_A8R8G8B8, D3DERR_NOTAVAILABLE},
                 {D3DFMT_R8G8B8, D3DERR_NOTAVAILABLE},
                 {D3DFMT_A4R4G4B4, D3DERR_NOTAVAILABLE}};
    for (const auto& c : cases) {
        EXPECT_EQ(d3d->CheckDeviceType(0, D3DDEVTYPE_HAL, c.format, c.format, FALSE), c.hal) << c.format;
        EXPECT_EQ(d3d->CheckDeviceType(0, D3DDEVTYPE_REF, c.format, c.format, FALSE), D3DERR_NOTAVAILABLE);
    }
    // Windowed: the adapter format must be the desktop's.
    EXPECT_EQ(d3d->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_A8R8G8B8, TRUE), D3D_OK);
    // With windowed TRUE, R5G6B5 is refused even though the full-screen check above accepts it for
    // HAL, because it is not the desktop's X8R8G8B8.
    EXPECT_EQ(d3d->CheckDeviceType(0, D3DDEVTYPE_HAL, D3DFMT_R5G6B5, D3DFMT_R5G6B5, TRUE), D3DERR_NOTAVAILABLE);
}

TEST_F(Direct3D, FormatChecksFollowTheResourceKindAndUsage)
{
    // Each case pairs a format with a usage and resource type; the same format can pass or fail
    // depending on them. For example, A8 passes as a plain texture but fails as a render target,
    // and D24S8 passes as a depth surface but fails as a texture.
    const struct {
        D3DFORMAT format;
        DWORD usage;
        D3DRESOURCETYPE type;
        HRESULT expected;
    } cases[] = {
        {D3DFMT_A8R8G8B8, 0, D3DRTYPE_TEXTURE, D3D_OK},
        {D3DFMT_R5G6B5, 0, D3DRTYPE_TEXTURE, D3D_OK},
        {D3DFMT_A4R4G4B4, 0, D3DRTYPE_TEXTURE, D3D_OK},
        {D3DFMT_A1R5G5B5, 0, D3DRTYPE_TEXTURE, D3D_OK},
        {D3DFMT_A8, 0, D3DRTYPE_TEXTURE, D3D_OK},
        {D3DFMT_P8, 0, D3DRTYPE_TEXTURE, D3D_OK},
        {D3DFMT_DXT1, 0, D3DRTYPE_TEXTURE, D3DERR_NOTAVAILABLE},
        {D3DFMT_A8R3G3B2, 0, D3DRTYPE_TEXTURE, D3DERR_NOTAVAILABLE},
        {D3DFMT_A8R8G8B8, D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, D3D_OK},
        {D3DFMT_A8, D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE, D3DERR_NOTAVAILABLE},
        {D3DFMT_D24S8, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3D_OK},
        {D3DFMT_D16, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3D_OK},
        {D3DFMT_D15S1, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE, D3DERR_NOTAVAILABLE},
        {D3DFMT_D24S8, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_TEXTURE, D3DERR_NOTAVAILABLE},
        {D3DFMT_A8R8G8B8, 0, D3DRTYPE_CUBETEXTURE, D3DERR_NOTAVAILABLE},
        {D3DFMT_VERTEXDATA, 0, D3DRTYPE_TEXTURE, D3DERR_NOTAVAILABLE},
    };
    for (const auto& c : cases)
        EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, c.usage, c.type, c.format), c.expected)
            << "format " << c.format << " usage " << c.usage << " type " << c.type;
    // The reference device refuses even A8R8G8B8, which HAL accepts as a texture above.
    EXPECT_EQ(d3d->CheckDeviceFormat(0, D3DDEVTYPE_REF, D3DFMT_X8R8G8B8, 0, D3DRTYPE_TEXTURE, D3DFMT_A8R8G8B8),
              D3DERR_NOTAVAILABLE);
    // D24S8 matches the X8R8G8B8 adapter and render target, but D15S1 fails here just as it does
    // in CheckDeviceFormat.
    EXPECT_EQ(d3d->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_D24S8), D3D_OK);
    EXPECT_EQ(d3d->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, D3DFMT_X8R8G8B8, D3DFMT_D15S1),
              D3DERR_NOTAVAILABLE);
    // Only D3DMULTISAMPLE_NONE is accepted. Four samples is not available, and the quality-level
    // output is skipped by passing nullptr.
    EXPECT_EQ(d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, FALSE, D3DMULTISAMPLE_NONE, nullptr),
              D3D_OK);
    EXPECT_EQ(
        d3d->CheckDeviceMultiSampleType(0, D3DDEVTYPE_HAL, D3DFMT_X8R8G8B8, FALSE, D3DMULTISAMPLE_4_SAMPLES, nullptr),
        D3DERR_NOTAVAILABLE);
}

TEST_F(Direct3D, CapsDescribeTheHardwareKind)
{
    D3DCAPS9 caps;
    ASSERT_EQ(d3d->GetDeviceCaps(0, D3DDEVTYPE_HAL, &caps), D3D_OK);
    EXPECT_EQ(caps.DeviceType, D3DDEVTYPE_HAL);
    // Hardware transform and lighting is reported, while neither the power-of-two texture limit
    // nor cube maps are.
    EXPECT_TRUE(caps.DevCaps & D3DDEVCAPS_HWTRANSFORMANDLIGHT);
    EXPECT_FALSE(caps.TextureCaps & D3DPTEXTURECAPS_POW2);
    EXPECT_FALSE(caps.TextureCaps & D3DPTEXTURECAPS_CUBEMAP);
    EXPECT_GE(caps.MaxTextureWidth, 2048u);
    EXPECT_EQ(caps.MaxStreams, 16u);
    EXPECT_EQ(caps.MaxTextureBlendStages, 8u);
    // Adapter 7 is expected to fail with an invalid call, and this check comes after the caps from
    // adapter 0 have been read.
    EXPECT_EQ(d3d->GetDeviceCaps(7, D3DDEVTYPE_HAL, &caps), D3DERR_INVALIDCALL);
}

TEST_F(Direct3D, DeviceNeedsARegisteredOpenGlWindow)
{
    // Windowed parameters with all other fields zero and a null focus window must make
    // CreateDevice fail. The device pointer stays null.
    D3DPRESENT_PARAMETERS params{};
    params.Windowed = TRUE;
    IDirect3DDevice9* device = nullptr;
    EXPECT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_SOFTWARE_VERTEXPROCESSING, &params, &device),
              D3DERR_INVALIDCALL);
    EXPECT_EQ(device, nullptr);
}

}  // namespace
