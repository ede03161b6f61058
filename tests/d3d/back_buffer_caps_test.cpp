// Back-buffer records: depth formats, multisampling types and texture format equivalents.
#include "d3d/back_buffer_caps.h"

#include "d3d/fake_direct3d.h"

#include <gtest/gtest.h>

namespace {

using velto::g::d3d::BackBufferCaps;
using velto::g::d3d::DeviceKind;
using velto::g::d3d::PelEquMap;

TEST(BackBufferCaps, EnumerateListsMatchingDepthFormatsAndMultisampleTypes)
{
    d3d_test::FakeDirect3D d3d;
    for (D3DFORMAT f : {D3DFMT_D32, D3DFMT_D24S8, D3DFMT_D16, D3DFMT_D15S1})
        d3d.accept(f, D3DUSAGE_DEPTHSTENCIL, D3DRTYPE_SURFACE);
    d3d.depth_mismatch = {D3DFMT_D32};  // accepted as a format but not with this back buffer
    d3d.multisample = {D3DMULTISAMPLE_NONE, D3DMULTISAMPLE_NONMASKABLE, D3DMULTISAMPLE_2_SAMPLES,
                       D3DMULTISAMPLE_4_SAMPLES, D3DMULTISAMPLE_16_SAMPLES};
    BackBufferCaps caps;
    caps.enumerate(&d3d, 0, DeviceKind::HalSoftwareVp, D3DFMT_X8R8G8B8);
    EXPECT_EQ(caps.format, D3DFMT_X8R8G8B8);
    EXPECT_EQ(caps.device_kind, DeviceKind::HalSoftwareVp);
    EXPECT_EQ(caps.depth_formats, (std::vector<D3DFORMAT>{D3DFMT_D24S8, D3DFMT_D16, D3DFMT_D15S1}));
    // 1 (non-maskable) is left out, and 16 is beyond the types tried.
    EXPECT_EQ(caps.multisample_types, (std::vector<D3DMULTISAMPLE_TYPE>{D3DMULTISAMPLE_NONE, D3DMULTISAMPLE_2_SAMPLES,
                                                                        D3DMULTISAMPLE_4_SAMPLES}));
}

TEST(BackBufferCaps, EveryListedFormatMapsToItselfWhenEverythingIsAccepted)
{
    d3d_test::FakeDirect3D d3d;
    d3d.accept_all = true;
    BackBufferCaps caps;
    caps.format = D3DFMT_X8R8G8B8;
    PelEquMap colour, depth;
    caps.build_pel_equs(&d3d, colour, D3DRTYPE_TEXTURE, 0);
    caps.build_pel_equs(&d3d, depth, D3DRTYPE_TEXTURE, D3DUSAGE_DEPTHSTENCIL);
    EXPECT_EQ(colour.size(), 31u + 3u);  // colour lists and the three data lists
    EXPECT_EQ(depth.size(), 7u + 3u);
    for (const auto& [requested, used] : colour)
        EXPECT_EQ(requested, used);
    EXPECT_EQ(colour.count(D3DFMT_D16), 0u);           // no depth formats among colours
    EXPECT_EQ(depth.count(D3DFMT_A8R8G8B8), 0u);       // and no colours among depth formats
    EXPECT_EQ(colour.count(D3DFMT_A16B16G16R16), 0u);  // a format without a list is not entered
    EXPECT_EQ(depth.at(D3DFMT_INDEX16), D3DFMT_INDEX16);
}

TEST(BackBufferCaps, RefusedFormatsFallToTheFirstAcceptedCandidate)
{
    d3d_test::FakeDirect3D d3d;
    for (D3DFORMAT f : {D3DFMT_A8R8G8B8, D3DFMT_A1R5G5B5, D3DFMT_X8R8G8B8, D3DFMT_A4R4G4B4})
        d3d.accept(f, 0, D3DRTYPE_TEXTURE);
    d3d.accept(D3DFMT_A8R8G8B8, D3DUSAGE_RENDERTARGET, D3DRTYPE_TEXTURE);
    BackBufferCaps caps;
    caps.format = D3DFMT_R5G6B5;
    PelEquMap textures, targets;
    textures[D3DFMT_A16B16G16R16] = D3DFMT_A8R8G8B8;  // entries of other formats stay
    caps.build_pel_equs(&d3d, textures, D3DRTYPE_TEXTURE, 0);
    caps.build_pel_equs(&d3d, targets, D3DRTYPE_TEXTURE, D3DUSAGE_RENDERTARGET);
    const struct {
        D3DFORMAT requested, expected;
    } cases[] = {
        {D3DFMT_A4R4G4B4, D3DFMT_A4R4G4B4},  {D3DFMT_DXT1, D3DFMT_A1R5G5B5},         {D3DFMT_DXT5, D3DFMT_A8R8G8B8},
        {D3DFMT_R5G6B5, D3DFMT_X8R8G8B8},    {D3DFMT_P8, D3DFMT_X8R8G8B8},           {D3DFMT_A8, D3DFMT_UNKNOWN},
        {D3DFMT_VERTEXDATA, D3DFMT_UNKNOWN}, {D3DFMT_A16B16G16R16, D3DFMT_A8R8G8B8},
    };
    for (const auto& c : cases)
        EXPECT_EQ(textures.at(c.requested), c.expected) << c.requested;
    EXPECT_EQ(targets.at(D3DFMT_A4R4G4B4), D3DFMT_A8R8G8B8);  // no A4R4G4B4 render targets
    EXPECT_EQ(targets.at(D3DFMT_R5G6B5), D3DFMT_UNKNOWN);
}

}  // namespace
