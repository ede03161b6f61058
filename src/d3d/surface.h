#pragma once
// A Direct3D surface seen as an image of the pixel library: operations of the library
// (copies, fills, resizing) lock it and work on its pixels in place.
#include "g/image/image.h"
#include "platform/d3d9/d3d9.h"

#include <memory>

namespace velto::g::d3d {

class Surface : public g::Image {
public:
    // Takes over one reference of the surface (may be null). Without a pixel format the
    // surface's own format decides.
    Surface(IDirect3DSurface9* surface, const g::PelFmt* format);
    ~Surface() override;

    // Surfaces are not cloned: throws.
    std::unique_ptr<g::Image> clone() override;
    // The pixels are the surface's own.
    void create_storage() override {}
    void release_storage() override {}
    void lock(Lock& lock, const g::Rect* rect, int32_t mode) override;
    void unlock(Lock& lock) override;

    IDirect3DSurface9* direct3d_surface() const { return surface_; }
    D3DFORMAT d3d_format() const { return d3d_format_; }
    DWORD usage() const { return usage_; }

private:
    IDirect3DSurface9* surface_;
    D3DFORMAT d3d_format_ = D3DFMT_UNKNOWN;
    DWORD usage_ = 0;
};

}  // namespace velto::g::d3d
