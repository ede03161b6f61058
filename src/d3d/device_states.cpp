// The device's records of render, texture-stage and sampler states, textures, streams,
// transforms and shaders: their starting values, the setters that keep them, and the passes
// that send a whole record to the device.
#include "d3d/device.h"
#include "d3d/excd3d.h"

#include <algorithm>
#include <cstring>

namespace velto::g::d3d {

namespace {

// Copies a float's bit pattern into a DWORD, the form float-valued render states such as FOGEND
// and POINTSIZE take; memcpy does this without breaking aliasing rules.
DWORD float_bits(float f)
{
    DWORD d;
    std::memcpy(&d, &f, sizeof d);
    return d;
}

// The render states a whole-record pass sends, ascending.
constexpr D3DRENDERSTATETYPE kRenderStates[] = {
    D3DRS_ZENABLE,
    D3DRS_FILLMODE,
    D3DRS_SHADEMODE,
    D3DRS_ZWRITEENABLE,
    D3DRS_ALPHATESTENABLE,
    D3DRS_LASTPIXEL,
    D3DRS_SRCBLEND,
    D3DRS_DESTBLEND,
    D3DRS_CULLMODE,
    D3DRS_ZFUNC,
    D3DRS_ALPHAREF,
    D3DRS_ALPHAFUNC,
    D3DRS_DITHERENABLE,
    D3DRS_ALPHABLENDENABLE,
    D3DRS_FOGENABLE,
    D3DRS_SPECULARENABLE,
    D3DRS_FOGCOLOR,
    D3DRS_FOGTABLEMODE,
    D3DRS_FOGSTART,
    D3DRS_FOGEND,
    D3DRS_FOGDENSITY,
    D3DRS_RANGEFOGENABLE,
    D3DRS_STENCILENABLE,
    D3DRS_STENCILFAIL,
    D3DRS_STENCILZFAIL,
    D3DRS_STENCILPASS,
    D3DRS_STENCILFUNC,
    D3DRS_STENCILREF,
    D3DRS_STENCILMASK,
    D3DRS_STENCILWRITEMASK,
    D3DRS_TEXTUREFACTOR,
    D3DRS_WRAP0,
    D3DRS_WRAP1,
    D3DRS_WRAP2,
    D3DRS_WRAP3,
    D3DRS_WRAP4,
    D3DRS_WRAP5,
    D3DRS_WRAP6,
    D3DRS_WRAP7,
    D3DRS_CLIPPING,
    D3DRS_LIGHTING,
    D3DRS_AMBIENT,
    D3DRS_FOGVERTEXMODE,
    D3DRS_COLORVERTEX,
    D3DRS_LOCALVIEWER,
    D3DRS_NORMALIZENORMALS,
    D3DRS_DIFFUSEMATERIALSOURCE,
    D3DRS_SPECULARMATERIALSOURCE,
    D3DRS_AMBIENTMATERIALSOURCE,
    D3DRS_EMISSIVEMATERIALSOURCE,
    D3DRS_VERTEXBLEND,
    D3DRS_CLIPPLANEENABLE,
    D3DRS_POINTSIZE,
    D3DRS_POINTSIZE_MIN,
    D3DRS_POINTSPRITEENABLE,
    D3DRS_POINTSCALEENABLE,
    D3DRS_POINTSCALE_A,
    D3DRS_POINTSCALE_B,
    D3DRS_POINTSCALE_C,
    D3DRS_MULTISAMPLEANTIALIAS,
    D3DRS_MULTISAMPLEMASK,
    D3DRS_PATCHEDGESTYLE,
    D3DRS_DEBUGMONITORTOKEN,
    D3DRS_POINTSIZE_MAX,
    D3DRS_INDEXEDVERTEXBLENDENABLE,
    D3DRS_COLORWRITEENABLE,
    D3DRS_TWEENFACTOR,
    D3DRS_BLENDOP,
    D3DRS_POSITIONDEGREE,
    D3DRS_NORMALDEGREE,
    D3DRS_SCISSORTESTENABLE,
    D3DRS_SLOPESCALEDEPTHBIAS,
    D3DRS_ANTIALIASEDLINEENABLE,
    D3DRS_MINTESSELLATIONLEVEL,
    D3DRS_MAXTESSELLATIONLEVEL,
    D3DRS_ADAPTIVETESS_X,
    D3DRS_ADAPTIVETESS_Y,
    D3DRS_ADAPTIVETESS_Z,
    D3DRS_ADAPTIVETESS_W,
    D3DRS_ENABLEADAPTIVETESSELLATION,
    D3DRS_TWOSIDEDSTENCILMODE,
    D3DRS_CCW_STENCILFAIL,
    D3DRS_CCW_STENCILZFAIL,
    D3DRS_CCW_STENCILPASS,
    D3DRS_CCW_STENCILFUNC,
    D3DRS_COLORWRITEENABLE1,
    D3DRS_COLORWRITEENABLE2,
    D3DRS_COLORWRITEENABLE3,
    D3DRS_BLENDFACTOR,
    D3DRS_SRGBWRITEENABLE,
    D3DRS_DEPTHBIAS,
    D3DRS_WRAP8,
    D3DRS_WRAP9,
    D3DRS_WRAP10,
    D3DRS_WRAP11,
    D3DRS_WRAP12,
    D3DRS_WRAP13,
    D3DRS_WRAP14,
    D3DRS_WRAP15,
    D3DRS_SEPARATEALPHABLENDENABLE,
    D3DRS_SRCBLENDALPHA,
    D3DRS_DESTBLENDALPHA,
    D3DRS_BLENDOPALPHA,
};
// Pins the list at 103 states, so adding or dropping one without changing the count fails to
// compile.
static_assert(std::size(kRenderStates) == 103);

constexpr D3DTEXTURESTAGESTATETYPE kStageStateList[] = {
    D3DTSS_COLOROP,        D3DTSS_COLORARG1,
    D3DTSS_COLORARG2,      D3DTSS_ALPHAOP,
    D3DTSS_ALPHAARG1,      D3DTSS_ALPHAARG2,
    D3DTSS_BUMPENVMAT00,   D3DTSS_BUMPENVMAT01,
    D3DTSS_BUMPENVMAT10,   D3DTSS_BUMPENVMAT11,
    D3DTSS_TEXCOORDINDEX,  D3DTSS_BUMPENVLSCALE,
    D3DTSS_BUMPENVLOFFSET, D3DTSS_TEXTURETRANSFORMFLAGS,
    D3DTSS_COLORARG0,      D3DTSS_ALPHAARG0,
    D3DTSS_RESULTARG,      D3DTSS_CONSTANT,
};
static_assert(std::size(kStageStateList) == 18);

// These sampler states are resent per stage by the update passes, covering only stages below
// stage_count.
constexpr D3DSAMPLERSTATETYPE kSamplerStateList[] = {
    D3DSAMP_ADDRESSU,    D3DSAMP_ADDRESSV,     D3DSAMP_ADDRESSW,      D3DSAMP_BORDERCOLOR, D3DSAMP_MAGFILTER,
    D3DSAMP_MINFILTER,   D3DSAMP_MIPFILTER,    D3DSAMP_MIPMAPLODBIAS, D3DSAMP_MAXMIPLEVEL, D3DSAMP_MAXANISOTROPY,
    D3DSAMP_SRGBTEXTURE, D3DSAMP_ELEMENTINDEX, D3DSAMP_DMAPOFFSET,
};

// Transform states with a slot in the record: view, projection, world, texture 0..7.
int transform_slot(D3DTRANSFORMSTATETYPE state)
{
    // Gives record slots 0 to 10. Any other state, such as a further world matrix, gets -1: it is
    // still sent to the device but never kept.
    if (state == D3DTS_VIEW)
        return 0;
    if (state == D3DTS_PROJECTION)
        return 1;
    if (state == D3DTS_WORLD)
        return 2;
    if (state >= D3DTS_TEXTURE0 && state <= D3DTS_TEXTURE7)
        return 3 + static_cast<int>(state - D3DTS_TEXTURE0);
    return -1;
}

}  // namespace

void Device::reset_records()
{
    // Every render state starts at 0, and only the states below get other starting values, stored
    // as the raw DWORDs the device takes. Float states go through float_bits, so one holds the
    // bits of 1.0f, not the integer 1.
    render_states_.fill(0);
    auto rs = [&](D3DRENDERSTATETYPE s, DWORD v) { render_states_[s] = v; };
    const DWORD one = float_bits(1.0f);
    rs(D3DRS_ZENABLE, 1);
    rs(D3DRS_FILLMODE, 3);
    rs(D3DRS_SHADEMODE, 2);
    rs(D3DRS_ZWRITEENABLE, 1);
    rs(D3DRS_LASTPIXEL, 1);
    rs(D3DRS_SRCBLEND, 2);
    rs(D3DRS_DESTBLEND, 1);
    rs(D3DRS_CULLMODE, 3);
    rs(D3DRS_ZFUNC, 4);
    rs(D3DRS_ALPHAFUNC, 8);
    rs(D3DRS_FOGEND, one);
    rs(D3DRS_FOGDENSITY, one);
    rs(D3DRS_STENCILFAIL, 1);
    rs(D3DRS_STENCILZFAIL, 1);
    rs(D3DRS_STENCILPASS, 1);
    rs(D3DRS_STENCILFUNC, 8);
    rs(D3DRS_STENCILMASK, 0xFFFFFFFF);
    rs(D3DRS_STENCILWRITEMASK, 0xFFFFFFFF);
    rs(D3DRS_TEXTUREFACTOR, 0xFFFFFFFF);
    rs(D3DRS_CLIPPING, 1);
    rs(D3DRS_LIGHTING, 1);
    rs(D3DRS_COLORVERTEX, 1);
    rs(D3DRS_LOCALVIEWER, 1);
    rs(D3DRS_DIFFUSEMATERIALSOURCE, 1);
    rs(D3DRS_SPECULARMATERIALSOURCE, 2);
    rs(D3DRS_POINTSIZE, one);
    rs(D3DRS_POINTSIZE_MIN, one);
    rs(D3DRS_POINTSCALE_A, one);
    rs(D3DRS_MULTISAMPLEANTIALIAS, 1);
    rs(D3DRS_MULTISAMPLEMASK, 0xFFFFFFFF);
    rs(D3DRS_POINTSIZE_MAX, float_bits(64.0f));
    rs(D3DRS_COLORWRITEENABLE, 15);
    rs(D3DRS_BLENDOP, 1);
    rs(D3DRS_POSITIONDEGREE, 3);
    rs(D3DRS_NORMALDEGREE, 1);
    rs(D3DRS_MINTESSELLATIONLEVEL, one);
    rs(D3DRS_MAXTESSELLATIONLEVEL, one);
    rs(D3DRS_ADAPTIVETESS_Z, one);
    rs(D3DRS_CCW_STENCILFAIL, 1);
    rs(D3DRS_CCW_STENCILZFAIL, 1);
    rs(D3DRS_CCW_STENCILPASS, 1);
    rs(D3DRS_CCW_STENCILFUNC, 8);
    rs(D3DRS_COLORWRITEENABLE1, 15);
    rs(D3DRS_COLORWRITEENABLE2, 15);
    rs(D3DRS_COLORWRITEENABLE3, 15);
    rs(D3DRS_BLENDFACTOR, 0xFFFFFFFF);
    rs(D3DRS_SRCBLENDALPHA, 2);
    rs(D3DRS_DESTBLENDALPHA, 1);
    rs(D3DRS_BLENDOPALPHA, 1);

    for (std::size_t s = 0; s < stage_states_.size(); ++s) {
        auto& st = stage_states_[s];
        st.fill(0);  // the bump-environment floats are 0.0, and so is every texture coordinate index
        // Stage 0 gets its own colour and alpha operations; every later stage shares the other
        // value.
        st[D3DTSS_COLOROP] = s == 0 ? 4 : 1;
        st[D3DTSS_COLORARG1] = 2;
        st[D3DTSS_COLORARG2] = 1;
        st[D3DTSS_ALPHAOP] = s == 0 ? 2 : 1;
        st[D3DTSS_ALPHAARG1] = 2;
        st[D3DTSS_ALPHAARG2] = 1;
        st[D3DTSS_COLORARG0] = 1;
        st[D3DTSS_ALPHAARG0] = 1;
        st[D3DTSS_RESULTARG] = 1;
    }
    for (auto& sm : sampler_states_) {
        sm.fill(0);
        sm[D3DSAMP_ADDRESSU] = sm[D3DSAMP_ADDRESSV] = sm[D3DSAMP_ADDRESSW] = 1;
        sm[D3DSAMP_BORDERCOLOR] = 0x0000000F;
        sm[D3DSAMP_MAGFILTER] = sm[D3DSAMP_MINFILTER] = 1;
        sm[D3DSAMP_MAXANISOTROPY] = 1;
    }
    // Textures, streams, shaders, FVF and scissor are cleared. set_stream_source and
    // set_scissor_rect compare against these cleared values and skip calls that match them.
    textures_.fill(nullptr);
    streams_.fill(Stream{});
    D3DMATRIX identity;
    std::memset(&identity, 0, sizeof identity);
    // Every transform slot starts as the identity matrix.
    identity._11 = identity._22 = identity._33 = identity._44 = 1.0f;
    transforms_.fill(identity);
    vertex_shader_ = nullptr;
    vertex_shader_version_ = 0;
    pixel_shader_ = nullptr;
    pixel_shader_value_ = 0;
    fvf_ = 0;
    scissor_ = RECT{};
}

DWORD Device::stage_count() const
{
    // Limits the stages the update passes touch to what both the caps and the record allow; with
    // no caps this is 0 and those passes send nothing.
    return device_caps_ ? std::min<DWORD>(device_caps_->caps.MaxTextureBlendStages, kStages) : 0;
}

DWORD Device::stream_count() const
{
    // Same rule for streams: the smaller of the caps' MaxStreams and kStreams, or 0 without caps.
    return device_caps_ ? std::min<DWORD>(device_caps_->caps.MaxStreams, kStreams) : 0;
}

void Device::unbind_streams()
{
    // Goes through set_stream_source, so a stream whose record already holds a null buffer with
    // stride and offset 0 is not sent again.
    for (UINT i = 0; i < stream_count(); ++i)
        set_stream_source(i, nullptr, 0, 0);
}

void Device::set_render_state(D3DRENDERSTATETYPE state, DWORD value)
{
    // Each setter sends first and records afterwards, so the record holds the last value handed to
    // the device.
    check_res(m_device_p->SetRenderState(state, value));
    render_states_[state] = value;
}

void Device::set_texture_stage_state(DWORD stage, D3DTEXTURESTAGESTATETYPE state, DWORD value)
{
    check_res(m_device_p->SetTextureStageState(stage, state, value));
    stage_states_[stage][state] = value;
}

void Device::set_sampler_state(DWORD sampler, D3DSAMPLERSTATETYPE state, DWORD value)
{
    check_res(m_device_p->SetSamplerState(sampler, state, value));
    // Direct3D has samplers past the eight the record keeps.
    if (sampler < kStages)
        sampler_states_[sampler][state] = value;
}

void Device::set_texture(DWORD stage, IDirect3DBaseTexture9* texture)
{
    check_res(m_device_p->SetTexture(stage, texture));
    textures_[stage] = texture;
}

void Device::set_stream_source(UINT stream, IDirect3DVertexBuffer9* buffer, UINT stride, UINT offset)
{
    // Skips the device call when buffer, stride and offset all equal the record;
    // apply_stream_source always sends.
    const Stream& s = streams_[stream];
    if (s.buffer != buffer || s.stride != stride || s.offset != offset)
        apply_stream_source(stream, buffer, stride, offset);
}

void Device::apply_stream_source(UINT stream, IDirect3DVertexBuffer9* buffer, UINT stride, UINT offset)
{
    // SetStreamSource takes the offset before the stride, while Stream keeps them as buffer,
    // stride, offset.
    check_res(m_device_p->SetStreamSource(stream, buffer, offset, stride));
    streams_[stream] = Stream{buffer, stride, offset};
}

void Device::set_fvf(DWORD fvf)
{
    check_res(m_device_p->SetFVF(fvf));
    fvf_ = fvf;
}

void Device::set_vertex_shader(IDirect3DVertexShader9* shader, DWORD required_version)
{
    // Only a mixed-vertex-processing device switches. Software processing is turned on when the
    // device's shader version is below required_version and off otherwise, and only when the
    // current setting differs. After a switch the whole record is resent through update_all_states
    // before the shader is set.
    if (kind_ == DeviceKind::HalMixedVp) {
        const BOOL wanted = get_vertex_shader_version() < required_version ? TRUE : FALSE;
        if ((m_device_p->GetSoftwareVertexProcessing() != FALSE) != (wanted != FALSE)) {
            check_res(m_device_p->SetSoftwareVertexProcessing(wanted));
            update_all_states();
        }
    }
    vertex_shader_ = shader;
    vertex_shader_version_ = required_version;
    check_res(m_device_p->SetVertexShader(shader));
}

DWORD Device::get_vertex_shader_version() const
{
    // Reference and software-vertex-processing devices, and a device without caps, report the
    // fixed 0xFFFE0000 instead of the caps' VertexShaderVersion.
    if (kind_ == DeviceKind::Ref || kind_ == DeviceKind::HalSoftwareVp || !device_caps_)
        return 0xFFFE0000;
    return device_caps_->caps.VertexShaderVersion;
}

void Device::set_pixel_shader(IDirect3DPixelShader9* shader, DWORD companion)
{
    check_res(m_device_p->SetPixelShader(shader));
    pixel_shader_ = shader;
    // companion is only stored in the record next to the shader.
    pixel_shader_value_ = companion;
}

void Device::set_transform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX& matrix)
{
    check_res(m_device_p->SetTransform(state, &matrix));
    // The transform is always sent, but only the eleven slotted states are recorded; get_transform
    // returns null for every other state.
    const int slot = transform_slot(state);
    if (slot >= 0)
        transforms_[static_cast<std::size_t>(slot)] = matrix;
}

const D3DMATRIX* Device::get_transform(D3DTRANSFORMSTATETYPE state) const
{
    const int slot = transform_slot(state);
    return slot >= 0 ? &transforms_[static_cast<std::size_t>(slot)] : nullptr;
}

void Device::set_scissor_rect(LONG left, LONG top, LONG right, LONG bottom)
{
    // An unchanged rectangle is not sent. Since the record starts zeroed, a first call with an
    // all-zero rectangle sends nothing.
    if (scissor_.left == left && scissor_.top == top && scissor_.right == right && scissor_.bottom == bottom)
        return;
    const RECT rect{left, top, right, bottom};
    check_res(m_device_p->SetScissorRect(&rect));
    scissor_ = rect;
}

void Device::update_render_state_vals()
{
    // Sends every listed render state straight from the record, bypassing set_render_state.
    for (D3DRENDERSTATETYPE state : kRenderStates)
        check_res(m_device_p->SetRenderState(state, render_states_[state]));
}

void Device::update_texture_stage_state_vals()
{
    // For each stage, sends the 18 texture-stage states and then the sampler states of the same
    // index, all from the record.
    for (DWORD stage = 0; stage < stage_count(); ++stage) {
        for (D3DTEXTURESTAGESTATETYPE state : kStageStateList)
            check_res(m_device_p->SetTextureStageState(stage, state, stage_states_[stage][state]));
        for (D3DSAMPLERSTATETYPE state : kSamplerStateList)
            check_res(m_device_p->SetSamplerState(stage, state, sampler_states_[stage][state]));
    }
}

void Device::update_texture_vals()
{
    for (DWORD stage = 0; stage < stage_count(); ++stage)
        check_res(m_device_p->SetTexture(stage, textures_[stage]));
}

void Device::update_all_states()
{
    // Unlike the update_*_vals passes, this goes through the setters, so each value is sent and
    // written back to the record. The order is stage and sampler states, then textures, then
    // render states. Last, unbind_streams sets to null every stream whose record is not already
    // null with stride and offset 0.
    for (DWORD stage = 0; stage < stage_count(); ++stage) {
        for (D3DTEXTURESTAGESTATETYPE state : kStageStateList)
            set_texture_stage_state(stage, state, stage_states_[stage][state]);
        for (D3DSAMPLERSTATETYPE state : kSamplerStateList)
            set_sampler_state(stage, state, sampler_states_[stage][state]);
    }
    for (DWORD stage = 0; stage < stage_count(); ++stage)
        set_texture(stage, textures_[stage]);
    for (D3DRENDERSTATETYPE state : kRenderStates)
        set_render_state(state, render_states_[state]);
    unbind_streams();
}

void Device::update_pel_equs()
{
    // back_buffer_caps_ must be set, since it is dereferenced. Rebuilds seven maps: plain,
    // render-target and depth-stencil use for textures and for cube textures, and plain use for
    // volume textures. pel_equ reads the three texture maps.
    BackBufferCaps& b = *back_buffer_caps_;
    IDirect3D9* d3d = direct3d();
    b.build_pel_equs(d3d, b.texture_pel_equs, D3DRTYPE_TEXTURE, 0);
    b.build_pel_equs(d3d, b.render_target_pel_equs, D3DRTYPE_TEXTURE, D3DUSAGE_RENDERTARGET);
    b.build_pel_equs(d3d, b.depth_stencil_pel_equs, D3DRTYPE_TEXTURE, D3DUSAGE_DEPTHSTENCIL);
    b.build_pel_equs(d3d, b.cube_pel_equs, D3DRTYPE_CUBETEXTURE, 0);
    b.build_pel_equs(d3d, b.cube_render_target_pel_equs, D3DRTYPE_CUBETEXTURE, D3DUSAGE_RENDERTARGET);
    b.build_pel_equs(d3d, b.cube_depth_stencil_pel_equs, D3DRTYPE_CUBETEXTURE, D3DUSAGE_DEPTHSTENCIL);
    b.build_pel_equs(d3d, b.volume_pel_equs, D3DRTYPE_VOLUMETEXTURE, 0);
}

}  // namespace velto::g::d3d
