/*
 * Implements GlState's setters. Each compares the new value with its Shadowed copy for the current
 * epoch and calls GL only when that copy is unknown or different. Small switch helpers map
 * capabilities, texture-environment parameters and client arrays to fixed array slots; a
 * capability or parameter outside those switches has no shadow and is sent on every call. Per-unit
 * setters record the value first and select the unit through active_texture or
 * client_active_texture only when something will be sent, so the active-unit shadows stay accurate
 * as well.
 */
#include "platform/d3d9/gl_state.h"

namespace platform::d3d9 {

namespace {

// Slot of a capability the device switches; -1 for others (always sent).
int cap_slot(GLenum cap)
{
    // Slots 0 to 8 match kCaps = 9 in the header, so a new case needs kCaps raised with it.
    switch (cap) {
    case GL_SCISSOR_TEST:
        return 0;
    case GL_CULL_FACE:
        return 1;
    case GL_DEPTH_TEST:
        return 2;
    case GL_STENCIL_TEST:
        return 3;
    case GL_ALPHA_TEST:
        return 4;
    case GL_BLEND:
        return 5;
    case GL_FOG:
        return 6;
    case GL_COLOR_SUM:
        return 7;
    case GL_LIGHTING:
        return 8;
    default:
        return -1;
    }
}

// Slot of an integer texture-environment parameter; -1 for others (always sent).
int env_slot(GLenum pname)
{
    // Fifteen slots, matching kEnvParams. GL_RGB_SCALE and GL_ALPHA_SCALE are float parameters and
    // have their own shadows in tex_env_scale.
    switch (pname) {
    case GL_TEXTURE_ENV_MODE:
        return 0;
    case GL_COMBINE_RGB:
        return 1;
    case GL_COMBINE_ALPHA:
        return 2;
    case GL_SRC0_RGB:
        return 3;
    case GL_SRC1_RGB:
        return 4;
    case GL_SRC2_RGB:
        return 5;
    case GL_SRC0_ALPHA:
        return 6;
    case GL_SRC1_ALPHA:
        return 7;
    case GL_SRC2_ALPHA:
        return 8;
    case GL_OPERAND0_RGB:
        return 9;
    case GL_OPERAND1_RGB:
        return 10;
    case GL_OPERAND2_RGB:
        return 11;
    case GL_OPERAND0_ALPHA:
        return 12;
    case GL_OPERAND1_ALPHA:
        return 13;
    case GL_OPERAND2_ALPHA:
        return 14;
    default:
        return -1;
    }
}

// Unlike the other slot helpers this one has no -1: any array not listed falls into slot 3. Only
// the four arrays named in the header may be passed; texture-coordinate arrays go through
// tex_coord_array instead.
int array_slot(GLenum array)
{
    switch (array) {
    case GL_VERTEX_ARRAY:
        return 0;
    case GL_COLOR_ARRAY:
        return 1;
    case GL_SECONDARY_COLOR_ARRAY:
        return 2;
    default:
        return 3;  // GL_FOG_COORD_ARRAY
    }
}

// GL numbers the unit enums consecutively, so unit 3 gives GL_TEXTURE0 + 3, which is GL_TEXTURE3.
GLenum unit_enum(int unit) { return GL_TEXTURE0 + static_cast<GLenum>(unit); }

}  // namespace

void GlState::enable(GLenum cap, bool on)
{
    const int slot = cap_slot(cap);
    // For a shadowed capability, update both checks and records the new state; when it reports
    // nothing to send, GL already holds that state. Unshadowed capabilities (slot -1) always reach
    // glEnable or glDisable.
    if (slot >= 0 && !caps_[static_cast<std::size_t>(slot)].update(epoch_, on))
        return;
    if (on)
        glEnable(cap);
    else
        glDisable(cap);
}

void GlState::viewport(GLint x, GLint y, GLsizei width, GLsizei height)
{
    send(viewport_, glViewport, x, y, width, height);
}

void GlState::depth_range(GLdouble n, GLdouble f) { send(depth_range_, glDepthRange, n, f); }

void GlState::scissor(GLint x, GLint y, GLsizei width, GLsizei height)
{
    send(scissor_, glScissor, x, y, width, height);
}

void GlState::cull_face(GLenum face) { send(cull_face_, glCullFace, face); }

void GlState::polygon_mode(GLenum mode)
{
    // send is not used here because glPolygonMode takes the face as an extra first argument. Only
    // the mode is shadowed, since the face is always GL_FRONT_AND_BACK.
    if (polygon_mode_.update(epoch_, mode))
        glPolygonMode(GL_FRONT_AND_BACK, mode);
}

void GlState::shade_model(GLenum mode) { send(shade_model_, glShadeModel, mode); }

void GlState::depth_func(GLenum func) { send(depth_func_, glDepthFunc, func); }

void GlState::depth_mask(bool on)
{
    // The bool is converted to GLboolean here; send passes the shadowed values through unchanged,
    // so it cannot be used.
    if (depth_mask_.update(epoch_, on))
        glDepthMask(on ? GL_TRUE : GL_FALSE);
}

void GlState::stencil_func(GLenum func, GLint ref, GLuint mask) { send(stencil_func_, glStencilFunc, func, ref, mask); }

void GlState::stencil_op(GLenum fail, GLenum zfail, GLenum pass) { send(stencil_op_, glStencilOp, fail, zfail, pass); }

void GlState::stencil_mask(GLuint mask) { send(stencil_mask_, glStencilMask, mask); }

void GlState::alpha_func(GLenum func, GLfloat ref) { send(alpha_func_, glAlphaFunc, func, ref); }

void GlState::blend_equation(GLenum rgb, GLenum alpha) { send(blend_equation_, glBlendEquationSeparate, rgb, alpha); }

void GlState::blend_func(GLenum src, GLenum dst, GLenum src_alpha, GLenum dst_alpha)
{
    send(blend_func_, glBlendFuncSeparate, src, dst, src_alpha, dst_alpha);
}

void GlState::blend_color(const Rgba& rgba)
{
    // Rgba is shadowed as one array value and then unpacked into the four float arguments
    // glBlendColor takes.
    if (blend_color_.update(epoch_, rgba))
        glBlendColor(rgba[0], rgba[1], rgba[2], rgba[3]);
}

void GlState::color_mask(bool r, bool g, bool b, bool a)
{
    if (color_mask_.update(epoch_, r, g, b, a))
        glColorMask(r, g, b, a);
}

void GlState::clear_color(const Rgba& rgba)
{
    if (clear_color_.update(epoch_, rgba))
        glClearColor(rgba[0], rgba[1], rgba[2], rgba[3]);
}

void GlState::clear_depth(GLdouble depth) { send(clear_depth_, glClearDepth, depth); }

void GlState::clear_stencil(GLint stencil) { send(clear_stencil_, glClearStencil, stencil); }

void GlState::fog(GLenum mode, GLfloat start, GLfloat end, GLfloat density, const Rgba& color)
{
    // All five fog values share one shadow, so a change to any of them resends the whole group.
    // GL_FOG_COORD_SRC is set to GL_FOG_COORD each time, so fog reads the fog-coordinate array
    // rather than fragment depth.
    if (!fog_.update(epoch_, mode, start, end, density, color))
        return;
    glFogi(GL_FOG_MODE, static_cast<GLint>(mode));
    glFogi(GL_FOG_COORD_SRC, GL_FOG_COORD);
    glFogf(GL_FOG_START, start);
    glFogf(GL_FOG_END, end);
    glFogf(GL_FOG_DENSITY, density);
    glFogfv(GL_FOG_COLOR, color.data());
}

void GlState::point_size(GLfloat size) { send(point_size_, glPointSize, size); }

void GlState::draw_framebuffer(GLuint framebuffer)
{
    if (draw_framebuffer_.update(epoch_, framebuffer))
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, framebuffer);
}

void GlState::active_texture(int unit)
{
    if (active_unit_.update(epoch_, unit))
        glActiveTexture(unit_enum(unit));
}

void GlState::texture_2d(int unit, bool on)
{
    // The enable bit is recorded before the unit is selected, so an unchanged call costs no
    // glActiveTexture. active_texture is itself shadowed, so repeated work on one unit selects it
    // only once.
    if (!units_[static_cast<std::size_t>(unit)].texture_2d.update(epoch_, on))
        return;
    active_texture(unit);
    if (on)
        glEnable(GL_TEXTURE_2D);
    else
        glDisable(GL_TEXTURE_2D);
}

void GlState::bind_texture(int unit, GLuint texture)
{
    if (!units_[static_cast<std::size_t>(unit)].binding.update(epoch_, texture))
        return;
    active_texture(unit);
    glBindTexture(GL_TEXTURE_2D, texture);
}

void GlState::edit_texture(GLuint texture)
{
    // Both calls are needed. bind_texture selects unit 0 only when the binding changes, so without
    // this call a texture already bound on unit 0 would be edited on whatever unit happened to be
    // active.
    active_texture(0);
    bind_texture(0, texture);
}

void GlState::tex_env(int unit, GLenum pname, GLint value)
{
    const int slot = env_slot(pname);
    // Parameters without a slot skip the shadow and reach glTexEnvi on every call.
    if (slot >= 0 && !units_[static_cast<std::size_t>(unit)].env[static_cast<std::size_t>(slot)].update(epoch_, value))
        return;
    active_texture(unit);
    glTexEnvi(GL_TEXTURE_ENV, pname, value);
}

void GlState::tex_env_scale(int unit, GLenum pname, GLfloat scale)
{
    Unit& u = units_[static_cast<std::size_t>(unit)];
    // Any pname other than GL_ALPHA_SCALE is recorded in rgb_scale, so only the two scale names
    // belong here.
    if (!(pname == GL_ALPHA_SCALE ? u.alpha_scale : u.rgb_scale).update(epoch_, scale))
        return;
    active_texture(unit);
    glTexEnvf(GL_TEXTURE_ENV, pname, scale);
}

void GlState::tex_env_color(int unit, const Rgba& rgba)
{
    if (!units_[static_cast<std::size_t>(unit)].env_color.update(epoch_, rgba))
        return;
    active_texture(unit);
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, rgba.data());
}

void GlState::texture_deleted(GLuint texture)
{
    // GL binds 0 in place of a deleted name, so every unit whose shadow holds that name must
    // forget it. Otherwise a later texture given the same recycled name would be judged already
    // bound and never actually bound.
    for (Unit& u : units_)
        if (u.binding.holds(epoch_, texture))
            u.binding.forget();
}

void GlState::client_array(GLenum array, bool on)
{
    if (!arrays_[static_cast<std::size_t>(array_slot(array))].update(epoch_, on))
        return;
    if (on)
        glEnableClientState(array);
    else
        glDisableClientState(array);
}

void GlState::array_pointer(GLenum array, GLint size, GLenum type, GLsizei stride, const void* pointer)
{
    // The pointer is part of the shadowed tuple, so a call with the same layout but a different
    // client-memory address still resends.
    if (!array_pointers_[static_cast<std::size_t>(array_slot(array))].update(epoch_, size, type, stride, pointer))
        return;
    switch (array) {
    case GL_VERTEX_ARRAY:
        glVertexPointer(size, type, stride, pointer);
        break;
    case GL_COLOR_ARRAY:
        glColorPointer(size, type, stride, pointer);
        break;
    case GL_SECONDARY_COLOR_ARRAY:
        glSecondaryColorPointer(size, type, stride, pointer);
        break;
    default:
        // glFogCoordPointer takes no component count, so size is shadowed for the fog-coordinate
        // array but not passed.
        glFogCoordPointer(type, stride, pointer);
        break;
    }
}

void GlState::client_active_texture(int unit)
{
    // The client active unit is tracked apart from the server active unit that active_texture
    // shadows. Texture-coordinate array calls act on this one.
    if (client_active_unit_.update(epoch_, unit))
        glClientActiveTexture(unit_enum(unit));
}

void GlState::tex_coord_array(int unit, bool on)
{
    if (!units_[static_cast<std::size_t>(unit)].tex_coord_array.update(epoch_, on))
        return;
    client_active_texture(unit);
    if (on)
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    else
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
}

void GlState::tex_coord_pointer(int unit, GLint size, GLenum type, GLsizei stride, const void* pointer)
{
    // As with tex_coord_array, the client unit is switched only when the pointer tuple for this
    // unit changed.
    if (!units_[static_cast<std::size_t>(unit)].tex_coord_pointer.update(epoch_, size, type, stride, pointer))
        return;
    client_active_texture(unit);
    glTexCoordPointer(size, type, stride, pointer);
}

}  // namespace platform::d3d9
