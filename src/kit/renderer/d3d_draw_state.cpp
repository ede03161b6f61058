// The device state a draw asks for, set only where it differs from the device's record, and
// the frame's scene.
#include "kit/app/kit_app_base.h"
#include "kit/graphics/graphics.h"
#include "kit/graphics/memory_image.h"
#include "kit/renderer/d3d_interface.h"
#include "kit/renderer/detail/d3d_states.h"
#include "kit/renderer/texture_data.h"

#include <cstring>

namespace Kit {

namespace {

using namespace d3d_states;

}  // namespace

// The filter state is cached in the texture limits, so a request matching the cache makes no
// device calls. All three filters switch together.
void SetLinearFilter(Device* device, bool linear)
{
    TextureLimits& limits = GetTextureLimits();
    if (limits.mLinearFilter == linear)
        return;
    const DWORD filter = linear ? D3DTEXF_LINEAR : D3DTEXF_POINT;
    sampler_state(device, 0, D3DSAMP_MINFILTER, filter);
    sampler_state(device, 0, D3DSAMP_MAGFILTER, filter);
    sampler_state(device, 0, D3DSAMP_MIPFILTER, filter);
    limits.mLinearFilter = linear;
}

// Applies the per-draw state taken from g, or fixed defaults when g is null. It returns false
// while the app is physically minimized, or when g's second texture cannot be made into a texture.
bool D3DInterface::SetupDrawState(Graphics* g)
{
    if (mApp && mApp->mPhysMinimized)
        return false;
    Device* d = mDevice.get();
    render_state(d, D3DRS_CLIPPING, 1);

    if (g && g->mFogEnabled) {
        DWORD density;
        // Render states carry float values as raw bits, so the density's bytes are copied rather
        // than converted.
        std::memcpy(&density, &g->mFogDensity, sizeof density);
        render_state(d, D3DRS_FOGENABLE, 1);
        render_state(d, D3DRS_FOGVERTEXMODE, D3DFOG_EXP);
        render_state(d, D3DRS_FOGTABLEMODE, D3DFOG_EXP);
        render_state(d, D3DRS_FOGCOLOR, g->mFogColor.ToInt());
        render_state(d, D3DRS_FOGDENSITY, density);
        render_state(d, D3DRS_RANGEFOGENABLE, 1);
    } else {
        render_state(d, D3DRS_FOGENABLE, 0);
    }

    // A second texture binds only its first piece to stage 1. Colour passes the current result
    // through unchanged, while alpha is the current alpha multiplied by the second texture's
    // alpha.
    auto* second = g ? dynamic_cast<MemoryImage*>(g->mSecondTexture) : nullptr;
    if (second) {
        if (!CreateImageTexture(second) || second->mTextureData->mPieces.empty())
            return false;
        texture(d, 1, second->mTextureData->mPieces[0].mTexture);
        stage_state(d, 1, D3DTSS_TEXCOORDINDEX, 1);
        stage_state(d, 1, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        stage_state(d, 1, D3DTSS_COLORARG2, D3DTA_CURRENT);
        stage_state(d, 1, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
        stage_state(d, 1, D3DTSS_ALPHAARG1, D3DTA_CURRENT);
        stage_state(d, 1, D3DTSS_ALPHAARG2, D3DTA_TEXTURE);
        stage_state(d, 1, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    } else {
        // Disabling stage 1's colour operation ends the texture stage cascade after stage 0.
        stage_state(d, 1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
        stage_state(d, 1, D3DTSS_COLOROP, D3DTOP_DISABLE);
        texture(d, 1, nullptr);
    }

    if (g) {
        stage_state(d, 0, D3DTSS_COLOROP, static_cast<DWORD>(g->mColorOp));
        stage_state(d, 0, D3DTSS_ALPHAOP, static_cast<DWORD>(g->mAlphaOp));
        render_state(d, D3DRS_SRCBLEND, static_cast<DWORD>(g->mSrcBlend));
        render_state(d, D3DRS_DESTBLEND, static_cast<DWORD>(g->mDestBlend));
        render_state(d, D3DRS_SCISSORTESTENABLE, 1);
        const Rect& c = g->mClipRect;
        // The scissor rectangle is given as left, top, right, bottom, so right is mX + mWidth.
        d->set_scissor_rect(c.mX, c.mY, c.mX + c.mWidth, c.mY + c.mHeight);
        render_state(d, D3DRS_CULLMODE, g->mTwoSided ? D3DCULL_NONE : D3DCULL_CCW);
        addressing(d, 0, g->mWrapU, g->mWrapV);
        addressing(d, 1, g->mWrapU2, g->mWrapV2);
        if (g->mAlphaTestEnabled) {
            render_state(d, D3DRS_ALPHATESTENABLE, 1);
            render_state(d, D3DRS_ALPHAREF, static_cast<DWORD>(g->mAlphaRef));
            render_state(d, D3DRS_ALPHAFUNC, static_cast<DWORD>(g->mAlphaFunc));
        } else {
            render_state(d, D3DRS_ALPHATESTENABLE, 0);
        }
    } else {
        render_state(d, D3DRS_CULLMODE, D3DCULL_NONE);
        stage_state(d, 0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        stage_state(d, 0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        render_state(d, D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        render_state(d, D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        render_state(d, D3DRS_ALPHATESTENABLE, 0);
        addressing(d, 0, false, false);
        addressing(d, 1, false, false);
        render_state(d, D3DRS_SCISSORTESTENABLE, 0);
    }
    return true;
}

// Every call reapplies the draw state. The one-time scene setup runs only until mSceneBegun is
// set, which CloseScene clears. With no underlying device, nothing is drawn.
bool D3DInterface::PrepareBatch(Graphics* g)
{
    if (!mDevice->get_direct3d_device())
        return false;
    if (!SetupDrawState(g))
        return false;
    if (mSceneBegun)
        return true;

    Device* d = mDevice.get();
    BeginDraw();
    render_state(d, D3DRS_ALPHABLENDENABLE, 1);
    render_state(d, D3DRS_LIGHTING, 0);
    sampler_state(d, 0, D3DSAMP_MINFILTER, D3DTEXF_POINT);
    sampler_state(d, 0, D3DSAMP_MAGFILTER, D3DTEXF_POINT);
    sampler_state(d, 0, D3DSAMP_MIPFILTER, D3DTEXF_POINT);
    stage_state(d, 0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    stage_state(d, 0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    stage_state(d, 0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    stage_state(d, 0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    stage_state(d, 0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    addressing(d, 0, false, false);
    render_state(d, D3DRS_DITHERENABLE, 1);
    render_state(d, D3DRS_SPECULARENABLE, 0);
    render_state(d, D3DRS_ZWRITEENABLE, 0);
    render_state(d, D3DRS_ZENABLE, 0);
    render_state(d, D3DRS_FILLMODE, D3DFILL_SOLID);
    // Alpha test with reference 0 and GREATER drops fully transparent pixels.
    render_state(d, D3DRS_ALPHATESTENABLE, 1);
    render_state(d, D3DRS_ALPHAREF, 0);
    render_state(d, D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    if (g)
        g->SetViewportRect(ViewportRect{0, 0, static_cast<float>(mWidth), static_cast<float>(mHeight)});
    mSceneBegun = true;
    GetTextureLimits().mLinearFilter = false;
    return true;
}

// Draw modes other than the three listed leave the blend factors as SetupDrawState set them.
// Addressing is changed only for textured draws.
void D3DInterface::ApplyBlendState(int drawMode, const Color&, Image* image, Graphics* g)
{
    Device* d = mDevice.get();
    switch (drawMode) {
    case DRAWMODE_NORMAL:
        render_state(d, D3DRS_SRCBLEND, g ? static_cast<DWORD>(g->mSrcBlend) : D3DBLEND_SRCALPHA);
        render_state(d, D3DRS_DESTBLEND, g ? static_cast<DWORD>(g->mDestBlend) : D3DBLEND_INVSRCALPHA);
        break;
    case DRAWMODE_ADDITIVE:
        render_state(d, D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        render_state(d, D3DRS_DESTBLEND, D3DBLEND_ONE);
        break;
    case DRAWMODE_MULTIPLY:
        render_state(d, D3DRS_SRCBLEND, D3DBLEND_ZERO);
        render_state(d, D3DRS_DESTBLEND, D3DBLEND_SRCCOLOR);
        break;
    default:
        break;
    }
    if (!image)
        return;
    // Only a texture that its image fills exactly can repeat; each stage asks of its own image.
    const bool wrap = g && is_power_of_two(image->GetWidth()) && is_power_of_two(image->GetHeight());
    // Without a Graphics, wrap is false, so stage 0 clamps.
    addressing(d, 0, wrap && g->mWrapU, wrap && g->mWrapV);
    const Image* second = g ? g->mSecondTexture : nullptr;
    const bool wrap2 = second && is_power_of_two(second->GetWidth()) && is_power_of_two(second->GetHeight());
    addressing(d, 1, wrap2 && g->mWrapU2, wrap2 && g->mWrapV2);
}

// Calls nest. Only the outermost BeginDraw opens the device scene and starts the batch, and only
// the matching outermost EndDraw closes them.
void D3DInterface::BeginDraw()
{
    if (mNestedBeginDraw == 0) {
        mDevice->begin_scene();
        mBatch->Begin(mDevice.get(), 2);
    }
    ++mNestedBeginDraw;
}

void D3DInterface::EndDraw()
{
    // An EndDraw with no open level is ignored, so the counter never goes negative.
    if (mNestedBeginDraw <= 0)
        return;
    if (--mNestedBeginDraw == 0) {
        mBatch->End();
        mDevice->end_scene();
    }
}

void D3DInterface::CloseScene()
{
    // This closes at most one nesting level, and only while the underlying device exists.
    if (mNestedBeginDraw > 0 && mDevice->get_direct3d_device())
        EndDraw();
    // A frame drawn but not presented leaves its scene marked open; the next draw on the new
    // device must open one again, or the device refuses it.
    mSceneBegun = false;
    mDevice->free();
}

}  // namespace Kit
