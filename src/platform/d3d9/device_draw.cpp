// Drawing: Direct3D fixed-function state mapped to GL state, and vertices in flexible vertex
// formats converted to GL clip coordinates on the CPU. Converting on the CPU keeps Direct3D's
// rules in one place: pixel centres, the reciprocal-w of pre-transformed vertices, row-vector
// matrices, texture-coordinate transforms and lighting without lights. The GL state is worked
// out in full for every draw and goes through the device's GL state shadow, which sends only
// what differs from the last draw.
#include "platform/d3d9/device.h"
#include "platform/d3d9/formats.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

namespace platform::d3d9 {

namespace {

// Byte offsets within one vertex of the flexible vertex format. A colour offset of -1 means that
// colour is absent. valid stays false for an unsupported position kind or more than eight
// coordinate sets, and size is the byte length of one vertex, which draw checks against the
// stride.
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

// Walks the format bits in Direct3D's field order: position, normal, point size, diffuse,
// specular, then the coordinate sets. Example: XYZRHW | DIFFUSE | TEX1 with two-float coordinates
// gives rhw, diffuse at 16, tex_offset[0] = 20 and size 28.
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
    // Any other position kind returns with valid false, so draw rejects the call.
    default:
        return l;
    }
    // Normal and point size are never read, but their bytes still shift every later offset.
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
    // The count field can exceed the eight entries of the offset and dimension arrays, so larger
    // counts return invalid.
    l.tex_count = static_cast<int>((fvf & D3DFVF_TEXCOUNT_MASK) >> D3DFVF_TEXCOUNT_SHIFT);
    if (l.tex_count > 8)
        return l;
    for (int i = 0; i < l.tex_count; ++i) {
        // Each set has a two-bit size code at bit 16 + 2i: code 0 is two floats, 1 three, 2 four
        // and 3 one.
        static constexpr int kDims[4] = {2, 3, 4, 1};
        l.tex_dim[i] = kDims[(fvf >> (16 + 2 * i)) & 3];
        l.tex_offset[i] = static_cast<int>(offset);
        offset += 4 * static_cast<UINT>(l.tex_dim[i]);
    }
    l.size = offset;
    l.valid = true;
    return l;
}

// Uses memcpy because a vertex at an arbitrary stride and offset need not be aligned for a float
// load.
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

// Float render and sampler states (fog start, point size, LOD bias) are stored as the raw bits of
// a float in a DWORD.
float float_of(DWORD bits)
{
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// D3DCOLOR holds alpha in the top byte, then red, green and blue, and GL wants RGBA bytes.
// Example: 0x80FF0000 becomes {255, 0, 0, 128}.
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
    // Computes out[j] as the sum of in[i] * m[i][j], so translation comes from the fourth row.
    for (int j = 0; j < 4; ++j)
        out[j] = in[0] * m.m[0][j] + in[1] * m.m[1][j] + in[2] * m.m[2][j] + in[3] * m.m[3][j];
}

// Returns a times b. With row vectors, transforming by the product applies a first and then b,
// which is why world, view and projection are multiplied in that order.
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
    // The table is indexed by the comparison value from 1 (never) to 8 (always). Zero and anything
    // above 8 pass every fragment.
    static constexpr GLenum kFuncs[] = {GL_ALWAYS,  GL_NEVER,    GL_LESS,   GL_EQUAL, GL_LEQUAL,
                                        GL_GREATER, GL_NOTEQUAL, GL_GEQUAL, GL_ALWAYS};
    return f <= 8 ? kFuncs[f] : GL_ALWAYS;
}

GLenum stencil_op(DWORD op)
{
    // The saturating Direct3D increment and decrement (4, 5) map to GL's clamping INCR/DECR, and
    // the wrapping ones (7, 8) map to the _WRAP forms. Out-of-range values keep the stencil.
    static constexpr GLenum kOps[] = {GL_KEEP, GL_KEEP,   GL_ZERO,      GL_REPLACE,  GL_INCR,
                                      GL_DECR, GL_INVERT, GL_INCR_WRAP, GL_DECR_WRAP};
    return op <= 8 ? kOps[op] : GL_KEEP;
}

GLenum blend_factor(DWORD b)
{
    switch (b) {
    case D3DBLEND_ZERO:
        return GL_ZERO;
    case D3DBLEND_ONE:
        return GL_ONE;
    case D3DBLEND_SRCCOLOR:
        return GL_SRC_COLOR;
    case D3DBLEND_INVSRCCOLOR:
        return GL_ONE_MINUS_SRC_COLOR;
    case D3DBLEND_SRCALPHA:
        return GL_SRC_ALPHA;
    case D3DBLEND_INVSRCALPHA:
        return GL_ONE_MINUS_SRC_ALPHA;
    case D3DBLEND_DESTALPHA:
        return GL_DST_ALPHA;
    case D3DBLEND_INVDESTALPHA:
        return GL_ONE_MINUS_DST_ALPHA;
    case D3DBLEND_DESTCOLOR:
        return GL_DST_COLOR;
    case D3DBLEND_INVDESTCOLOR:
        return GL_ONE_MINUS_DST_COLOR;
    case D3DBLEND_SRCALPHASAT:
        return GL_SRC_ALPHA_SATURATE;
    case D3DBLEND_BLENDFACTOR:
        return GL_CONSTANT_COLOR;
    case D3DBLEND_INVBLENDFACTOR:
        return GL_ONE_MINUS_CONSTANT_COLOR;
    // Unknown factors, and the two "both" factors when they reach here as a destination, count as
    // one.
    default:
        return GL_ONE;
    }
}

// The two "both" factors set the source and the destination at once.
void blend_pair(DWORD src, DWORD dst, GLenum& gl_src, GLenum& gl_dst)
{
    // A "both" source factor overrides whatever destination factor is set.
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
    case D3DBLENDOP_SUBTRACT:
        return GL_FUNC_SUBTRACT;
    case D3DBLENDOP_REVSUBTRACT:
        return GL_FUNC_REVERSE_SUBTRACT;
    case D3DBLENDOP_MIN:
        return GL_MIN;
    case D3DBLENDOP_MAX:
        return GL_MAX;
    // Add, and any unknown operation, becomes GL's add.
    default:
        return GL_FUNC_ADD;
    }
}

GLenum address_mode(DWORD a)
{
    switch (a) {
    case D3DTADDRESS_MIRROR:
        return GL_MIRRORED_REPEAT;
    case D3DTADDRESS_CLAMP:
        return GL_CLAMP_TO_EDGE;
    case D3DTADDRESS_BORDER:
        return GL_CLAMP_TO_BORDER;
    case D3DTADDRESS_MIRRORONCE:
        return GL_MIRROR_CLAMP_TO_EDGE;
    // Wrap, and any unknown mode, repeats.
    default:
        return GL_REPEAT;
    }
}

GLenum combine_source(DWORD arg)
{
    // The mask strips the complement and alpha-replicate modifiers, which combine_operand reads
    // instead.
    switch (arg & D3DTA_SELECTMASK) {
    case D3DTA_CURRENT:
        return GL_PREVIOUS;
    case D3DTA_TEXTURE:
        return GL_TEXTURE;
    case D3DTA_TFACTOR:
        return GL_CONSTANT;
    default:
        return GL_PRIMARY_COLOR;  // diffuse; specular, temp and constant are not kept apart here
    }
}

GLenum combine_operand(DWORD arg, bool alpha)
{
    const bool complement = (arg & D3DTA_COMPLEMENT) != 0;
    // The alpha combiner always reads alpha, and alpha-replicate makes the colour combiner read it
    // too. The complement flag turns x into 1 - x.
    if (alpha || (arg & D3DTA_ALPHAREPLICATE))
        return complement ? GL_ONE_MINUS_SRC_ALPHA : GL_SRC_ALPHA;
    return complement ? GL_ONE_MINUS_SRC_COLOR : GL_SRC_COLOR;
}

GLenum primitive_mode(D3DPRIMITIVETYPE type)
{
    switch (type) {
    case D3DPT_POINTLIST:
        return GL_POINTS;
    case D3DPT_LINELIST:
        return GL_LINES;
    case D3DPT_LINESTRIP:
        return GL_LINE_STRIP;
    case D3DPT_TRIANGLELIST:
        return GL_TRIANGLES;
    case D3DPT_TRIANGLESTRIP:
        return GL_TRIANGLE_STRIP;
    case D3DPT_TRIANGLEFAN:
        return GL_TRIANGLE_FAN;
    default:
        // Unknown types give GL_NONE, which draw rejects.
        return GL_NONE;
    }
}

// Turns a primitive count into the vertex count the draw reads. Example: 10 triangles in a strip
// need 12 vertices, and in a list 30. Unknown types give 0, which every caller rejects.
UINT vertex_count(D3DPRIMITIVETYPE type, UINT primitives)
{
    switch (type) {
    case D3DPT_POINTLIST:
        return primitives;
    case D3DPT_LINELIST:
        return primitives * 2;
    case D3DPT_LINESTRIP:
        return primitives + 1;
    case D3DPT_TRIANGLELIST:
        return primitives * 3;
    case D3DPT_TRIANGLESTRIP:
    case D3DPT_TRIANGLEFAN:
        return primitives + 2;
    default:
        return 0;
    }
}

}  // namespace

// One texture stage's colour or alpha operation as a GL_COMBINE setup of its unit.
void Device::set_combine(int unit, bool alpha, DWORD op, DWORD arg0, DWORD arg1, DWORD arg2)
{
    // The same operation is set up on the RGB or the alpha half of the unit's combiner, so each GL
    // name is chosen by that half.
    const GLenum mode = alpha ? GL_COMBINE_ALPHA : GL_COMBINE_RGB;
    const GLenum src[3] = {alpha ? GLenum(GL_SRC0_ALPHA) : GLenum(GL_SRC0_RGB),
                           alpha ? GLenum(GL_SRC1_ALPHA) : GLenum(GL_SRC1_RGB),
                           alpha ? GLenum(GL_SRC2_ALPHA) : GLenum(GL_SRC2_RGB)};
    const GLenum operand[3] = {alpha ? GLenum(GL_OPERAND0_ALPHA) : GLenum(GL_OPERAND0_RGB),
                               alpha ? GLenum(GL_OPERAND1_ALPHA) : GLenum(GL_OPERAND1_RGB),
                               alpha ? GLenum(GL_OPERAND2_ALPHA) : GLenum(GL_OPERAND2_RGB)};
    // Fills one combiner slot with the source register and the operand that reads the right
    // channel.
    auto arg = [&](int slot, DWORD d3d_arg) {
        gl_.tex_env(unit, src[slot], static_cast<GLint>(combine_source(d3d_arg)));
        gl_.tex_env(unit, operand[slot], static_cast<GLint>(combine_operand(d3d_arg, alpha)));
    };
    // GL_INTERPOLATE gives slot0 * slot2 + slot1 * (1 - slot2). With the weight's alpha in slot 2,
    // BLENDDIFFUSEALPHA gives arg1 * diffuse.a + arg2 * (1 - diffuse.a).
    auto blend_with = [&](DWORD weight) {
        gl_.tex_env(unit, mode, GL_INTERPOLATE);
        arg(0, arg1);
        arg(1, arg2);
        arg(2, weight | D3DTA_ALPHAREPLICATE);
    };
    // The scale is sent at the end of every call, so a stage moving from MODULATE2X back to
    // MODULATE returns to 1.
    float scale = 1.0f;
    switch (op) {
    case D3DTOP_DISABLE:  // alpha only: the colour case disables the unit itself
        gl_.tex_env(unit, mode, GL_REPLACE);
        arg(0, D3DTA_CURRENT);
        break;
    case D3DTOP_SELECTARG1:
        gl_.tex_env(unit, mode, GL_REPLACE);
        arg(0, arg1);
        break;
    case D3DTOP_SELECTARG2:
        gl_.tex_env(unit, mode, GL_REPLACE);
        arg(0, arg2);
        break;
    case D3DTOP_ADD:
        gl_.tex_env(unit, mode, GL_ADD);
        arg(0, arg1);
        arg(1, arg2);
        break;
    // ADDSIGNED computes arg1 + arg2 - 0.5, and the 2X form doubles that result through the scale.
    case D3DTOP_ADDSIGNED2X:
        scale = 2.0f;
        [[fallthrough]];
    case D3DTOP_ADDSIGNED:
        gl_.tex_env(unit, mode, GL_ADD_SIGNED);
        arg(0, arg1);
        arg(1, arg2);
        break;
    case D3DTOP_SUBTRACT:
        gl_.tex_env(unit, mode, GL_SUBTRACT);
        arg(0, arg1);
        arg(1, arg2);
        break;
    case D3DTOP_BLENDDIFFUSEALPHA:
        blend_with(D3DTA_DIFFUSE);
        break;
    case D3DTOP_BLENDTEXTUREALPHA:
    // The premultiplied form is handled exactly like BLENDTEXTUREALPHA here.
    case D3DTOP_BLENDTEXTUREALPHAPM:
        blend_with(D3DTA_TEXTURE);
        break;
    case D3DTOP_BLENDFACTORALPHA:
        blend_with(D3DTA_TFACTOR);
        break;
    case D3DTOP_BLENDCURRENTALPHA:
        blend_with(D3DTA_CURRENT);
        break;
    // arg0 is the per-channel weight, without alpha replication: arg1 * arg0 + arg2 * (1 - arg0).
    case D3DTOP_LERP:
        gl_.tex_env(unit, mode, GL_INTERPOLATE);
        arg(0, arg1);
        arg(1, arg2);
        arg(2, arg0);
        break;
    case D3DTOP_DOTPRODUCT3:
        if (!alpha) {
            // GL_DOT3_RGBA writes the dot product into all four channels. An alpha DOTPRODUCT3
            // falls through to a plain modulate.
            gl_.tex_env(unit, mode, GL_DOT3_RGBA);
            arg(0, arg1);
            arg(1, arg2);
            break;
        }
        [[fallthrough]];
    case D3DTOP_MODULATE4X:
        // Each check sets the scale only for its own operation. A dot product or MODULATE4X
        // falling through therefore keeps the scale it already has.
        if (op == D3DTOP_MODULATE4X)
            scale = 4.0f;
        [[fallthrough]];
    case D3DTOP_MODULATE2X:
        if (op == D3DTOP_MODULATE2X)
            scale = 2.0f;
        [[fallthrough]];
    default:  // MODULATE, and the rarer operations approximated by it
        gl_.tex_env(unit, mode, GL_MODULATE);
        arg(0, arg1);
        arg(1, arg2);
        break;
    }
    // Sent on every call, whether or not the operation changed the scale.
    gl_.tex_env_scale(unit, alpha ? GL_ALPHA_SCALE : GL_RGB_SCALE, scale);
}

// Each texture remembers the sampler states it last received, because GL keeps these parameters in
// the texture object and not in the unit. The GL calls are skipped when the unit's states match
// that copy.
void Device::apply_sampler(int unit, Texture* texture)
{
    const auto& s = sampler_states_[static_cast<std::size_t>(unit)];
    if (texture->sampler_known && std::equal(s.begin(), s.end(), texture->applied_sampler))
        return;
    std::copy(s.begin(), s.end(), texture->applied_sampler);
    texture->sampler_known = true;
    // Texture parameters go to the texture bound on the active unit.
    gl_.active_texture(unit);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLint>(address_mode(s[D3DSAMP_ADDRESSU])));
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLint>(address_mode(s[D3DSAMP_ADDRESSV])));
    // Any filter from linear upward, anisotropic included, becomes GL_LINEAR, and point or none
    // becomes nearest.
    const bool mag_linear = s[D3DSAMP_MAGFILTER] >= D3DTEXF_LINEAR;
    const bool min_linear = s[D3DSAMP_MINFILTER] >= D3DTEXF_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag_linear ? GL_LINEAR : GL_NEAREST);
    GLenum min = min_linear ? GL_LINEAR : GL_NEAREST;
    // A mipmapped minification filter is chosen only when the texture has more than one level and
    // mip filtering is on. The mip filter then picks between the nearest and linear mipmap
    // variants.
    if (texture->GetLevelCount() > 1 && s[D3DSAMP_MIPFILTER] != D3DTEXF_NONE) {
        const bool mip_linear = s[D3DSAMP_MIPFILTER] >= D3DTEXF_LINEAR;
        min = min_linear ? (mip_linear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST)
                         : (mip_linear ? GL_NEAREST_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_NEAREST);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, static_cast<GLint>(min));
    const GlState::Rgba border = rgba_of(s[D3DSAMP_BORDERCOLOR]);
    glTexParameterfv(GL_TEXTURE_2D, GL_TEXTURE_BORDER_COLOR, border.data());
    // MAXMIPLEVEL names the largest level allowed and is capped at the last level. Example: three
    // levels with MAXMIPLEVEL 5 give base level 2.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_BASE_LEVEL,
                    static_cast<GLint>(std::min<DWORD>(s[D3DSAMP_MAXMIPLEVEL], texture->GetLevelCount() - 1)));
    // The LOD bias state holds float bits, so it is reinterpreted, not converted.
    glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_LOD_BIAS, float_of(s[D3DSAMP_MIPMAPLODBIAS]));
}

void Device::apply_stage(int unit, GLuint name)
{
    const auto& st = stage_states_[static_cast<std::size_t>(unit)];
    Texture* texture = static_cast<Texture*>(textures_[static_cast<std::size_t>(unit)]);
    // Texturing stays enabled on every active stage, even one without a texture, because GL runs a
    // unit's combiner only while its texturing is on.
    gl_.texture_2d(unit, true);
    // A stage without a texture reads opaque white.
    gl_.bind_texture(unit, name ? name : white_texture_);
    // The shared white texture never gets sampler parameters. A non-zero name only comes from a
    // bound texture, so texture is non-null here.
    if (name)
        apply_sampler(unit, texture);
    gl_.tex_env(unit, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    set_combine(unit, false, st[D3DTSS_COLOROP], st[D3DTSS_COLORARG0], st[D3DTSS_COLORARG1], st[D3DTSS_COLORARG2]);
    set_combine(unit, true, st[D3DTSS_ALPHAOP], st[D3DTSS_ALPHAARG0], st[D3DTSS_ALPHAARG1], st[D3DTSS_ALPHAARG2]);
    // D3DTA_TFACTOR maps to GL_CONSTANT, which reads this environment colour.
    gl_.tex_env_color(unit, rgba_of(render_states_[D3DRS_TEXTUREFACTOR]));
}

// Sends every fixed-function switch for one draw and sets up the texture units. It returns how
// many leading stages are enabled, and draw fills texture coordinates for only that many.
int Device::apply_state(bool pretransformed)
{
    const auto& rs = render_states_;
    UINT width, height;
    target_size(width, height);

    // Pre-transformed vertices are in target pixels; others go through the viewport.
    if (pretransformed) {
        // Pre-transformed positions are mapped to clip space against the whole target in draw, so
        // the GL viewport must cover the target with the full depth range.
        gl_.viewport(0, 0, static_cast<GLsizei>(width), static_cast<GLsizei>(height));
        gl_.depth_range(0.0, 1.0);
    } else {
        gl_.viewport(static_cast<GLint>(viewport_.X), static_cast<GLint>(viewport_.Y),
                     static_cast<GLsizei>(viewport_.Width), static_cast<GLsizei>(viewport_.Height));
        gl_.depth_range(viewport_.MinZ, viewport_.MaxZ);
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
    gl_.enable(GL_SCISSOR_TEST, true);
    // GL scissoring stays on so the viewport edge also clips. The max with 0 turns a disjoint
    // rectangle into an empty box and not a negative size.
    gl_.scissor(l, t, std::max<LONG>(0, r - l), std::max<LONG>(0, b - t));

    // Rows are stored top first, so Direct3D's clockwise on screen is GL's counter-clockwise.
    switch (rs[D3DRS_CULLMODE]) {
    case D3DCULL_CW:
        gl_.enable(GL_CULL_FACE, true);
        gl_.cull_face(GL_FRONT);
        break;
    case D3DCULL_CCW:
        gl_.enable(GL_CULL_FACE, true);
        gl_.cull_face(GL_BACK);
        break;
    default:
        gl_.enable(GL_CULL_FACE, false);
        break;
    }
    gl_.polygon_mode(rs[D3DRS_FILLMODE] == D3DFILL_POINT       ? GL_POINT
                     : rs[D3DRS_FILLMODE] == D3DFILL_WIREFRAME ? GL_LINE
                                                               : GL_FILL);
    gl_.shade_model(rs[D3DRS_SHADEMODE] == D3DSHADE_FLAT ? GL_FLAT : GL_SMOOTH);

    // Without a depth-stencil surface, depth testing and depth writes are off, whatever ZENABLE
    // says.
    const bool has_depth = depth_stencil_ != nullptr;
    if (has_depth && rs[D3DRS_ZENABLE]) {
        gl_.enable(GL_DEPTH_TEST, true);
        gl_.depth_func(compare_func(rs[D3DRS_ZFUNC]));
    } else {
        gl_.enable(GL_DEPTH_TEST, false);
    }
    gl_.depth_mask(has_depth && rs[D3DRS_ZWRITEENABLE]);
    // The stencil test also needs a surface format that has stencil bits.
    if (has_depth && depth_stencil_->has_stencil() && rs[D3DRS_STENCILENABLE]) {
        gl_.enable(GL_STENCIL_TEST, true);
        gl_.stencil_func(compare_func(rs[D3DRS_STENCILFUNC]), static_cast<GLint>(rs[D3DRS_STENCILREF]),
                         rs[D3DRS_STENCILMASK]);
        gl_.stencil_op(stencil_op(rs[D3DRS_STENCILFAIL]), stencil_op(rs[D3DRS_STENCILZFAIL]),
                       stencil_op(rs[D3DRS_STENCILPASS]));
        gl_.stencil_mask(rs[D3DRS_STENCILWRITEMASK]);
    } else {
        gl_.enable(GL_STENCIL_TEST, false);
    }

    // Alpha test: the reference is an 8-bit value, compared with the 8-bit alpha.
    if (rs[D3DRS_ALPHATESTENABLE]) {
        gl_.enable(GL_ALPHA_TEST, true);
        // Only the low byte of the reference counts. Example: ALPHAREF 0x80 becomes 128 / 255,
        // about 0.502.
        gl_.alpha_func(compare_func(rs[D3DRS_ALPHAFUNC]), static_cast<float>(rs[D3DRS_ALPHAREF] & 0xFF) / 255.0f);
    } else {
        gl_.enable(GL_ALPHA_TEST, false);
    }

    if (rs[D3DRS_ALPHABLENDENABLE]) {
        gl_.enable(GL_BLEND, true);
        GLenum src, dst, src_alpha, dst_alpha;
        blend_pair(rs[D3DRS_SRCBLEND], rs[D3DRS_DESTBLEND], src, dst);
        const GLenum op = blend_op(rs[D3DRS_BLENDOP]);
        // Without separate alpha blending, alpha uses the colour factors and operation.
        if (rs[D3DRS_SEPARATEALPHABLENDENABLE]) {
            blend_pair(rs[D3DRS_SRCBLENDALPHA], rs[D3DRS_DESTBLENDALPHA], src_alpha, dst_alpha);
            gl_.blend_equation(op, blend_op(rs[D3DRS_BLENDOPALPHA]));
        } else {
            src_alpha = src;
            dst_alpha = dst;
            gl_.blend_equation(op, op);
        }
        gl_.blend_func(src, dst, src_alpha, dst_alpha);
        gl_.blend_color(rgba_of(rs[D3DRS_BLENDFACTOR]));
    } else {
        gl_.enable(GL_BLEND, false);
    }
    const DWORD mask = rs[D3DRS_COLORWRITEENABLE];
    // Bits 0 to 3 enable red, green, blue and alpha writes.
    gl_.color_mask((mask & 1) != 0, (mask & 2) != 0, (mask & 4) != 0, (mask & 8) != 0);

    // A table fog mode takes precedence over the vertex fog mode, and fog is on only when one of
    // them is set.
    const DWORD fog_mode = rs[D3DRS_FOGTABLEMODE] != D3DFOG_NONE ? rs[D3DRS_FOGTABLEMODE] : rs[D3DRS_FOGVERTEXMODE];
    const bool fog = rs[D3DRS_FOGENABLE] && fog_mode != D3DFOG_NONE;
    gl_.enable(GL_FOG, fog);
    if (fog) {
        GlState::Rgba color = rgba_of(rs[D3DRS_FOGCOLOR]);
        // The fog colour's alpha is forced to 1.
        color[3] = 1.0f;
        gl_.fog(fog_mode == D3DFOG_EXP    ? GL_EXP
                : fog_mode == D3DFOG_EXP2 ? GL_EXP2
                                          : GL_LINEAR,
                float_of(rs[D3DRS_FOGSTART]), float_of(rs[D3DRS_FOGEND]), float_of(rs[D3DRS_FOGDENSITY]), color);
    }
    // With specular on, GL adds the secondary colour after texturing.
    gl_.enable(GL_COLOR_SUM, rs[D3DRS_SPECULARENABLE] != 0);
    // GL lighting always stays off, because draw works out lit colours on the CPU.
    gl_.enable(GL_LIGHTING, false);
    // Sizes below one pixel, and a point size of zero, are raised to 1.
    gl_.point_size(std::max(1.0f, float_of(rs[D3DRS_POINTSIZE])));

    // A disabled stage ends the cascade.
    int units = 0;
    // Counts stages up to the first with a disabled colour operation, or up to the unit limit.
    while (units < max_units_ && stage_states_[static_cast<std::size_t>(units)][D3DTSS_COLOROP] != D3DTOP_DISABLE)
        ++units;
    // Textures are made or refreshed before any unit is set up: uploading binds them.
    std::array<GLuint, 8> names{};
    // Each bound texture hands back its GL name given the current palette number and palette
    // version.
    for (int unit = 0; unit < units; ++unit)
        if (auto* texture = static_cast<Texture*>(textures_[static_cast<std::size_t>(unit)]))
            names[static_cast<std::size_t>(unit)] = texture->gl_texture(current_palette_, palette_version_);
    // Units past the last enabled stage have texturing switched off, so they cannot affect the
    // result.
    for (int unit = 0; unit < max_units_; ++unit) {
        if (unit < units)
            apply_stage(unit, names[static_cast<std::size_t>(unit)]);
        else
            gl_.texture_2d(unit, false);
    }
    return units;
}

// The shared path of the three draw calls. vertices points at vertex 0 of the source, first is the
// first vertex to convert, and any indices count from first. num_vertices vertices are converted
// into staging_ and drawn from there.
HRESULT Device::draw(D3DPRIMITIVETYPE type, UINT count, const std::uint8_t* vertices, UINT stride, UINT first,
                     UINT num_vertices, const GLuint* indices, UINT index_count)
{
    const FvfLayout layout = parse_fvf(fvf_);
    const GLenum mode = primitive_mode(type);
    // Malformed calls fail even on a lost device. A lost device, and a zero count, then return
    // success without drawing.
    if (!layout.valid || stride < layout.size || mode == GL_NONE || !render_target_ || !in_scene_)
        return D3DERR_INVALIDCALL;
    if (lost() || count == 0)
        return D3D_OK;
    // The context must be current and the device's framebuffer bound before any state is sent or
    // any texture is uploaded.
    make_current();
    restore_draw_framebuffer();
    // Texture coordinates of units past the last enabled stage are never read.
    const int units = apply_state(layout.rhw);

    UINT width, height;
    target_size(width, height);
    // A transform that was never set reads as the identity.
    const auto matrix = [&](DWORD state) {
        auto it = transforms_.find(state);
        if (it != transforms_.end())
            return it->second;
        D3DMATRIX m;
        std::memset(&m, 0, sizeof m);
        m._11 = m._22 = m._33 = m._44 = 1.0f;
        return m;
    };
    D3DMATRIX world_view{}, world_view_proj{};
    // Pre-transformed vertices need no matrices.
    if (!layout.rhw) {
        world_view = multiply(matrix(D3DTS_WORLD), matrix(D3DTS_VIEW));
        world_view_proj = multiply(world_view, matrix(D3DTS_PROJECTION));
    }
    std::array<D3DMATRIX, 8> texture_matrices{};
    // The texture matrix is fetched only for stages whose transform flags give a component count.
    for (int unit = 0; unit < units; ++unit)
        if (stage_states_[static_cast<std::size_t>(unit)][D3DTSS_TEXTURETRANSFORMFLAGS] & 0xFF)
            texture_matrices[static_cast<std::size_t>(unit)] = matrix(D3DTS_TEXTURE0 + static_cast<DWORD>(unit));
    const auto& rs = render_states_;
    // Pre-transformed vertices are never lit.
    const bool lighting = !layout.rhw && rs[D3DRS_LIGHTING];
    // Range fog is a vertex-fog mode: table fog always weighs the depth.
    const bool range_fog = rs[D3DRS_RANGEFOGENABLE] != 0 && rs[D3DRS_FOGTABLEMODE] == D3DFOG_NONE;

    // The buffer only grows and is reused by later draws.
    if (staging_.size() < num_vertices)
        staging_.resize(num_vertices);
    GlVertex* out = staging_.data();
    for (UINT i = 0; i < num_vertices; ++i) {
        // Vertex i of this draw lies first + i strides into the source.
        const std::uint8_t* v = vertices + static_cast<std::size_t>(first + i) * stride;
        GlVertex& g = out[i];
        const float x = read_float(v), y = read_float(v + 4), z = read_float(v + 8);
        if (layout.rhw) {
            // Direct3D pixel centres are at integers, GL's at halves.
            const float rhw = read_float(v + 12);
            // A zero or non-finite reciprocal w counts as w = 1. Multiplying by w makes GL's
            // divide give back the pixel position while interpolation stays perspective-correct.
            // Example: width 640 and x = 0 give -0.998 * w, the centre of the leftmost pixel.
            const float w = (rhw != 0.0f && std::isfinite(rhw)) ? 1.0f / rhw : 1.0f;
            g.position[0] = ((x + 0.5f) * 2.0f / static_cast<float>(width) - 1.0f) * w;
            g.position[1] = ((y + 0.5f) * 2.0f / static_cast<float>(height) - 1.0f) * w;
            // Direct3D depth 0..1 becomes GL's -1..1, which the 0..1 depth range set in
            // apply_state maps back.
            g.position[2] = (z * 2.0f - 1.0f) * w;
            g.position[3] = w;
            // A pre-transformed vertex fogs by its depth.
            g.fog = z;
        } else {
            const float p[4] = {x, y, z, 1.0f};
            float c[4];
            transform(p, world_view_proj, c);
            // Direct3D's y points up in clip space and down in the target; depth runs 0..w.
            g.position[0] = c[0] + c[3] / static_cast<float>(viewport_.Width);
            g.position[1] = -c[1] + c[3] / static_cast<float>(viewport_.Height);
            // Example: z = 0 becomes -w at the near plane, and z = w stays w at the far plane.
            g.position[2] = 2.0f * c[2] - c[3];
            g.position[3] = c[3];
            float e[4];
            transform(p, world_view, e);
            // The fog coordinate is eye-space depth, or, with range fog, the distance from the
            // eye.
            g.fog = range_fog ? std::sqrt(e[0] * e[0] + e[1] * e[1] + e[2] * e[2]) : e[2];
        }
        // A vertex without colours is opaque white with black specular.
        const DWORD diffuse = layout.diffuse >= 0 ? read_dword(v + layout.diffuse) : 0xFFFFFFFF;
        const DWORD specular = layout.specular >= 0 ? read_dword(v + layout.specular) : 0;
        if (lighting) {
            // Lighting with no lights: ambient light times the ambient colour, plus emissive.
            const bool vertex_colors = rs[D3DRS_COLORVERTEX] != 0;
            // Gives a material colour from the vertex only when vertex colours are on and the
            // named colour is in the format. Every other case gives 0.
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
            // The lit alpha is the top byte of the diffuse material source, or 0 when that source
            // gives nothing.
            g.color[3] = static_cast<std::uint8_t>(source(rs[D3DRS_DIFFUSEMATERIALSOURCE]) >> 24);
            std::memset(g.specular, 0, sizeof g.specular);
        } else {
            unpack_color(diffuse, g.color);
            unpack_color(specular, g.specular);
        }
        // Each enabled unit starts from (0, 0, 0, 1).
        for (int unit = 0; unit < units; ++unit) {
            float* tc = g.tex[unit];
            tc[0] = tc[1] = tc[2] = 0.0f;
            tc[3] = 1.0f;
            const auto& st = stage_states_[static_cast<std::size_t>(unit)];
            // The low 16 bits pick the coordinate set. A set the format lacks reads as zeros with
            // no dimensions.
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
            // Example: COUNT2 with two-float coordinates transforms (u, v, 1, 0) and keeps the
            // first two results.
            if (components >= 1 && components <= 4) {
                // Direct3D pads the coordinates with a 1 after the last one given.
                if (dims < 4)
                    in[dims] = 1.0f;
                float t[4];
                transform(in, texture_matrices[static_cast<std::size_t>(unit)], t);
                tc[0] = t[0];
                tc[1] = components >= 2 ? t[1] : 0.0f;
                // The projected flag puts the last counted component into q. Example: COUNT3 |
                // PROJECTED sets tc[3] = t[2], and GL divides s and t by it.
                if (flags & D3DTTFF_PROJECTED)
                    tc[3] = t[components - 1];
            } else {
                // Without a transform only the first two coordinates are passed on.
                tc[0] = in[0];
                tc[1] = in[1];
            }
        }
    }

    // Only the arrays the enabled stages and switches read; the pointers stay while the staging
    // buffer does.
    constexpr GLsizei kStride = sizeof(GlVertex);
    gl_.client_array(GL_VERTEX_ARRAY, true);
    gl_.array_pointer(GL_VERTEX_ARRAY, 4, GL_FLOAT, kStride, out[0].position);
    gl_.client_array(GL_COLOR_ARRAY, true);
    gl_.array_pointer(GL_COLOR_ARRAY, 4, GL_UNSIGNED_BYTE, kStride, out[0].color);
    // The secondary colour has three components, because GL's secondary colour carries no alpha.
    const bool specular_read = rs[D3DRS_SPECULARENABLE] != 0;
    gl_.client_array(GL_SECONDARY_COLOR_ARRAY, specular_read);
    if (specular_read)
        gl_.array_pointer(GL_SECONDARY_COLOR_ARRAY, 3, GL_UNSIGNED_BYTE, kStride, out[0].specular);
    const bool fog_read = rs[D3DRS_FOGENABLE] != 0;
    gl_.client_array(GL_FOG_COORD_ARRAY, fog_read);
    if (fog_read)
        gl_.array_pointer(GL_FOG_COORD_ARRAY, 1, GL_FLOAT, kStride, &out[0].fog);
    for (int unit = 0; unit < max_units_; ++unit) {
        gl_.tex_coord_array(unit, unit < units);
        if (unit < units)
            gl_.tex_coord_pointer(unit, 4, GL_FLOAT, kStride, out[0].tex[unit]);
    }
    // The indices come from client memory and are already rebased to the staged vertices.
    if (indices)
        glDrawElements(mode, static_cast<GLsizei>(index_count), GL_UNSIGNED_INT, indices);
    else
        glDrawArrays(mode, 0, static_cast<GLsizei>(num_vertices));
    return D3D_OK;
}

HRESULT Device::DrawPrimitive(D3DPRIMITIVETYPE type, UINT start, UINT count)
{
    const Stream& s = streams_[0];
    const UINT n = vertex_count(type, count);
    // The bound is worked out in 64 bits so that large counts cannot wrap. Example: stride 28,
    // start 3 and 2 listed triangles (n = 6) need offset + 252 bytes.
    if (!s.buffer || s.stride == 0 || n == 0 ||
        s.offset + (static_cast<std::uint64_t>(start) + n) * s.stride > s.buffer->size())
        return D3DERR_INVALIDCALL;
    return draw(type, count, s.buffer->data() + s.offset, s.stride, start, n, nullptr, 0);
}

HRESULT Device::DrawIndexedPrimitive(D3DPRIMITIVETYPE type, INT base, UINT min_index, UINT num_vertices,
                                     UINT start_index, UINT count)
{
    const Stream& s = streams_[0];
    const UINT n = vertex_count(type, count);
    if (!s.buffer || !indices_ || s.stride == 0 || n == 0 || num_vertices == 0)
        return D3DERR_INVALIDCALL;
    // Index buffers hold little-endian 16- or 32-bit indices.
    const UINT index_size = indices_->format() == D3DFMT_INDEX16 ? 2 : 4;
    if ((static_cast<std::uint64_t>(start_index) + n) * index_size > indices_->size())
        return D3DERR_INVALIDCALL;
    // Vertices are staged from base + min_index, and each index is rebased by min_index. Example:
    // base 100, min_index 4 and index 7 give staged index 3, which reads buffer vertex 107 (base +
    // index).
    const std::int64_t first = static_cast<std::int64_t>(base) + min_index;
    if (first < 0 || s.offset + (static_cast<std::uint64_t>(first) + num_vertices) * s.stride > s.buffer->size())
        return D3DERR_INVALIDCALL;
    if (index_staging_.size() < n)
        index_staging_.resize(n);
    for (UINT i = 0; i < n; ++i) {
        const std::uint8_t* p = indices_->data() + static_cast<std::size_t>(start_index + i) * index_size;
        const UINT index = index_size == 2 ? UINT(p[0] | (p[1] << 8)) : read_dword(p);
        // Any index outside min_index .. min_index + num_vertices - 1 rejects the whole call
        // before any drawing.
        if (index < min_index || index >= min_index + num_vertices)
            return D3DERR_INVALIDCALL;
        index_staging_[i] = index - min_index;
    }
    return draw(type, count, s.buffer->data() + s.offset, s.stride, static_cast<UINT>(first), num_vertices,
                index_staging_.data(), n);
}

// Draws straight from caller memory, converting n vertices from its start.
HRESULT Device::DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT count, const void* data, UINT stride)
{
    const UINT n = vertex_count(type, count);
    if (!data || stride == 0 || n == 0)
        return D3DERR_INVALIDCALL;
    const HRESULT hr = draw(type, count, static_cast<const std::uint8_t*>(data), stride, 0, n, nullptr, 0);
    // As on Direct3D, drawing from user memory leaves stream 0 unset.
    assign_stream_zero();
    return hr;
}

}  // namespace platform::d3d9
