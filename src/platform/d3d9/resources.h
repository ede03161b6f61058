#pragma once
// Textures, surfaces and buffers of the OpenGL-backed device. Every resource keeps its pixels or
// bytes in the Direct3D memory layout; GL objects mirror them for drawing. Colour render targets
// are GL textures whose row 0 is the top row, like every other texture here.
#include "platform/d3d9/d3d9.h"

#include <epoxy/gl.h>

#include <cstdint>
#include <vector>

namespace platform::d3d9 {

class Device;
class GlState;

// COM-style reference count: objects start at 1 and delete themselves at 0.
template <class Interface>
class RefCounted : public Interface {
public:
    ULONG AddRef() override { return ++refs_; }
    ULONG Release() override
    {
        const ULONG left = --refs_;
        if (left == 0)
            delete this;
        return left;
    }
    ULONG ref_count() const { return refs_; }

private:
    ULONG refs_ = 1;
};

// What every resource shares: its device (null once the device is gone) and its pool.
class ResourceLink {
public:
    ResourceLink(Device* device, D3DPOOL pool, bool implicit = false);
    virtual ~ResourceLink();
    ResourceLink(const ResourceLink&) = delete;
    ResourceLink& operator=(const ResourceLink&) = delete;

    Device* device() const { return device_; }
    D3DPOOL pool() const { return pool_; }
    // The back buffer and automatic depth buffer belong to the device itself.
    bool implicit() const { return implicit_; }
    // The device is being destroyed: its GL context goes with it.
    virtual void device_gone() { device_ = nullptr; }

protected:
    HRESULT device_get(IDirect3DDevice9** out) const;
    Device* device_;
    D3DPOOL pool_;
    bool implicit_;
};

struct Level {
    UINT width = 0;
    UINT height = 0;
    UINT pitch = 0;
    std::vector<std::uint8_t> bytes;
};

class Texture final : public RefCounted<IDirect3DTexture9>, public ResourceLink {
public:
    Texture(Device* device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool);
    ~Texture() override;

    HRESULT GetDevice(IDirect3DDevice9** out) override { return device_get(out); }
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_TEXTURE; }
    DWORD GetLevelCount() override { return static_cast<DWORD>(levels_.size()); }
    HRESULT GetLevelDesc(UINT level, D3DSURFACE_DESC* desc) override;
    HRESULT GetSurfaceLevel(UINT level, IDirect3DSurface9** surface) override;
    HRESULT LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect(UINT level) override;
    HRESULT AddDirtyRect(const RECT* rect) override;

    void device_gone() override;

    D3DFORMAT format() const { return format_; }
    DWORD usage() const { return usage_; }
    UINT level_width(UINT i) const { return levels_[i].width; }
    UINT level_height(UINT i) const { return levels_[i].height; }
    // The level's pixels in system memory, for software to read or change (read back from GL
    // first when only GL held them).
    Level& level(UINT i);
    // Bytes of pixels the texture keeps in system memory.
    std::size_t system_bytes() const;
    bool is_render_target() const { return (usage_ & D3DUSAGE_RENDERTARGET) != 0; }
    // GL texture holding the pixels (made and refreshed on demand); 0 for system-memory textures.
    GLuint gl_texture(UINT palette_number, std::uint64_t palette_version);
    GLuint gl_name() const { return gl_; }
    // The system copy changed: the GL texture is refreshed before its next use.
    void mark_stale() { stale_ = true; }
    // Sampler values last given to the GL texture object (GL keeps them per texture).
    DWORD applied_sampler[14] = {};
    bool sampler_known = false;

private:
    void upload(UINT palette_number);
    // A texture that GL holds exactly and that is not changed after its first upload needs no
    // system copy: it is given up, and read back from GL should software lock the texture again.
    void give_up_system_copy();
    void take_back_system_copy();

    D3DFORMAT format_;
    DWORD usage_;
    std::vector<Level> levels_;
    std::vector<bool> locked_;
    GLuint gl_ = 0;
    bool stale_ = true;
    UINT uploaded_palette_ = ~0u;
    std::uint64_t uploaded_palette_version_ = 0;
    bool uploaded_ = false;
    bool changed_after_upload_ = false;  // such a texture keeps its copy
    bool copy_given_up_ = false;
};

class Surface final : public RefCounted<IDirect3DSurface9>, public ResourceLink {
public:
    enum class Kind { TextureLevel, Plain, RenderTarget, DepthStencil };

    // A level of a texture (holds a reference to the texture).
    Surface(Texture* texture, UINT level);
    // A plain surface in system memory, a colour render target or a depth-stencil buffer.
    Surface(Device* device, Kind kind, UINT width, UINT height, D3DFORMAT format, D3DPOOL pool, bool lockable,
            bool implicit);
    ~Surface() override;

    HRESULT GetDevice(IDirect3DDevice9** out) override { return device_get(out); }
    D3DRESOURCETYPE GetType() override { return D3DRTYPE_SURFACE; }
    HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
    HRESULT LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect() override;

    void device_gone() override;

    Kind kind() const { return kind_; }
    UINT width() const { return width_; }
    UINT height() const { return height_; }
    D3DFORMAT format() const { return format_; }
    Texture* texture() const { return texture_; }
    // GL colour texture for render targets and GL-backed texture levels (0 otherwise).
    GLuint color_texture();
    GLuint depth_renderbuffer() const { return renderbuffer_; }
    bool has_stencil() const { return format_ == D3DFMT_D24S8; }
    // System-memory pixels of plain surfaces and texture levels (nullptr otherwise).
    Level* memory();

private:
    Kind kind_;
    Texture* texture_ = nullptr;
    UINT level_ = 0;
    UINT width_ = 0, height_ = 0;
    D3DFORMAT format_ = D3DFMT_UNKNOWN;
    DWORD usage_ = 0;
    bool lockable_ = false;
    Level plain_;
    GLuint gl_ = 0;
    GLuint renderbuffer_ = 0;
    // Lock of a render target: a read-back copy written back on unlock.
    bool locked_ = false;
    bool lock_read_only_ = false;
    RECT lock_rect_{};
    Level lock_copy_;
};

// Vertex and index buffers: bytes in system memory; draws read them directly.
template <class Interface, class Desc>
class Buffer final : public RefCounted<Interface>, public ResourceLink {
public:
    Buffer(Device* device, UINT length, DWORD usage, D3DFORMAT format, DWORD fvf, D3DPOOL pool)
        : ResourceLink(device, pool), bytes_(length), usage_(usage), format_(format), fvf_(fvf)
    {}
    HRESULT GetDevice(IDirect3DDevice9** out) override { return device_get(out); }
    D3DRESOURCETYPE GetType() override;
    HRESULT Lock(UINT offset, UINT size, void** data, DWORD flags) override;
    HRESULT Unlock() override;
    HRESULT GetDesc(Desc* desc) override;

    const std::uint8_t* data() const { return bytes_.data(); }
    UINT size() const { return static_cast<UINT>(bytes_.size()); }
    D3DFORMAT format() const { return format_; }

private:
    std::vector<std::uint8_t> bytes_;
    DWORD usage_;
    D3DFORMAT format_;
    DWORD fvf_;
    int locks_ = 0;
};

using VertexBuffer = Buffer<IDirect3DVertexBuffer9, D3DVERTEXBUFFER_DESC>;
using IndexBuffer = Buffer<IDirect3DIndexBuffer9, D3DINDEXBUFFER_DESC>;

// Reads pixels of a GL colour texture (row 0 = top) into memory in the given format's layout.
void read_color_texture(GLuint texture, const RECT& rect, D3DFORMAT format, std::uint8_t* out, UINT pitch);
// Writes pixels into a GL colour texture, bound through the device's GL state.
void write_color_texture(GlState& gl, GLuint texture, const RECT& rect, D3DFORMAT format, const std::uint8_t* in,
                         UINT pitch);

}  // namespace platform::d3d9
