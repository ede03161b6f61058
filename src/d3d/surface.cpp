/*
 * Wraps a Direct3D surface as an image, so that image operations can lock its pixels directly. The
 * constructor reads the surface's description once to cache its format and usage and to size the
 * image. lock and unlock map the image's lock modes onto LockRect flags and hand out the surface's
 * own memory and pitch. A null surface gives an empty image whose locks return no bits.
 */
#include "d3d/surface.h"

#include "d3d/d3d.h"
#include "d3d/excd3d.h"

namespace velto::g::d3d {

Surface::Surface(IDirect3DSurface9* surface, const g::PelFmt* format) : surface_(surface)
{
    if (!surface_)
        return;
    D3DSURFACE_DESC desc{};
    // A failing GetDesc throws here, after the surface pointer is already stored, so the
    // destructor still releases it.
    check_res(surface_->GetDesc(&desc));
    d3d_format_ = desc.Format;
    usage_ = desc.Usage;
    set_format(static_cast<int32_t>(desc.Width), static_cast<int32_t>(desc.Height),
               format ? *format : g::PelFmt(d3d_pel_type(desc.Format)));
}

Surface::~Surface()
{
    if (surface_)
        surface_->Release();
}

std::unique_ptr<g::Image> Surface::clone()
{
    ::velto::hooked_throw(::velto::throw_location{__FILE__, __LINE__, "velto::g::d3d::Surface::clone"},
                          velto::Exception("d3d::Surface::clone. Surfaces cannot be cloned."));
}

void Surface::lock(Lock& lock, const g::Rect* rect, int32_t mode)
{
    lock.image = this;
    // Without a rectangle, the whole image is locked.
    lock.rect = rect ? *rect : get_rect();
    lock.mode = mode;
    lock.bits = nullptr;
    lock.pitch = 0;
    if (!surface_)
        return;
    DWORD flags = 0;
    // Discard is requested only from dynamic surfaces. For any other surface a discard lock locks
    // with no flags, and a write lock always does.
    if (mode == lock_discard)
        flags = (usage_ & D3DUSAGE_DYNAMIC) ? D3DLOCK_DISCARD : 0;
    else if (mode == lock_read)
        flags = D3DLOCK_READONLY;
    const RECT area{lock.rect.left, lock.rect.top, lock.rect.right, lock.rect.bottom};
    D3DLOCKED_RECT locked{};
    check_res(surface_->LockRect(&locked, &area, flags));
    lock.bits = static_cast<uint8_t*>(locked.pBits);
    lock.pitch = locked.Pitch;
}

// Unlocks the whole surface. The lock record is not consulted, so each LockRect needs exactly one
// matching unlock.
void Surface::unlock(Lock&)
{
    if (surface_)
        check_res(surface_->UnlockRect());
}

}  // namespace velto::g::d3d
