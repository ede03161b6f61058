#pragma once
// Device state setters that compare with the device's record first, so that only changes reach
// Direct3D.
#include "d3d/device.h"
#include "kit/graphics/color.h"
#include "kit/renderer/d3d_batch.h"

namespace Kit::d3d_states {

using velto::g::d3d::Device;

// Texture sizes the device can wrap and mip-map.
inline bool is_power_of_two(int v) { return v > 0 && (v & (v - 1)) == 0; }

inline void render_state(Device* d, D3DRENDERSTATETYPE state, DWORD value)
{
    if (d->get_render_state(state) != value) {
        d->set_render_state(state, value);
        ++RendererFrameStats().mRenderStates;
    }
}

inline void stage_state(Device* d, DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD value)
{
    if (d->get_texture_stage_state(stage, state) != value) {
        d->set_texture_stage_state(stage, state, value);
        ++RendererFrameStats().mRenderStates;
    }
}

inline void sampler_state(Device* d, DWORD sampler, D3DSAMPLERSTATETYPE state, DWORD value)
{
    if (d->get_sampler_state(sampler, state) != value) {
        d->set_sampler_state(sampler, state, value);
        ++RendererFrameStats().mRenderStates;
    }
}

inline void texture(Device* d, DWORD stage, IDirect3DBaseTexture9* tex)
{
    if (d->get_texture(stage) != tex)
        d->set_texture(stage, tex);
}

inline void vertex_format(Device* d, DWORD fvf)
{
    if (d->get_fvf() != fvf)
        d->set_fvf(fvf);
}

// U and V addressing of a sampler: wrap or clamp.
inline void addressing(Device* d, DWORD sampler, bool wrapU, bool wrapV)
{
    sampler_state(d, sampler, D3DSAMP_ADDRESSU, wrapU ? D3DTADDRESS_WRAP : D3DTADDRESS_CLAMP);
    sampler_state(d, sampler, D3DSAMP_ADDRESSV, wrapV ? D3DTADDRESS_WRAP : D3DTADDRESS_CLAMP);
}

// A user-pointer draw, counted for the frame's statistics.
inline void draw_up(Device* d, D3DPRIMITIVETYPE type, UINT primitives, const _D3DTLVERTEX* vertices)
{
    CountDraw(type, primitives);
    d->draw_primitive_up(type, primitives, vertices, sizeof(_D3DTLVERTEX));
}

// A render-target image holds premultiplied colour: drawn with opaque white it takes source
// factor ONE for that one draw.
class PremultipliedBlend {
public:
    PremultipliedBlend(Device* d, bool premultiplied, const Color& color) : mDevice(d)
    {
        if (premultiplied && color.mRed == 255 && color.mGreen == 255 && color.mBlue == 255 && color.mAlpha == 255) {
            mActive = true;
            mSaved = d->get_render_state(D3DRS_SRCBLEND);
            render_state(d, D3DRS_SRCBLEND, D3DBLEND_ONE);
        }
    }
    ~PremultipliedBlend()
    {
        if (mActive)
            render_state(mDevice, D3DRS_SRCBLEND, mSaved);
    }

private:
    Device* mDevice;
    bool mActive = false;
    DWORD mSaved = 0;
};

}  // namespace Kit::d3d_states
