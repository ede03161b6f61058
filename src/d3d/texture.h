#pragma once
// A texture of the device. Managed and system-memory textures are one Direct3D texture;
// a default-pool texture keeps a system-memory copy that its pixels are written into, and
// its video texture is made (and filled from the copy) when it is first bound after being
// built or after a device reset. Paletted textures take a slot of the device's palettes.
#include "d3d/resources.h"
#include "d3d/surface.h"
#include "g/pixels/palette.h"
#include "g/pixels/pel_fmt.h"

#include <memory>

namespace velto::g::d3d {

class Texture : public BaseTexture {
public:
    explicit Texture(Device* device = nullptr) : BaseTexture(device) {}
    ~Texture() override;

    // Fits the size to the device, takes the format the device uses for the one asked,
    // then builds.
    void create(UINT width, UINT height, D3DFORMAT format, UINT levels, D3DPOOL pool, DWORD usage,
                std::uint32_t mip_filter, const g::Palette* palette);
    // Makes the texture with exactly this size and format.
    void build(UINT width, UINT height, D3DFORMAT format, UINT levels, D3DPOOL pool, DWORD usage,
               std::uint32_t mip_filter, const g::Palette* palette);

    void create_video_mem() override;
    void free_video_mem() override;
    void set(DWORD stage) override;
    std::uint32_t n_bytes() override;

    // A surface over one level of the copy the pixels are written into; marks the
    // texture for sending to video memory.
    std::unique_ptr<Surface> lock_level(UINT level);
    // Rebuilds levels 1 and up from level 0 with the mip filter.
    void update_mip_levels();
    // Sends the system copy to the video texture when it holds unsent pixels.
    void upload();

    IDirect3DTexture9* video_texture() const { return static_cast<IDirect3DTexture9*>(d3d_object_); }
    IDirect3DTexture9* system_texture() const { return system_; }
    UINT width() const { return width_; }
    UINT height() const { return height_; }
    UINT levels() const { return levels_; }
    D3DFORMAT format() const { return format_; }
    D3DPOOL pool() const { return pool_; }
    DWORD usage() const { return usage_; }
    UINT palette_slot() const { return palette_slot_; }
    const g::PelFmt& pel_fmt() const { return pel_fmt_; }
    bool dirty() const { return dirty_; }

private:
    void release_textures();

    IDirect3DTexture9* system_ = nullptr;
    UINT palette_slot_ = 0;
    UINT levels_ = 0;
    UINT width_ = 0;
    UINT height_ = 0;
    g::PelFmt pel_fmt_;
    D3DFORMAT format_ = D3DFMT_UNKNOWN;
    std::unique_ptr<g::Palette> palette_;
    D3DPOOL pool_ = D3DPOOL_SYSTEMMEM;
    DWORD usage_ = 0;
    std::uint32_t mip_filter_ = 0;
    bool dirty_ = false;
};

}  // namespace velto::g::d3d
