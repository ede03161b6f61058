#pragma once
// The OpenGL state a device last sent on its context, so that each draw sends only what changed.
//
// Every call the device makes that changes this state goes through here. A setter sends its value
// only when GL is not known to hold it already; forget() makes every value unknown (a new
// context, a reset, anything done to the context behind the device's back), so that the next
// setter of each value sends it again. Re-sending unchanged fixed-function state is not free:
// the driver rebuilds its fragment state for every texture-environment call, changed or not.
#include <epoxy/gl.h>

#include <array>
#include <cstdint>
#include <tuple>
#include <type_traits>

namespace platform::d3d9 {

// One piece of GL state: the values last sent, valid only in the epoch they were sent in.
template <class... T>
class Shadowed {
public:
    // Records the values; true when they have to be sent (unknown in this epoch, or different).
    bool update(std::uint64_t epoch, T... values)
    {
        const std::tuple<T...> next{values...};
        if (epoch_ == epoch && value_ == next)
            return false;
        epoch_ = epoch;
        value_ = next;
        return true;
    }
    bool holds(std::uint64_t epoch, T... values) const
    {
        return epoch_ == epoch && value_ == std::tuple<T...>{values...};
    }
    void forget() { epoch_ = 0; }

private:
    std::uint64_t epoch_ = 0;  // epochs start at 1: never sent
    std::tuple<T...> value_{};
};

class GlState {
public:
    static constexpr int kUnits = 8;
    using Rgba = std::array<GLfloat, 4>;

    // Every value becomes unknown.
    void forget() { ++epoch_; }

    // Capabilities of the context outside the texture units.
    void enable(GLenum cap, bool on);
    void viewport(GLint x, GLint y, GLsizei width, GLsizei height);
    void depth_range(GLdouble near, GLdouble far);
    void scissor(GLint x, GLint y, GLsizei width, GLsizei height);
    void cull_face(GLenum face);
    void polygon_mode(GLenum mode);
    void shade_model(GLenum mode);
    void depth_func(GLenum func);
    void depth_mask(bool on);
    void stencil_func(GLenum func, GLint ref, GLuint mask);
    void stencil_op(GLenum fail, GLenum zfail, GLenum pass);
    void stencil_mask(GLuint mask);
    void alpha_func(GLenum func, GLfloat ref);
    void blend_equation(GLenum rgb, GLenum alpha);
    void blend_func(GLenum src, GLenum dst, GLenum src_alpha, GLenum dst_alpha);
    void blend_color(const Rgba& rgba);
    void color_mask(bool r, bool g, bool b, bool a);
    void clear_color(const Rgba& rgba);
    void clear_depth(GLdouble depth);
    void clear_stencil(GLint stencil);
    // Mode, start, end and density of the fog, from the fog coordinate.
    void fog(GLenum mode, GLfloat start, GLfloat end, GLfloat density, const Rgba& color);
    void point_size(GLfloat size);
    void draw_framebuffer(GLuint framebuffer);

    // Texture units: each setter selects its unit first when it has something to send.
    void active_texture(int unit);
    void texture_2d(int unit, bool on);
    void bind_texture(int unit, GLuint texture);
    // Binds the texture on unit 0 and makes that unit active, for calls that change the bound
    // texture (images, parameters).
    void edit_texture(GLuint texture);
    // GL_TEXTURE_ENV_MODE and the GL_COMBINE parameters (modes, sources, operands).
    void tex_env(int unit, GLenum pname, GLint value);
    // GL_RGB_SCALE or GL_ALPHA_SCALE.
    void tex_env_scale(int unit, GLenum pname, GLfloat scale);
    void tex_env_color(int unit, const Rgba& rgba);
    // The texture name was deleted: GL bound 0 in its place wherever it was bound, and may hand
    // the name out again.
    void texture_deleted(GLuint texture);

    // Client arrays read by the draws: the vertex, colour, secondary colour and fog-coordinate
    // arrays, and the texture-coordinate array of each unit.
    void client_array(GLenum array, bool on);
    void array_pointer(GLenum array, GLint size, GLenum type, GLsizei stride, const void* pointer);
    void tex_coord_array(int unit, bool on);
    void tex_coord_pointer(int unit, GLint size, GLenum type, GLsizei stride, const void* pointer);

private:
    // Calls fn with the values when the shadow does not hold them already.
    template <class Fn, class... T>
    void send(Shadowed<T...>& shadow, Fn fn, std::type_identity_t<T>... values)
    {
        if (shadow.update(epoch_, values...))
            fn(values...);
    }
    void client_active_texture(int unit);

    static constexpr int kCaps = 9;
    static constexpr int kArrays = 4;
    static constexpr int kEnvParams = 15;

    struct Unit {
        Shadowed<bool> texture_2d;
        Shadowed<GLuint> binding;
        std::array<Shadowed<GLint>, kEnvParams> env;
        Shadowed<GLfloat> rgb_scale, alpha_scale;
        Shadowed<Rgba> env_color;
        Shadowed<bool> tex_coord_array;
        Shadowed<GLint, GLenum, GLsizei, const void*> tex_coord_pointer;
    };

    std::uint64_t epoch_ = 1;
    std::array<Shadowed<bool>, kCaps> caps_;
    Shadowed<GLint, GLint, GLsizei, GLsizei> viewport_, scissor_;
    Shadowed<GLdouble, GLdouble> depth_range_;
    Shadowed<GLenum> cull_face_, polygon_mode_, shade_model_, depth_func_;
    Shadowed<bool> depth_mask_;
    Shadowed<GLenum, GLint, GLuint> stencil_func_;
    Shadowed<GLenum, GLenum, GLenum> stencil_op_;
    Shadowed<GLuint> stencil_mask_;
    Shadowed<GLenum, GLfloat> alpha_func_;
    Shadowed<GLenum, GLenum> blend_equation_;
    Shadowed<GLenum, GLenum, GLenum, GLenum> blend_func_;
    Shadowed<Rgba> blend_color_, clear_color_;
    Shadowed<bool, bool, bool, bool> color_mask_;
    Shadowed<GLdouble> clear_depth_;
    Shadowed<GLint> clear_stencil_;
    Shadowed<GLenum, GLfloat, GLfloat, GLfloat, Rgba> fog_;
    Shadowed<GLfloat> point_size_;
    Shadowed<GLuint> draw_framebuffer_;
    Shadowed<int> active_unit_, client_active_unit_;
    std::array<Unit, kUnits> units_;
    std::array<Shadowed<bool>, kArrays> arrays_;
    std::array<Shadowed<GLint, GLenum, GLsizei, const void*>, kArrays> array_pointers_;
};

}  // namespace platform::d3d9
