/*
 * Keeps a texture's pixels in a system-memory copy and its rendering copy in the device. Managed
 * and system-memory textures use one object for both roles, held by two references. Default-pool
 * textures keep a separate system copy, and the video texture is made on first use. Writing
 * through lock_level marks the texture dirty, and set makes the video memory, uploads the pixels
 * and binds the texture. When the device is about to reset, free_video_mem drops default-pool
 * video memory so the next set rebuilds and refills it. Paletted P8 textures also hold a slot in
 * the device palette table.
 */
#include "d3d/texture.h"

#include "d3d/device.h"
#include "d3d/excd3d.h"
#include "d3d/surface.h"
#include "g/pixels/pixel.h"

#include <algorithm>

namespace velto::g::d3d {

Texture::~Texture() { release_textures(); }

// Both pointers may be one object; each holds its own reference, so releasing both is balanced.
void Texture::release_textures()
{
    if (d3d_object_) {
        d3d_object_->Release();
        d3d_object_ = nullptr;
    }
    if (system_) {
        system_->Release();
        system_ = nullptr;
    }
    // A palette slot was taken only for a non-empty palette, so only then is it given back.
    if (palette_ && palette_->size() > 0 && device_)
        device_->pal_release(palette_slot_);
    palette_.reset();
}

// The device may change the size and format before the texture is built.
void Texture::create(UINT width, UINT height, D3DFORMAT format, UINT levels, D3DPOOL pool, DWORD usage,
                     std::uint32_t mip_filter, const g::Palette* palette)
{
    device_->adjust_texture_size(width, height);
    build(width, height, device_->pel_equ(format, usage), levels, pool, usage, mip_filter, palette);
}

void Texture::build(UINT width, UINT height, D3DFORMAT format, UINT levels, D3DPOOL pool, DWORD usage,
                    std::uint32_t mip_filter, const g::Palette* palette)
{
    release_textures();
    usage_ = usage;
    mip_filter_ = mip_filter;
    levels_ = levels;
    pool_ = pool;
    width_ = width;
    height_ = height;
    format_ = format;
    // A newly built texture is clean. Pixels only need uploading once something writes through
    // lock_level.
    dirty_ = false;

    if (pool == D3DPOOL_MANAGED || pool == D3DPOOL_SYSTEMMEM) {
        // One texture is both the video texture and the copy the pixels are written into.
        system_ = device_->create_direct3d_texture(width, height, format, levels, usage, pool);
        d3d_object_ = system_;
        // The extra reference matches the second pointer, so release_textures can release each
        // one.
        if (system_)
            system_->AddRef();
    } else if (!(usage & D3DUSAGE_DEPTHSTENCIL)) {
        // Default-pool colour textures get a system-memory staging copy. Depth-stencil textures
        // have no system copy, so levels_ falls back to 1.
        system_ = device_->create_direct3d_texture(width, height, format, levels, 0, D3DPOOL_SYSTEMMEM);
    }
    levels_ = system_ ? system_->GetLevelCount() : 1;

    if (format == D3DFMT_P8 && palette && palette->size() > 0) {
        palette_.reset(new g::Palette(*palette));
        // The device palette has 256 entries: a longer palette gives its first 256.
        DeviceResources::PaletteBlock entries;
        // Entries past the palette's length stay white with flags 0xFF.
        entries.fill(PALETTEENTRY{0xFF, 0xFF, 0xFF, 0xFF});
        const bool alpha = palette->entry_type() == g::pel_type::rgba8888;
        for (std::uint32_t i = 0; i < std::min<std::uint32_t>(palette->size(), 256); ++i) {
            const std::uint32_t argb = palette->convert_entry(i, g::pel_type::rgba8888);
            // Entries without alpha are opaque.
            entries[i] = PALETTEENTRY{static_cast<BYTE>(argb >> 16), static_cast<BYTE>(argb >> 8),
                                      static_cast<BYTE>(argb), alpha ? static_cast<BYTE>(argb >> 24) : BYTE(0xFF)};
        }
        palette_slot_ = device_->pal_add(entries.data());
        pel_fmt_ = g::PelFmt(g::pel_type::index8, palette_.get());
    } else {
        pel_fmt_ = g::PelFmt(d3d_pel_type(format));
    }
}

void Texture::create_video_mem()
{
    // A managed texture's video object is its system copy, so there is nothing to make.
    if (pool_ == D3DPOOL_MANAGED || d3d_object_)
        return;
    d3d_object_ = device_->create_direct3d_texture(width_, height_, format_, levels_, usage_, pool_);
    upload();
}

void Texture::free_video_mem()
{
    if (pool_ != D3DPOOL_DEFAULT)
        return;
    if (d3d_object_) {
        d3d_object_->Release();
        d3d_object_ = nullptr;
    }
    // Marking the texture dirty makes the next upload copy the pixels into the rebuilt video
    // texture.
    dirty_ = true;
}

void Texture::upload()
{
    if (!system_ || !dirty_)
        return;
    dirty_ = false;
    // Marks the whole texture as changed, so that UpdateTexture or the managed pool copies every
    // level.
    system_->AddDirtyRect(nullptr);
    if (system_ != video_texture())
        check_res(device_->get_direct3d_device()->UpdateTexture(system_, video_texture()));
}

// The order matters: the video texture must exist before the upload, and the palette must be
// current before the texture is used. The texture is rebound only if another texture sits in the
// stage.
void Texture::set(DWORD stage)
{
    create_video_mem();
    if (format_ == D3DFMT_P8)
        device_->set_current_texture_palette(palette_slot_);
    upload();
    if (device_->get_texture(stage) != video_texture())
        device_->set_texture(stage, video_texture());
}

std::unique_ptr<Surface> Texture::lock_level(UINT level)
{
    IDirect3DSurface9* surface = nullptr;
    // Levels are read from the system copy, never from the video texture.
    check_res(system_->GetSurfaceLevel(level, &surface));
    // Whoever locks a level may write it: the video texture gets it at the next binding.
    dirty_ = true;
    return std::unique_ptr<Surface>(new Surface(surface, &pel_fmt_));
}

// Each level is resized from the one above it, halving each side until it reaches 1. For example,
// 256x64 with four levels gives 128x32, 64x16 and 32x8. DXT formats and single-level textures
// return at once.
void Texture::update_mip_levels()
{
    if (levels_ < 2 || format_ == D3DFMT_DXT1 || format_ == D3DFMT_DXT2 || format_ == D3DFMT_DXT3 ||
        format_ == D3DFMT_DXT4 || format_ == D3DFMT_DXT5)
        return;
    UINT w = width_, h = height_;
    std::unique_ptr<Surface> source = lock_level(0);
    for (UINT i = 1; i < levels_; ++i) {
        if (w != 1)
            w /= 2;
        if (h != 1)
            h /= 2;
        std::unique_ptr<Surface> target = lock_level(i);
        target->resize(*source, static_cast<std::int32_t>(w), static_cast<std::int32_t>(h), mip_filter_);
        // Moving the target into source releases the previous level's surface before the next
        // level is locked.
        source = std::move(target);
    }
    dirty_ = true;
    system_->AddDirtyRect(nullptr);
}

std::uint32_t Texture::n_bytes()
{
    IDirect3DTexture9* video = video_texture();
    if (!video)
        return 0;
    std::uint32_t total = 0;
    for (UINT i = 0; i < video->GetLevelCount(); ++i) {
        D3DSURFACE_DESC desc{};
        check_res(video->GetLevelDesc(i, &desc));
        // Multiplies the per-format byte count by the level's width and height, then adds up all
        // levels of the video texture.
        total += static_cast<std::uint32_t>(d3d::n_bytes(desc.Format)) * desc.Width * desc.Height;
    }
    return total;
}

}  // namespace velto::g::d3d
