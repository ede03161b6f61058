// Drawing: Direct3D fixed-function state mapped to GL state, and vertices in flexible vertex
// formats converted to GL clip coordinates on the CPU. Converting on the CPU keeps Direct3D's
// rules in one place: pixel centres, the reciprocal-w of pre-transformed vertices, row-vector
// matrices, texture-coordinate transforms and lighting without lights.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/d3d9/device.h"
#include "platform/d3d9/formats.h"

namespace platform::d3d9 {

namespace {

struct FvfLayout {
    bool valid = false;
    bool rhw = false;
    int diffuse = -1;
    int specular = -1;
    int tex_count = 0;
    int tex_offset[8] = {};
    int tex_dim[8] = {};
    UINT size = 0;
};

FvfLayout parse_fvf(DWORD fvf)
{
    FvfLayout l;
    UINT offset = 0;
    switch (fvf & D3DFVF_POSITION_MASK) {
    case D3DFVF_XYZ:
        offset = 12;
        break;
    case D3DFVF_XYZRHW:
        l.rhw = true;
        offset = 16;
        break;
    default:
        return l;
    }
    if (fvf & D3DFVF_NORMAL)
        offset += 12;
    if (fvf & D3DFVF_PSIZE)
        offset += 4;
    if (fvf & D3DFVF_DIFFUSE) {
        l.diffuse = static_cast<int>(offset);
        offset += 4;
    }
    if (fvf & D3DFVF_SPECULAR) {
        l.specular = static_cast<int>(offset);
        offset += 4;
    }
    l.tex_count = static_cast<int>((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT);
    if (l.tex_count > 8)
        return l;
    for (int i = 0; i < l.tex_count; ++i) {
        static constexpr int kDims[4] = {2, 3, 4, 1};
        l.tex_dim[i] = kDims[(fvf >> (16 + 2 * i)) & 3];
        l.tex_offset[i] = static_cast<int>(offset);
        offset += 4 * static_cast<UINT>(l.tex_dim[i]);
    }
    l.size = offset;
    l.valid = true;
    return l;
}

struct GlVertex {
    float position[4];
    std::uint8_t color[4];
    std::uint8_t specular[4];
    float fog;
    float tex[8][4];
};

float read_float(const std::uint8_t* p)
{
    float f;
    std::memcpy(&f, p, sizeof f);
    return f;
}

DWORD read_dword(const std::uint8_t* p)
{
    DWORD d;
    std::memcpy(&d, p, sizeof d);
    return d;
}

float float_of(DWORD bits)
{
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

void unpack_color(DWORD argb, std::uint8_t out[4])
{
    out[0] = static_cast<std::uint8_t>(argb >> 16);
    out[1] = static_cast<std::uint8_t>(argb >> 8);
    out[2] = static_cast<std::uint8_t>(argb);
    out[3] = static_cast<std::uint8_t>(argb >> 24);
}

// Row vector times matrix, as Direct3D multiplies.
void transform(const float in[4], const D3DMATRIX& m, float out[4])
{
    for (int j = 0; j < 4; ++j)
        out[j] = in[0] * m.m[0][j] + in[1] * m.m[1][j] + in[2] * m.m[2][j] + in[3] * m.m[3][j];
}

D3DMATRIX multiply(const D3DMATRIX& a, const D3DMATRIX& b)
{
    D3DMATRIX r;
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            r.m[i][j] = a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
    return r;
}

GLenum compare_func(DWORD f)
{
    static constexpr GLenum kFuncs[] = {GL_ALWAYS, GL_NEVER, GL_LESS, GL_EQUAL, GL_LEQUAL,
                                        GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    return f <= 8 ? kFuncs[f] : GL_ALWAYS;
}

GLenum stencil_op(DWORD op)
{
    static constexpr GLenum kOps[] = {GL_KEEP, GL_KEEP, GL_ZERO, GL_REPLACE, GL_INCR,
                                      GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
    return op <= 8 ? kOps[op] : GL_KEEP;
}

GLenum blend_factor(DWORD b)
{
    switch (b) {
    case D3DBLEND_ZERO: return GL_ZERO;
    case D3DBLEND_ONE: return GL_ONE;
    case D3DBLEND_SRCCOLOR: return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR: return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA: return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA: return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA: return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA: return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR: return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR: return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT: return GL_SRC_ALPHA_SATURATE;
    case D3DBLEND_BLENDFACTOR: return GL_CONSTANT_COLOR;
    case D3DBLEND_INVBLENDFACTOR: return GL_ONE_MINUS_CONSTANT_COLOR;
    default: return GL_ONE;
    }
}

// The two "both" factors set the source and the destination at once.
void blend_pair(DWORD src, DWORD dst, GLenum& gl_src, GLenum& gl_dst)
{
    if (src == D3DBLEND_BOTHSRCALPHA) {
        gl_src = GL_SRC_ALPHA;
        gl_dst = GL_ONE_MINUS_SRC_ALPHA;
    } else if (src == D3DBLEND_BOTHINVSRCALPHA) {
        gl_src = GL_ONE_MINUS_SRC_ALPHA;
        gl_dst = GL_SRC_ALPHA;
    } else {
        gl_src = blend_factor(src);
        gl_dst = blend_factor(dst);
    }
}

GLenum blend_op(DWORD op)
{
    switch (op) {
    case D3DBLENDOP_SUBTRACT: return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT: return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN: return GL_MIN;
    case D3DBLENDOP_MAX: return GL_MAX;
    default: return GL_FUNC_ADD;
    }
}

GLenum address_mode(DWORD a)
{
    switch (a) {
    case D3DTADDRESS_MIRROR: return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP: return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER: return GL_CLAMP_TO_BORDER;
    case D3DTADDRESS_MIRRORONCE: return GL_MIRROR_CLAMP_TO_EDGE;
    default: return GL_REPEAT;
    }
}

GLenum combine_source(DWORD arg)
{
    switch (arg & D3DTA_SELECTMASK) {
    case D3DTA_CURRENT: return GL_PREVIOUS;
    case D3DTA_TEXTURE: return GL_TEXTURE;
    case D3DTA_TFACTOR: return GL_CONSTANT;
    default: return GL_PRIMARY_COLOR;  // diffuse; specular, temp and constant are not kept apart here
    }
}

GLenum combine_operand(DWORD arg, bool alpha)
{
    const bool complement = (arg & D3DTA_COMPLEMENT) != 0;
    if (alpha || (arg & D3DTA_ALPHAREPLICATE))
        return complement ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA;
    return complement ? GL_ONE_MINUS_SRC_COLOR : GL_SRC_COLOR;
}

// One texture stage's colour or alpha operation as a GL_COMBINE setup of the active unit.
void set_combine(bool alpha, DWORD op, DWORD arg0, DWORD arg1, DWORD arg2)
{
    const GLenum mode = alpha ? GL_COMBINE_ALPHA : GL_COMBINE_RGB;
    const GLenum src[3] = {alpha ? GLenum(GL_SRC0_ALPHA) : GLenum(GL_SRC0_RGB),
                           alpha ? GLenum(GL_SRC1_ALPHA) : GLenum(GL_SRC1_RGB),
                           alpha ? GLenum(GL_SRC2_ALPHA) : GLenum(GL_SRC2_RGB)};
    const GLenum operand[3] = {alpha ? GLenum(GL_OPERAND0_ALPHA) : GLenum(GL_OPERAND0_RGB),
                               alpha ? GLenum(GL_OPERAND1_ALPHA) : GLenum(GL_OPERAND1_RGB),
                               alpha ? GLenum(GL_OPERAND2_ALPHA) : GLenum(GL_OPERAND2_RGB)};
    auto arg = [&](int slot, DWORD d3d_arg) {
        glTexEnvi(GL_TEXTURE_ENV, src[slot], static_cast<GLint>(combine_source(d3d_arg)));
        glTexEnvi(GL_TEXTURE_ENV, operand[slot], static_cast<GLint>(combine_operand(d3d_arg, alpha)));
    };
    auto blend_with = [&](DWORD weight) {
        glTexEnvi(GL_TEXTURE_ENV, mode, GL_INTERPOLATE);
        arg(0, arg1);
        arg(1, arg2);
        arg(2, weight | D3DTA_ALPHAREPLICATE);
    };
    float scale = 1.0f;
    switch (op) {
    case D3DTOP_DISABLE:  // alpha only: the colour case disables the unit itself
        glTexEnvi(GL_TEXTURE_ENV, mode, GL_REPLACE);
        arg(0, D3DTA_CURRENT);
        break;
    case D3DTOP_SELECTARG1:
        glTexEnvi(GL_TEXTURE_ENV, mode, GL_REPLACE);
        arg(0, arg1);
        break;
    case D3DTOP_SELECTARG2:
        glTexEnvi(GL_TEXTURE_ENV, mode, GL_REPLACE);
        arg(0, arg2);
        break;
    case D3DTOP_ADD:
        glTexEnvi(GL_TEXTURE_ENV, mode, GL_ADD);
        arg(0, arg1);
        arg(1, arg2);
        break;
    case D3DTOP_ADDSIGNED2X:
        scale = 2.0f;
        [[fallthrough]];
    case D3DTOP_ADDSIGNED:
        glTexEnvi(GL_TEXTURE_ENV, mode, GL_ADD_SIGNED);
        arg(0, arg1);
        arg(1, arg2);
        break;
    case D3DTOP_SUBTRACT:
        glTexEnvi(GL_TEXTURE_ENV, mode, GL_SUBTRACT);
        arg(0, arg1);
        arg(1, arg2);
        break;
    case D3DTOP_BLENDDIFFUSEALPHA:
        blend_with(D3DTA_DIFFUSE);
        break;
    case D3DTOP_BLENDTEXTUREALPHA:
    case D3DTOP_BLENDTEXTUREALPHAPM:
        blend_with(D3DTA_TEXTURE);
        break;
    case D3DTOP_BLENDFACTORALPHA:
        blend_with(D3DTA_TFACTOR);
        break;
    case D3DTOP_BLENDCURRENTALPHA:
        blend_with(D3DTA_CURRENT);
        break;
    case D3DTOP_LERP:
        blend_with(arg0 & ~static_cast<DWORD>(D3DTA_ALPHAREPLICATE));
        glTexEnvi(GL_TEXTURE_ENV, operand[2], static_cast<GLint>(combine_operand(arg0, alpha)));
        break;
    case D3DTOP_DOTPRODUCT3:
        if (!alpha) {
            glTexEnvi(GL_TEXTURE_ENV, mode, GL_DOT3_RGBA);
            arg(0, arg1);
            arg(1, arg2);
            break;
        }
        [[fallthrough]];
    case D3DTOP_MODULATE4X:
        if (op == D3DTOP_MODULATE4X)
            scale = 4.0f;
        [[fallthrough]];
    case D3DTOP_MODULATE2X:
        if (op == D3DTOP_MODULATE2X)
            scale = 2.0f;
        [[fallthrough]];
    default:  // MODULATE, and the rarer operations approximated by it
        glTexEnvi(GL_TEXTURE_ENV, mode, GL_MODULATE);
        arg(0, arg1);
        arg(1, arg2);
        break;
    }
    glTexEnvf(GL_TEXTURE_ENV, alpha ? GL_ALPHA_SCALE : GL_RGB_SCALE, scale);
}

GLenum primitive_mode(D3DPRIMITIVETYPE type)
{
    switch (type) {
    case D3DPT_POINTLIST: return GL_POINTS;
    case D3DPT_LINELIST: return GL_LINES;
    case D3DPT_LINESTRIP: return GL_LINE_STRIP;
    case D3DPT_TRIANGLELIST: return GL_TRIANGLES;
    case D3DPT_TRIANGLESTRIP: return GL_TRIANGLE_STRIP;
    case D3DPT_TRIANGLEFAN: return GL_TRIANGLE_FAN;
    default: return GL_NONE;
    }
}

UINT vertex_count(D3DPRIMITIVETYPE type, UINT primitives)
{
    switch (type) {
    case D3DPT_POINTLIST: return primitives;
    case D3DPT_LINELIST: return primitives * 2;
    case D3DPT_LINESTRIP: return primitives + 1;
    case D3DPT_TRIANGLELIST: return primitives * 3;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN: return primitives + 2;
    default: return 0;
    }
}

}  // namespace

void Device::apply_sampler(int unit, Texture* texture)
{
    const auto& s = sampler_states_[static_cast<std::size_t>(unit)];
    if (texture->sampler_known && std::equal(s.begin(), s.end(), texture->applied_sampler))
        return;
    std::copy(s.begin(), s.end(), texture->applied_sampler);
    texture->sampler_known = true;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(address_mode(s[D3DSAMP_ADDRESSU])));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(address_mode(s[D3DSAMP_ADDRESSV])));
    const bool mag_linear = s[D3DSAMP_MAGFILTER] >= D3DTEXF_LINEAR;
    const bool min_linear = s[D3DSAMP_MINFILTER] >= D3DTEXF_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag_linear ? GL_LINEAR : GL_NEAREST);
    GLenum min = min_linear ? GL_LINEAR : GL_NEAREST;
    if (texture->GetLevelCount() > 1 && s[D3DSAMP_MIPFILTER] != D3DTEXF_NONE) {
        const bool mip_linear = s[D3DSAMP_MIPFILTER] >= D3DTEXF_LINEAR;
        min = min_linear ? (mip_linear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST)
                         : (mip_linear ? GL_NEAREST_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(min));
    const DWORD border = s[D3DSAMP_BORDERCOLOR];
    const float rgba[4] = {((border >> 16) & 0xFF) / 255.0f, ((border >> 8) & 0xFF) / 255.0f, (border & 0xFF) / 255.0f,
                           ((border >> 24) & 0xFF) / 255.0f};
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, rgba);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL,
                    static_cast<GLint>(std::min<DWORD>(s[D3DSAMP_MAXMIPLEVEL], texture->GetLevelCount() - 1)));
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_LOD_BIAS, float_of(s[D3DSAMP_MIPMAPLODBIAS]));
}

void Device::apply_stage(int unit, bool& disabled_from_here)
{
    const auto& st = stage_states_[static_cast<std::size_t>(unit)];
    glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
    if (disabled_from_here || st[D3DTSS_COLOROP] == D3DTOP_DISABLE) {
        disabled_from_here = true;  // a disabled stage ends the cascade
        glDisable(GL_TEXTURE_2D);
        return;
    }
    glEnable(GL_TEXTURE_2D);
    Texture* texture = static_cast<Texture*>(textures_[static_cast<std::size_t>(unit)]);
    const GLuint name = texture ? texture->gl_texture(current_palette_, palette_version_) : 0;
    // A stage without a texture reads opaque white.
    glBindTexture(GL_TEXTURE_2D, name ? name : white_texture_);
    if (name)
        apply_sampler(unit, texture);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    set_combine(false, st[D3DTSS_COLOROP], st[D3DTSS_COLORARG0], st[D3DTSS_COLORARG1], st[D3DTSS_COLORARG2]);
    set_combine(true, st[D3DTSS_ALPHAOP], st[D3DTSS_ALPHAARG0], st[D3DTSS_ALPHAARG1], st[D3DTSS_ALPHAARG2]);
    const DWORD factor = render_states_[D3DRS_TEXTUREFACTOR];
    const float rgba[4] = {((factor >> 16) & 0xFF) / 255.0f, ((factor >> 8) & 0xFF) / 255.0f, (factor & 0xFF) / 255.0f,
                           ((factor >> 24) & 0xFF) / 255.0f};
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, rgba);
}

void Device::apply_state(bool pretransformed)
{
    const auto& rs = render_states_;
    UINT width, height;
    target_size(width, height);

    // Pre-transformed vertices are in target pixels; others go through the viewport.
    if (pretransformed) {
        glViewport(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
        glDepthRange(0.0, 1.0);
    } else {
        glViewport(static_cast<GLint>(viewport_.X), static_cast<GLint>(viewport_.Y),
                   static_cast<GLsizei>(viewport_.Width), static_cast<GLsizei>(viewport_.Height));
        glDepthRange(viewport_.MinZ, viewport_.MaxZ);
    }
    // Rasterisation stays inside the viewport, and inside the scissor rectangle when it is on.
    LONG l = static_cast<LONG>(viewport_.X), t = static_cast<LONG>(viewport_.Y);
    LONG r = static_cast<LONG>(viewport_.X + viewport_.Width), b = static_cast<LONG>(viewport_.Y + viewport_.Height);
    if (rs[D3DRS_SCISSORTESTENABLE]) {
        l = std::max(l, scissor_.left);
        t = std::max(t, scissor_.top);
        r = std::min(r, scissor_.right);
        b = std::min(b, scissor_.bottom);
    }
    glEnable(GL_SCISSOR_TEST);
    glScissor(l, t, std::max<LONG>(0, r - l), std::max<LONG>(0, b - t));

    // Rows are stored top first, so Direct3D's clockwise on screen is GL's counter-clockwise.
    switch (rs[D3DRS_CULLMODE]) {
    case D3DCULL_CW:
        glEnable(GL_CULL_FACE);
        glCullFace(GL_FRONT);
        break;
    case D3DCULL_CCW:
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        break;
    default:
        glDisable(GL_CULL_FACE);
        break;
    }
    glPolygonMode(GL_FRONT_AND_BACK, rs[D3DRS_FILLMODE] == D3DFILL_POINT       ? GL_POINT
                                     : rs[D3DRS_FILLMODE] == D3DFILL_WIREFRAME ? GL_LINE
                                                                               : GL_FILL);
    glShadeModel(rs[D3DRS_SHADEMODE] == D3DSHADE_FLAT ? GL_FLAT : GL_SMOOTH);

    const bool has_depth = depth_stencil_ != nullptr;
    if (has_depth && rs[D3DRS_ZENABLE]) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(compare_func(rs[D3DRS_ZFUNC]));
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    glDepthMask(has_depth && rs[D3DRS_ZWRITEENABLE] ? GL_TRUE : GL_FALSE);
    if (has_depth && depth_stencil_->has_stencil() && rs[D3DRS_STENCILENABLE]) {
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(compare_func(rs[D3DRS_STENCILFUNC]), static_cast<GLint>(rs[D3DRS_STENCILREF]),
                      rs[D3DRS_STENCILMASK]);
        glStencilOp(stencil_op(rs[D3DRS_STENCILFAIL]), stencil_op(rs[D3DRS_STENCILZFAIL]),
                    stencil_op(rs[D3DRS_STENCILPASS]));
        glStencilMask(rs[D3DRS_STENCILWRITEMASK]);
    } else {
        glDisable(GL_STENCIL_TEST);
    }

    // Alpha test: the reference is an 8-bit value, compared with the 8-bit alpha.
    if (rs[D3DRS_ALPHATESTENABLE]) {
        glEnable(GL_ALPHA_TEST);
        glAlphaFunc(compare_func(rs[D3DRS_ALPHAFUNC]), static_cast<float>(rs[D3DRS_ALPHAREF] & 0xFF) / 255.0f);
    } else {
        glDisable(GL_ALPHA_TEST);
    }

    if (rs[D3DRS_ALPHABLENDENABLE]) {
        glEnable(GL_BLEND);
        GLenum src, dst, src_alpha, dst_alpha;
        blend_pair(rs[D3DRS_SRCBLEND], rs[D3DRS_DESTBLEND], src, dst);
        if (rs[D3DRS_SEPARATEALPHABLENDENABLE]) {
            blend_pair(rs[D3DRS_SRCBLENDALPHA], rs[D3DRS_DESTBLENDALPHA], src_alpha, dst_alpha);
            glBlendEquationSeparate(blend_op(rs[D3DRS_BLENDOP]), blend_op(rs[D3DRS_BLENDOPALPHA]));
        } else {
            src_alpha = src;
            dst_alpha = dst;
            glBlendEquation(blend_op(rs[D3DRS_BLENDOP]));
        }
        glBlendFuncSeparate(src, dst, src_alpha, dst_alpha);
        const DWORD f = rs[D3DRS_BLENDFACTOR];
        glBlendColor(((f >> 16) & 0xFF) / 255.0f, ((f >> 8) & 0xFF) / 255.0f, (f & 0xFF) / 255.0f,
                     ((f >> 24) & 0xFF) / 255.0f);
    } else {
        glDisable(GL_BLEND);
    }
    const DWORD mask = rs[D3DRS_COLORWRITEENABLE];
    glColorMask((mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0, (mask & 8) != 0);

    const DWORD fog_mode = rs[D3DRS_FOGTABLEMODE] != D3DFOG_NONE ? rs[D3DRS_FOGTABLEMODE] : rs[D3DRS_FOGVERTEXMODE];
    if (rs[D3DRS_FOGENABLE] && fog_mode != D3DFOG_NONE) {
        glEnable(GL_FOG);
        glFogi(GL_FOG_MODE, fog_mode == D3DFOG_EXP ? GL_EXP : fog_mode == D3DFOG_EXP2 ? GL_EXP2 : GL_LINEAR);
        glFogi(GL_FOG_COORD_SRC, GL_FOG_COORD);
        glFogf(GL_FOG_START, float_of(rs[D3DRS_FOGSTART]));
        glFogf(GL_FOG_END, float_of(rs[D3DRS_FOGEND]));
        glFogf(GL_FOG_DENSITY, float_of(rs[D3DRS_FOGDENSITY]));
        const DWORD c = rs[D3DRS_FOGCOLOR];
        const float rgba[4] = {((c >> 16) & 0xFF) / 255.0f, ((c >> 8) & 0xFF) / 255.0f, (c & 0xFF) / 255.0f, 1.0f};
        glFogfv(GL_FOG_COLOR, rgba);
    } else {
        glDisable(GL_FOG);
    }
    if (rs[D3DRS_SPECULARENABLE])
        glEnable(GL_COLOR_SUM);
    else
        glDisable(GL_COLOR_SUM);
    glDisable(GL_LIGHTING);
    glPointSize(std::max(1.0f, float_of(rs[D3DRS_POINTSIZE])));

    bool disabled = false;
    for (int unit = 0; unit < max_units_; ++unit)
        apply_stage(unit, disabled);
    glActiveTexture(GL_TEXTURE0);
}

HRESULT Device::draw(D3DPRIMITIVETYPE type, UINT count, const std::uint8_t* vertices, UINT stride, UINT first,
                     UINT num_vertices, const std::vector<GLuint>* indices)
{
    const FvfLayout layout = parse_fvf(fvf_);
    const GLenum mode = primitive_mode(type);
    if (!layout.valid || stride < layout.size || mode == GL_NONE || !render_target_ || !in_scene_)
        return D3DERR_INVALIDCALL;
    if (lost() || count == 0)
        return D3D_OK;
    make_current();
    restore_draw_framebuffer();
    apply_state(layout.rhw);

    UINT width, height;
    target_size(width, height);
    const auto matrix = [&](DWORD state) {
        auto it = transforms_.find(state);
        if (it != transforms_.end())
            return it->second;
        D3DMATRIX m;
        std::memset(&m, 0, sizeof m);
        m._11 = m._22 = m._33 = m._44 = 1.0f;
        return m;
    };
    const D3DMATRIX world_view = multiply(matrix(D3DTS_WORLD), matrix(D3DTS_VIEW));
    const D3DMATRIX world_view_proj = multiply(world_view, matrix(D3DTS_PROJECTION));
    const auto& rs = render_states_;
    const bool lighting = !layout.rhw && rs[D3DRS_LIGHTING];
    // Range fog is a vertex-fog mode: table fog always weighs the depth.
    const bool range_fog = rs[D3DRS_RANGEFOGENABLE] != 0 && rs[D3DRS_FOGTABLEMODE] == D3DFOG_NONE;

    std::vector<GlVertex> out(num_vertices);
    for (UINT i = 0; i < num_vertices; ++i) {
        const std::uint8_t* v = vertices + static_cast<std::size_t>(first + i) * stride;
        GlVertex& g = out[i];
        const float x = read_float(v), y = read_float(v + 4), z = read_float(v + 8);
        if (layout.rhw) {
            // Direct3D pixel centres are at integers, GL's at halves.
            const float rhw = read_float(v + 12);
            const float w = (rhw != 0.0f && std::isfinite(rhw)) ? 1.0f / rhw : 1.0f;
            g.position[0] = ((x + 0.5f) * 2.0f / static_cast<float>(width) - 1.0f) * w;
            g.position[1] = ((y + 0.5f) * 2.0f / static_cast<float>(height) - 1.0f) * w;
            g.position[2] = (z * 2.0f - 1.0f) * w;
            g.position[3] = w;
            g.fog = z;
        } else {
            const float p[4] = {x, y, z, 1.0f};
            float c[4];
            transform(p, world_view_proj, c);
            // Direct3D's y points up in clip space and down in the target; depth runs 0..w.
            g.position[0] = c[0] + c[3] / static_cast<float>(viewport_.Width);
            g.position[1] = -c[1] + c[3] / static_cast<float>(viewport_.Height);
            g.position[2] = 2.0f * c[2] - c[3];
            g.position[3] = c[3];
            float e[4];
            transform(p, world_view, e);
            g.fog = range_fog ? std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]) : e[2];
        }
        const DWORD diffuse = layout.diffuse >= 0 ? read_dword(v + layout.diffuse) : 0xFFFFFFFF;
        const DWORD specular = layout.specular >= 0 ? read_dword(v + layout.specular) : 0;
        if (lighting) {
            // Lighting with no lights: ambient light times the ambient colour, plus emissive.
            const bool vertex_colors = rs[D3DRS_COLORVERTEX] != 0;
            auto source = [&](DWORD which) -> DWORD {
                if (!vertex_colors)
                    return 0;
                if (which == D3DMCS_COLOR1 && layout.diffuse >= 0)
                    return diffuse;
                if (which == D3DMCS_COLOR2 && layout.specular >= 0)
                    return specular;
                return 0;
            };
            const DWORD ambient = source(rs[D3DRS_AMBIENTMATERIALSOURCE]);
            const DWORD emissive = source(rs[D3DRS_EMISSIVEMATERIALSOURCE]);
            const DWORD light = rs[D3DRS_AMBIENT];
            std::uint8_t a[4], e[4], lt[4];
            unpack_color(ambient, a);
            unpack_color(emissive, e);
            unpack_color(light, lt);
            for (int k = 0; k < 3; ++k)
                g.color[k] = static_cast<std::uint8_t>(std::min(255, a[k] * lt[k] / 255 + e[k]));
            g.color[3] = static_cast<std::uint8_t>(source(rs[D3DRS_DIFFUSEMATERIALSOURCE]) >> 24);
            std::memset(g.specular, 0, sizeof g.specular);
        } else {
            unpack_color(diffuse, g.color);
            unpack_color(specular, g.specular);
        }
        for (int unit = 0; unit < max_units_; ++unit) {
            float* tc = g.tex[unit];
            tc[0] = tc[1] = tc[2] = 0.0f;
            tc[3] = 1.0f;
            const auto& st = stage_states_[static_cast<std::size_t>(unit)];
            const int set = static_cast<int>(st[D3DTSS_TEXCOORDINDEX] & 0xFFFF);
            float in[4] = {0.0f, 0.0f, 0.0f, 0.0f};
            int dims = 0;
            if (set < layout.tex_count) {
                dims = layout.tex_dim[set];
                for (int k = 0; k < dims; ++k)
                    in[k] = read_float(v + layout.tex_offset[set] + 4 * k);
            }
            const DWORD flags = st[D3DTSS_TEXTURETRANSFORMFLAGS];
            const int components = static_cast<int>(flags & 0xFF);
            if (components >= 1 && components <= 4) {
                // Direct3D pads the coordinates with a 1 after the last one given.
                if (dims < 4)
                    in[dims] = 1.0f;
                float t[4];
                transform(in, matrix(D3DTS_TEXTURE0 + static_cast<DWORD>(unit)), t);
                tc[0] = t[0];
                tc[1] = components >= 2 ? t[1] : 0.0f;
                if (flags & D3DTTFF_PROJECTED)
                    tc[3] = t[components - 1];
            } else {
                tc[0] = in[0];
                tc[1] = in[1];
            }
        }
    }

    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(4, GL_FLOAT, sizeof(GlVertex), out[0].position);
    glEnableClientState(GL_COLOR_ARRAY);
    glColorPointer(4, GL_UNSIGNED_BYTE, sizeof(GlVertex), out[0].color);
    glEnableClientState(GL_SECONDARY_COLOR_ARRAY);
    glSecondaryColorPointer(3, GL_UNSIGNED_BYTE, sizeof(GlVertex), out[0].specular);
    glEnableClientState(GL_FOG_COORD_ARRAY);
    glFogCoordPointer(GL_FLOAT, sizeof(GlVertex), &out[0].fog);
    for (int unit = 0; unit < max_units_; ++unit) {
        glClientActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(unit));
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(4, GL_FLOAT, sizeof(GlVertex), out[0].tex[unit]);
    }
    glClientActiveTexture(GL_TEXTURE0);
    if (indices)
        glDrawElements(mode, static_cast<GLsizei>(indices->size()), GL_UNSIGNED_INT, indices->data());
    else
        glDrawArrays(mode, 0, static_cast<GLsizei>(num_vertices));
    return D3D_OK;
}

HRESULT Device::DrawPrimitive(D3DPRIMITIVETYPE type, UINT start, UINT count)
{
    const Stream& s = streams_[0];
    const UINT n = vertex_count(type, count);
    if (!s.buffer || s.stride == 0 || n == 0 ||
        s.offset + (static_cast<std::uint64_t>(start) + n) * s.stride > s.buffer->size())
        return D3DERR_INVALIDCALL;
    return draw(type, count, s.buffer->data() + s.offset, s.stride, start, n, nullptr);
}

HRESULT Device::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT base, UINT min_index, UINT num_vertices,
                                     UINT start_index, UINT count)
{
    const Stream& s = streams_[0];
    const UINT n = vertex_count(type, count);
    if (!s.buffer || !indices_ || s.stride == 0 || n == 0 || num_vertices == 0)
        return D3DERR_INVALIDCALL;
    const UINT index_size = indices_->format() == D3DFMT_INDEX16 ? 2 : 4;
    if ((static_cast<std::uint64_t>(start_index) + n) * index_size > indices_->size())
        return D3DERR_INVALIDCALL;
    const std::int64_t first = static_cast<std::int64_t>(base) + min_index;
    if (first < 0 || s.offset + (static_cast<std::uint64_t>(first) + num_vertices) * s.stride > s.buffer->size())
        return D3DERR_INVALIDCALL;
    std::vector<GLuint> list(n);
    for (UINT i = 0; i < n; ++i) {
        const std::uint8_t* p = indices_->data() + static_cast<std::size_t>(start_index + i) * index_size;
        const UINT index = index_size == 2 ? UINT(p[0] | (p[1] << 8)) : read_dword(p);
        if (index < min_index || index >= min_index + num_vertices)
            return D3DERR_INVALIDCALL;
        list[i] = index - min_index;
    }
    return draw(type, count, s.buffer->data() + s.offset, s.stride, static_cast<UINT>(first), num_vertices, &list);
}

HRESULT Device::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT count, const void* data, UINT stride)
{
    const UINT n = vertex_count(type, count);
    if (!data || stride == 0 || n == 0)
        return D3DERR_INVALIDCALL;
    const HRESULT hr = draw(type, count, static_cast<const std::uint8_t*>(data), stride, 0, n, nullptr);
    // As on Direct3D, drawing from user memory leaves stream 0 unset.
    assign_stream_zero();
    return hr;
}

}  // namespace platform::d3d9
