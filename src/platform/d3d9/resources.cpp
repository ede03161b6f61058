/*
 * Implements the resource objects a device hands out (textures, surfaces, and vertex and index
 * buffers), plus pixel copies between GL colour textures and memory. Each resource built with a
 * device registers with it through ResourceLink and unregisters on destruction; device_gone drops
 * the GL names, after a texture has read its pixels back. A non-render-target texture keeps its
 * pixels in system-memory levels, is written through LockRect, and is marked stale on unlock.
 * gl_texture then uploads it lazily, and after an upload the system copy may be dropped and read
 * back from GL the next time a level is touched. Render targets live only in GL; locking one
 * copies a rectangle out with read_color_texture and back with write_color_texture.
 */
#include "platform/d3d9/resources.h"

#include "platform/d3d9/device.h"
#include "platform/d3d9/formats.h"

#include <algorithm>
#include <cstring>

namespace platform::d3d9 {

namespace {

bool valid_rect(const RECT& r, UINT width, UINT height)
{
    // Rejects empty and inverted rectangles as well as ones reaching past the size. Right and
    // bottom are exclusive, so {0, 0, width, height} is the largest rectangle accepted.
    return r.left >= 0 && r.top >= 0 && r.left < r.right && r.top < r.bottom && static_cast<UINT>(r.right) <= width &&
           static_cast<UINT>(r.bottom) <= height;
}

RECT whole(UINT width, UINT height) { return RECT{0, 0, static_cast<LONG>(width), static_cast<LONG>(height)}; }

void fill_desc(D3DSURFACE_DESC* desc, D3DFORMAT format, DWORD usage, D3DPOOL pool, UINT width, UINT height)
{
    desc->Format = format;
    desc->Type = D3DRTYPE_SURFACE;
    desc->Usage = usage;
    desc->Pool = pool;
    desc->MultiSampleType = D3DMULTISAMPLE_NONE;
    desc->MultiSampleQuality = 0;
    desc->Width = width;
    desc->Height = height;
}

// Without pixels: a level whose pixels live in GL alone, as a render target's do.
Level make_level(UINT width, UINT height, D3DFORMAT format, bool with_pixels = true)
{
    Level level;
    level.width = width;
    level.height = height;
    // Rows are tightly packed with no padding: a 10-pixel A8R8G8B8 row is 40 bytes. This matches
    // the alignment of 1 and row length of pitch/bytes used for uploads.
    level.pitch = width * format_info(format)->bytes;
    if (with_pixels)
        level.bytes.assign(static_cast<std::size_t>(level.pitch) * height, 0);
    return level;
}

GLuint make_gl_texture(GlState& gl, GLenum internal, UINT width, UINT height, UINT levels, GLenum transfer, GLenum type)
{
    GLuint name = 0;
    glGenTextures(1, &name);
    gl.edit_texture(name);
    // The highest level index tells GL how many levels exist, so a partial mip chain still counts
    // as complete. levels is at least 1 here.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels) - 1);
    // The min filter uses no mipmaps, so even a one-level texture is complete before any sampler
    // state is applied.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    for (UINT i = 0; i < levels; ++i) {
        // Each level i is allocated without data at max(1, size >> i). For 100x40, level 3 is 12x5
        // and level 6 is 1x1.
        glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i), static_cast<GLint>(internal),
                     static_cast<GLsizei>(std::max(1u, width >> i)), static_cast<GLsizei>(std::max(1u, height >> i)), 0,
                     transfer, type, nullptr);
    }
    return name;
}

}  // namespace

// ------------------------------------------------------------------------------------------------
// ResourceLink

ResourceLink::ResourceLink(Device* device, D3DPOOL pool, bool implicit)
    : device_(device), pool_(pool), implicit_(implicit)
{
    // A resource made without a device, such as a texture level's Surface, is not registered, and
    // its destructor skips removal the same way.
    if (device_)
        device_->add_resource(this);
}

ResourceLink::~ResourceLink()
{
    if (device_)
        device_->remove_resource(this);
}

HRESULT ResourceLink::device_get(IDirect3DDevice9** out) const
{
    if (!out || !device_)
        return D3DERR_INVALIDCALL;
    // The returned device carries a new reference that the caller must Release.
    device_->AddRef();
    *out = device_;
    return D3D_OK;
}

// ------------------------------------------------------------------------------------------------
// Texture

Texture::Texture(Device* device, UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool)
    : ResourceLink(device, pool), format_(format), usage_(usage)
{
    UINT full = 1;
    // full counts the levels of a complete chain, halving each side until both reach 1. For 256x64
    // the widths are 256, 128, 64, 32, 16, 8, 4, 2 and 1, giving nine levels.
    for (UINT w = width, h = height; w > 1 || h > 1; w = std::max(1u, w / 2), h = std::max(1u, h / 2))
        ++full;
    // A request of 0 levels means the full chain, and a request above it is cut down to it.
    const UINT count = (levels == 0 || levels > full) ? full : levels;
    for (UINT i = 0; i < count; ++i)
        levels_.push_back(make_level(std::max(1u, width >> i), std::max(1u, height >> i), format, !is_render_target()));
    // One lock flag per level, so levels lock independently.
    locked_.assign(count, false);
    if (is_render_target() && device_) {
        device_->make_current();
        const FormatInfo* info = format_info(format);
        gl_ = make_gl_texture(device_->gl_state(), info->internal, width, height, count, info->transfer, info->type);
        // A new render target starts black, as a cleared texture does.
        stale_ = false;
    }
}

Texture::~Texture()
{
    // The context is made current because glDeleteTextures acts on the current context. GlState is
    // then told, so that a recycled name is not thought to be still bound.
    if (gl_ && device_) {
        device_->make_current();
        glDeleteTextures(1, &gl_);
        device_->gl_state().texture_deleted(gl_);
    }
}

void Texture::device_gone()
{
    take_back_system_copy();  // the context is still current: the last chance to read GL
    // Zeroing the name keeps the destructor from deleting it once there is no device.
    gl_ = 0;
    ResourceLink::device_gone();
}

HRESULT Texture::GetLevelDesc(UINT level, D3DSURFACE_DESC* desc)
{
    if (level >= levels_.size() || !desc)
        return D3DERR_INVALIDCALL;
    fill_desc(desc, format_, usage_, pool_, levels_[level].width, levels_[level].height);
    return D3D_OK;
}

HRESULT Texture::GetSurfaceLevel(UINT level, IDirect3DSurface9** surface)
{
    if (level >= levels_.size() || !surface)
        return D3DERR_INVALIDCALL;
    *surface = new Surface(this, level);
    return D3D_OK;
}

HRESULT Texture::LockRect(UINT level, D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags)
{
    (void)flags;
    // Each level can be locked only once at a time. Render-target textures have no system pixels
    // and cannot be locked.
    if (level >= levels_.size() || !locked || locked_[level] || is_render_target())
        return D3DERR_INVALIDCALL;
    // level() is used so that a copy given up after an upload is read back from GL first, and so
    // that the texture is marked as changed after its upload.
    Level& l = this->level(level);
    const RECT r = rect ? *rect : whole(l.width, l.height);
    if (!valid_rect(r, l.width, l.height))
        return D3DERR_INVALIDCALL;
    const UINT bytes = format_info(format_)->bytes;
    locked->Pitch = static_cast<INT>(l.pitch);
    // pBits points at the rectangle's first pixel inside the full level, and Pitch stays the
    // full-row pitch. For a 64-wide A8R8G8B8 level and a rectangle at left 8, top 2, the offset is
    // 2*256 + 8*4 = 544.
    locked->pBits = l.bytes.data() + static_cast<std::size_t>(r.top) * l.pitch +
                    static_cast<std::size_t>(r.left) * bytes;
    locked_[level] = true;
    return D3D_OK;
}

HRESULT Texture::UnlockRect(UINT level)
{
    if (level >= levels_.size() || !locked_[level])
        return D3DERR_INVALIDCALL;
    locked_[level] = false;
    // Unlocking marks the whole texture stale, whichever level or rectangle changed, so the next
    // gl_texture call re-uploads every level.
    stale_ = true;
    return D3D_OK;
}

HRESULT Texture::AddDirtyRect(const RECT*)
{
    // Likewise any dirty rectangle, null included, schedules a full re-upload.
    stale_ = true;
    return D3D_OK;
}

Level& Texture::level(UINT i)
{
    // Once the texture has been uploaded, any access through level() counts as a change after
    // upload, which stops give_up_system_copy from discarding the pixels again. The flag never
    // returns to false.
    changed_after_upload_ = changed_after_upload_ || uploaded_;
    take_back_system_copy();
    return levels_[i];
}

std::size_t Texture::system_bytes() const
{
    std::size_t bytes = 0;
    for (const Level& l : levels_)
        bytes += l.bytes.size();
    return bytes;
}

void Texture::give_up_system_copy()
{
    // Formats whose every bit GL gives back as it was given; palettised pixels reach GL expanded,
    // and the unused bits of X formats come back set.
    static constexpr D3DFORMAT exact[] = {D3DFMT_A8R8G8B8, D3DFMT_R8G8B8, D3DFMT_R5G6B5, D3DFMT_A1R5G5B5,
                                          D3DFMT_A4R4G4B4, D3DFMT_A8,     D3DFMT_L8,     D3DFMT_A8L8};
    // The copy is kept when pixels changed after an upload, when it is already gone, when no GL
    // texture exists, for pools other than managed and default, or for formats that do not
    // round-trip exactly.
    if (changed_after_upload_ || copy_given_up_ || !gl_ || (pool_ != D3DPOOL_MANAGED && pool_ != D3DPOOL_DEFAULT) ||
        std::find(std::begin(exact), std::end(exact), format_) == std::end(exact))
        return;
    for (Level& l : levels_)
        std::vector<std::uint8_t>().swap(l.bytes);
    copy_given_up_ = true;
}

void Texture::take_back_system_copy()
{
    if (!copy_given_up_)
        return;
    copy_given_up_ = false;
    const FormatInfo* info = format_info(format_);
    // Without a device or a GL texture there is nothing to read, so the levels come back as zeroed
    // pixels.
    if (!device_ || !gl_) {
        for (Level& l : levels_)
            l.bytes.assign(static_cast<std::size_t>(l.pitch) * l.height, 0);
        return;
    }
    device_->make_current();
    device_->gl_state().edit_texture(gl_);
    // Alignment 1 and a row length of pitch/bytes make GL write each level tightly packed at its
    // own pitch.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    for (std::size_t i = 0; i < levels_.size(); ++i) {
        Level& l = levels_[i];
        l.bytes.resize(static_cast<std::size_t>(l.pitch) * l.height);
        glPixelStorei(GL_PACK_ROW_LENGTH, static_cast<GLint>(l.pitch / info->bytes));
        glGetTexImage(GL_TEXTURE_2D, static_cast<GLint>(i), info->transfer, info->type, l.bytes.data());
    }
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
}

GLuint Texture::gl_texture(UINT palette_number, std::uint64_t palette_version)
{
    // System-memory and scratch textures never get a GL texture; 0 is returned for them.
    if (pool_ == D3DPOOL_SYSTEMMEM || pool_ == D3DPOOL_SCRATCH || !device_)
        return 0;
    // Render targets are drawn into directly in GL and are never uploaded.
    if (is_render_target())
        return gl_;
    // A P8 texture is re-uploaded when its palette number differs from the last upload or the
    // palette version is newer. Other formats ignore both arguments.
    const bool palette_changed = format_ == D3DFMT_P8 &&
                                 (palette_number != uploaded_palette_ || palette_version != uploaded_palette_version_);
    if (!gl_ || stale_ || palette_changed) {
        upload(palette_number);
        // The version is recorded here rather than in upload, which only receives the palette
        // number.
        uploaded_palette_version_ = palette_version;
    }
    return gl_;
}

void Texture::upload(UINT palette_number)
{
    const FormatInfo* info = format_info(format_);
    // The name is created on the first upload only; later uploads reuse it and replace every
    // level's image.
    if (!gl_) {
        glGenTextures(1, &gl_);
        device_->gl_state().edit_texture(gl_);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, static_cast<GLint>(levels_.size()) - 1);
        sampler_known = false;
    }
    device_->gl_state().edit_texture(gl_);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (std::size_t i = 0; i < levels_.size(); ++i) {
        const Level& l = levels_[i];
        if (format_ == D3DFMT_P8) {
            // Palettised pixels become RGBA through the current palette; its flags are alpha.
            const PALETTEENTRY* palette = device_ ? device_->palette(palette_number) : nullptr;
            // The buffer starts filled with 0xFF, so without a palette every texel is opaque
            // white.
            std::vector<std::uint8_t> rgba(static_cast<std::size_t>(l.width) * l.height * 4, 0xFF);
            for (UINT y = 0; y < l.height; ++y)
                for (UINT x = 0; x < l.width; ++x) {
                    // Each byte is an index into the palette, and that entry's peFlags byte
                    // becomes the texel's alpha.
                    const std::uint8_t index = l.bytes[static_cast<std::size_t>(y) * l.pitch + x];
                    std::uint8_t* out = &rgba[(static_cast<std::size_t>(y) * l.width + x) * 4];
                    if (palette) {
                        out[0] = palette[index].peRed;
                        out[1] = palette[index].peGreen;
                        out[2] = palette[index].peBlue;
                        out[3] = palette[index].peFlags;
                    }
                }
            // The expanded buffer is tightly packed at width*4, so the row length goes back to 0,
            // meaning the image width.
            glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
            glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i), GL_RGBA8, static_cast<GLsizei>(l.width),
                         static_cast<GLsizei>(l.height), 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
        } else {
            // The row length is given in pixels, pitch/bytes: a 10-wide R5G6B5 level has pitch 20
            // and row length 10.
            glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(l.pitch / info->bytes));
            glTexImage2D(GL_TEXTURE_2D, static_cast<GLint>(i), static_cast<GLint>(info->internal),
                         static_cast<GLsizei>(l.width), static_cast<GLsizei>(l.height), 0, info->transfer, info->type,
                         l.bytes.data());
        }
    }
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    uploaded_palette_ = palette_number;
    stale_ = false;
    uploaded_ = true;
    // After every upload the system copy may be dropped, under the conditions checked in
    // give_up_system_copy.
    give_up_system_copy();
}

// ------------------------------------------------------------------------------------------------
// Surface

Surface::Surface(Texture* texture, UINT level)
    : ResourceLink(nullptr, texture->pool()), kind_(Kind::TextureLevel), texture_(texture), level_(level)
{
    // A level surface passes a null device, so it is not registered on its own; it holds a
    // reference on its texture instead, which its destructor releases.
    texture_->AddRef();
    width_ = texture->level_width(level);
    height_ = texture->level_height(level);
    format_ = texture->format();
    usage_ = texture->usage();
}

Surface::Surface(Device* device, Kind kind, UINT width, UINT height, D3DFORMAT format, D3DPOOL pool, bool lockable,
                 bool implicit)
    : ResourceLink(device, pool, implicit),
      kind_(kind),
      width_(width),
      height_(height),
      format_(format),
      lockable_(lockable)
{
    const FormatInfo* info = format_info(format);
    switch (kind) {
    case Kind::Plain:
        plain_ = make_level(width, height, format);
        break;
    case Kind::RenderTarget:
        usage_ = D3DUSAGE_RENDERTARGET;
        // Render-target and depth-stencil kinds need a non-null device and a current context
        // before they create GL objects.
        device_->make_current();
        gl_ = make_gl_texture(device_->gl_state(), info->internal, width, height, 1, info->transfer, info->type);
        break;
    case Kind::DepthStencil:
        usage_ = D3DUSAGE_DEPTHSTENCIL;
        device_->make_current();
        // Depth-stencil surfaces are renderbuffers rather than textures, so they never enter
        // GlState's binding shadows and need no texture_deleted call.
        glGenRenderbuffers(1, &renderbuffer_);
        glBindRenderbuffer(GL_RENDERBUFFER, renderbuffer_);
        glRenderbufferStorage(GL_RENDERBUFFER, info->internal, static_cast<GLsizei>(width),
                              static_cast<GLsizei>(height));
        break;
    case Kind::TextureLevel:
        break;
    }
}

Surface::~Surface()
{
    if (texture_) {
        texture_->Release();
        return;  // a texture level is not registered on its own
    }
    if (device_ && (gl_ || renderbuffer_)) {
        device_->make_current();
        if (gl_) {
            glDeleteTextures(1, &gl_);
            device_->gl_state().texture_deleted(gl_);
        }
        if (renderbuffer_)
            glDeleteRenderbuffers(1, &renderbuffer_);
    }
}

void Surface::device_gone()
{
    gl_ = 0;
    renderbuffer_ = 0;
    ResourceLink::device_gone();
}

HRESULT Surface::GetDesc(D3DSURFACE_DESC* desc)
{
    if (!desc)
        return D3DERR_INVALIDCALL;
    fill_desc(desc, format_, usage_, pool_, width_, height_);
    return D3D_OK;
}

Level* Surface::memory()
{
    if (kind_ == Kind::Plain)
        return &plain_;
    // A texture level shares the texture's pixels, and level() may read them back from GL first.
    if (kind_ == Kind::TextureLevel && !texture_->is_render_target())
        return &texture_->level(level_);
    return nullptr;
}

GLuint Surface::color_texture()
{
    if (kind_ == Kind::RenderTarget)
        return gl_;
    // Only level 0 of a texture is offered as a colour texture, expanded with palette number 0
    // when it is P8.
    if (kind_ == Kind::TextureLevel && level_ == 0 && texture_->device())
        return texture_->gl_texture(0, texture_->device()->palette_version());
    return 0;
}

HRESULT Surface::LockRect(D3DLOCKED_RECT* locked, const RECT* rect, DWORD flags)
{
    if (!locked)
        return D3DERR_INVALIDCALL;
    if (kind_ == Kind::TextureLevel)
        return texture_->LockRect(level_, locked, rect, flags);
    const RECT r = rect ? *rect : whole(width_, height_);
    if (locked_ || !valid_rect(r, width_, height_))
        return D3DERR_INVALIDCALL;
    const UINT bytes = format_info(format_)->bytes;
    if (kind_ == Kind::Plain) {
        locked->Pitch = static_cast<INT>(plain_.pitch);
        locked->pBits = plain_.bytes.data() + static_cast<std::size_t>(r.top) * plain_.pitch +
                        static_cast<std::size_t>(r.left) * bytes;
        locked_ = true;
        return D3D_OK;
    }
    // Render targets are lockable only when made so (the back buffer: D3DPRESENTFLAG_LOCKABLE_BACKBUFFER).
    if (kind_ != Kind::RenderTarget || !lockable_ || !device_)
        return D3DERR_INVALIDCALL;
    device_->make_current();
    // A render-target lock copies just the rectangle into a tightly packed buffer. Locking 16x8 of
    // an A8R8G8B8 target gives a 512-byte copy with pitch 64, and pBits points at its start.
    lock_copy_ = make_level(static_cast<UINT>(r.right - r.left), static_cast<UINT>(r.bottom - r.top), format_);
    read_color_texture(gl_, r, format_, lock_copy_.bytes.data(), lock_copy_.pitch);
    device_->restore_draw_framebuffer();
    lock_rect_ = r;
    // A read-only lock skips the write-back on unlock.
    lock_read_only_ = (flags & D3DLOCK_READONLY) != 0;
    locked->Pitch = static_cast<INT>(lock_copy_.pitch);
    locked->pBits = lock_copy_.bytes.data();
    locked_ = true;
    return D3D_OK;
}

HRESULT Surface::UnlockRect()
{
    if (kind_ == Kind::TextureLevel)
        return texture_->UnlockRect(level_);
    if (!locked_)
        return D3DERR_INVALIDCALL;
    locked_ = false;
    if (kind_ == Kind::RenderTarget && device_ && !lock_read_only_) {
        device_->make_current();
        // The possibly edited copy is written back to the same rectangle of the GL texture.
        write_color_texture(device_->gl_state(), gl_, lock_rect_, format_, lock_copy_.bytes.data(), lock_copy_.pitch);
    }
    // Assigning an empty Level releases the copy's storage.
    lock_copy_ = Level{};
    return D3D_OK;
}

// ------------------------------------------------------------------------------------------------
// Buffers

template <class I, class D>
D3DRESOURCETYPE Buffer<I, D>::GetType()
{
    return std::is_same_v<I, IDirect3DVertexBuffer9> ? D3DRTYPE_VERTEXBUFFER : D3DRTYPE_INDEXBUFFER;
}

template <class I, class D>
HRESULT Buffer<I, D>::Lock(UINT offset, UINT size, void** data, DWORD)
{
    // A size of 0 means the rest of the buffer from offset. Otherwise size is compared with length
    // minus offset, which cannot overflow once offset is known to fit.
    if (!data || offset > bytes_.size() || (size != 0 && size > bytes_.size() - offset))
        return D3DERR_INVALIDCALL;
    *data = bytes_.data() + offset;
    // Locks nest and each needs a matching Unlock. The returned pointer addresses the buffer's own
    // bytes.
    ++locks_;
    return D3D_OK;
}

template <class I, class D>
HRESULT Buffer<I, D>::Unlock()
{
    if (locks_ == 0)
        return D3DERR_INVALIDCALL;
    --locks_;
    return D3D_OK;
}

template <class I, class D>
HRESULT Buffer<I, D>::GetDesc(D* desc)
{
    if (!desc)
        return D3DERR_INVALIDCALL;
    desc->Format = format_;
    desc->Type = GetType();
    desc->Usage = usage_;
    desc->Pool = pool_;
    desc->Size = size();
    // Only vertex-buffer descriptions have an FVF field, so this assignment is compiled only for
    // them.
    if constexpr (std::is_same_v<D, D3DVERTEXBUFFER_DESC>)
        desc->FVF = fvf_;
    return D3D_OK;
}

// The member templates are defined in this file, so both buffer kinds are instantiated here for
// other files to link against.
template class Buffer<IDirect3DVertexBuffer9, D3DVERTEXBUFFER_DESC>;
template class Buffer<IDirect3DIndexBuffer9, D3DINDEXBUFFER_DESC>;

// ------------------------------------------------------------------------------------------------
// Pixel transfer between GL colour textures and memory

void read_color_texture(GLuint texture, const RECT& rect, D3DFORMAT format, std::uint8_t* out, UINT pitch)
{
    const FormatInfo* info = format_info(format);
    // The device's own reading framebuffer is bound again after: never the window's, whose size
    // the driver asks of the display at the next drawing once it is bound.
    GLint device_fbo = 0;
    // The read framebuffer in use is queried from GL rather than GlState, which shadows only the
    // draw framebuffer.
    glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &device_fbo);
    GLuint fbo = 0;
    // A temporary framebuffer with the texture as its colour attachment lets glReadPixels read
    // from the texture.
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glPixelStorei(GL_PACK_ROW_LENGTH, static_cast<GLint>(pitch / info->bytes));
    glReadPixels(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top, info->transfer, info->type, out);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, static_cast<GLuint>(device_fbo));
    glDeleteFramebuffers(1, &fbo);
}

void write_color_texture(GlState& gl, GLuint texture, const RECT& rect, D3DFORMAT format, const std::uint8_t* in,
                         UINT pitch)
{
    const FormatInfo* info = format_info(format);
    // edit_texture leaves the texture bound on unit 0 with that unit active, so glTexSubImage2D
    // writes into it.
    gl.edit_texture(texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, static_cast<GLint>(pitch / info->bytes));
    // Only the rectangle is replaced. A row length of pitch/bytes lets the input keep the caller's
    // row stride.
    glTexSubImage2D(GL_TEXTURE_2D, 0, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                    info->transfer, info->type, in);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

}  // namespace platform::d3d9
