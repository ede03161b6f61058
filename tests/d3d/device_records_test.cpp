// The starting values of a new device's records: what Device::create sends to every new
// Direct3D device before anything else is set. No Direct3D call is needed to make them.
#include "d3d/device.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

namespace {

using namespace velto::g::d3d;

// Returns the float's bit pattern as the DWORD a float-valued render state holds. bits(1.0f) is
// 0x3F800000. memcpy copies the bytes without aliasing the float through a pointer cast.
DWORD bits(float f)
{
    DWORD d;
    std::memcpy(&d, &f, sizeof d);
    return d;
}

TEST(DeviceRecords, RenderStatesStartAtTheirDefaultsAndEveryOtherOneAtZero)
{
    // Lists only the states that do not start at zero, keyed by their enumeration value. Any state
    // from 0 to 255 missing here must read 0, so a new default in Device needs a new entry here.
    const std::map<int, DWORD> defaults = {
        {D3DRS_ZENABLE, 1},
        {D3DRS_FILLMODE, 3},
        {D3DRS_SHADEMODE, 2},
        {D3DRS_ZWRITEENABLE, 1},
        {D3DRS_LASTPIXEL, 1},
        {D3DRS_SRCBLEND, 2},
        {D3DRS_DESTBLEND, 1},
        {D3DRS_CULLMODE, 3},
        {D3DRS_ZFUNC, 4},
        {D3DRS_ALPHAFUNC, 8},
        {D3DRS_FOGEND, bits(1.0f)},
        {D3DRS_FOGDENSITY, bits(1.0f)},
        {D3DRS_STENCILFAIL, 1},
        {D3DRS_STENCILZFAIL, 1},
        {D3DRS_STENCILPASS, 1},
        {D3DRS_STENCILFUNC, 8},
        {D3DRS_STENCILMASK, 0xFFFFFFFF},
        {D3DRS_STENCILWRITEMASK, 0xFFFFFFFF},
        {D3DRS_TEXTUREFACTOR, 0xFFFFFFFF},
        {D3DRS_CLIPPING, 1},
        {D3DRS_LIGHTING, 1},
        {D3DRS_COLORVERTEX, 1},
        {D3DRS_LOCALVIEWER, 1},
        {D3DRS_DIFFUSEMATERIALSOURCE, 1},
        {D3DRS_SPECULARMATERIALSOURCE, 2},
        {D3DRS_POINTSIZE, bits(1.0f)},
        {D3DRS_POINTSIZE_MIN, bits(1.0f)},
        {D3DRS_POINTSCALE_A, bits(1.0f)},
        {D3DRS_MULTISAMPLEANTIALIAS, 1},
        {D3DRS_MULTISAMPLEMASK, 0xFFFFFFFF},
        {D3DRS_POINTSIZE_MAX, bits(64.0f)},
        {D3DRS_COLORWRITEENABLE, 15},
        {D3DRS_BLENDOP, 1},
        {D3DRS_POSITIONDEGREE, 3},
        {D3DRS_NORMALDEGREE, 1},
        {D3DRS_MINTESSELLATIONLEVEL, bits(1.0f)},
        {D3DRS_MAXTESSELLATIONLEVEL, bits(1.0f)},
        {D3DRS_ADAPTIVETESS_Z, bits(1.0f)},
        {D3DRS_CCW_STENCILFAIL, 1},
        {D3DRS_CCW_STENCILZFAIL, 1},
        {D3DRS_CCW_STENCILPASS, 1},
        {D3DRS_CCW_STENCILFUNC, 8},
        {D3DRS_COLORWRITEENABLE1, 15},
        {D3DRS_COLORWRITEENABLE2, 15},
        {D3DRS_COLORWRITEENABLE3, 15},
        {D3DRS_BLENDFACTOR, 0xFFFFFFFF},
        {D3DRS_SRCBLENDALPHA, 2},
        {D3DRS_DESTBLENDALPHA, 1},
        {D3DRS_BLENDOPALPHA, 1},
    };
    // A default-constructed Device has no Direct3D device, as the next test checks. Its recorded
    // states are still readable.
    const Device device;
    // The loop covers every index below 256, including ones that name no render state. Those must
    // read zero as well.
    for (int s = 0; s < 256; ++s) {
        const auto it = defaults.find(s);
        EXPECT_EQ(device.get_render_state(static_cast<D3DRENDERSTATETYPE>(s)), it == defaults.end() ? 0u : it->second)
            << "render state " << s;
    }
}

TEST(DeviceRecords, StagesSamplersAndTheRestStartAsDirect3DLeavesThemButForTwoValues)
{
    const Device device;
    // Every stage up to kStages gets the same stage-state and sampler-state checks.
    for (DWORD stage = 0; stage < Device::kStages; ++stage) {
        // Stage 0 differs from the other stages only in COLOROP and ALPHAOP.
        const std::map<int, DWORD> stage_defaults = {{D3DTSS_COLOROP, stage == 0 ? 4u : 1u},
                                                     {D3DTSS_COLORARG1, 2},
                                                     {D3DTSS_COLORARG2, 1},
                                                     {D3DTSS_ALPHAOP, stage == 0 ? 2u : 1u},
                                                     {D3DTSS_ALPHAARG1, 2},
                                                     {D3DTSS_ALPHAARG2, 1},
                                                     {D3DTSS_COLORARG0, 1},
                                                     {D3DTSS_ALPHAARG0, 1},
                                                     {D3DTSS_RESULTARG, 1}};
        for (int s = 0; s < Device::kStageStates; ++s) {
            const auto it = stage_defaults.find(s);
            // Texture coordinate index 0 on every stage, not the stage number.
            EXPECT_EQ(device.get_texture_stage_state(stage, static_cast<D3DTEXTURESTAGESTATETYPE>(s)),
                      it == stage_defaults.end() ? 0u : it->second)
                << "stage " << stage << " state " << s;
        }
        // The sampler defaults are the same for every stage.
        const std::map<int, DWORD> sampler_defaults = {
            {D3DSAMP_ADDRESSU, 1},  {D3DSAMP_ADDRESSV, 1},  {D3DSAMP_ADDRESSW, 1},     {D3DSAMP_BORDERCOLOR, 15},
            {D3DSAMP_MAGFILTER, 1}, {D3DSAMP_MINFILTER, 1}, {D3DSAMP_MAXANISOTROPY, 1}};
        for (int s = 0; s < Device::kSamplerStates; ++s) {
            const auto it = sampler_defaults.find(s);
            EXPECT_EQ(device.get_sampler_state(stage, static_cast<D3DSAMPLERSTATETYPE>(s)),
                      it == sampler_defaults.end() ? 0u : it->second)
                << "sampler " << stage << " state " << s;
        }
        // No stage starts with a texture bound.
        EXPECT_EQ(device.get_texture(stage), nullptr);
    }
    EXPECT_EQ(device.get_fvf(), 0u);
    EXPECT_EQ(device.get_stream_buffer(0), nullptr);
    const RECT scissor = device.get_scissor_rect();
    // The OR of the four edges is zero only when every edge is zero.
    EXPECT_EQ(scissor.left | scissor.top | scissor.right | scissor.bottom, 0);
    // The world matrix has a recorded slot from the start. The spot checks on _11, _12 and _44
    // match an identity matrix.
    const D3DMATRIX* world = device.get_transform(D3DTS_WORLD);
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->_11, 1.0f);
    EXPECT_EQ(world->_12, 0.0f);
    EXPECT_EQ(world->_44, 1.0f);
    EXPECT_EQ(device.get_transform(D3DTS_WORLDMATRIX(1)), nullptr);  // no slot: never recorded
    // None of the records above needs a Direct3D device.
    EXPECT_EQ(device.get_direct3d_device(), nullptr);
}

}  // namespace
