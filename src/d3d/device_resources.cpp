// The device's side of its resources: the registry, texture and vertex-buffer creation,
// texture size and format fitting, the pool of shared dynamic vertex buffers, palettes.
#include "d3d/device.h"
#include "d3d/excd3d.h"
#include "d3d/log.h"
#include "d3d/resources.h"
#include "d3d/vertex_buffer.h"

#include <algorithm>
#include <cstring>

namespace velto::g::d3d {

// Appends without checking for duplicates, so a resource registered twice stays listed twice.
void Device::register_resource(Resource* resource) { resources_->registered.push_back(resource); }

void Device::unregister_resource(Resource* resource)
{
    auto& list = resources_->registered;
    // The erase-remove idiom drops every entry equal to the pointer, so one call undoes any number
    // of registrations; a pointer that isn't listed leaves the list unchanged.
    list.erase(std::remove(list.begin(), list.end(), resource), list.end());
}

IDirect3DTexture9* Device::create_direct3d_texture(UINT width, UINT height, D3DFORMAT format, UINT levels, DWORD usage,
                                                   D3DPOOL pool)
{
    d3d_log("--- end Device::create_direct3d_texture() ---");
    d3d_log("texture size is %dx%d", static_cast<int>(width), static_cast<int>(height));
    d3d_log("texture D3DFORMAT is %s", d3d_format_name(format));
    d3d_log("texture D3DPOOL is %d", static_cast<int>(pool));
    d3d_log("texture usage is %d", static_cast<int>(usage));
    d3d_log("calling m_device_p->CreateTexture()...");
    IDirect3DTexture9* texture = nullptr;
    // The HRESULT goes to check_res; on success the texture comes back through the out pointer
    // holding the one COM reference CreateTexture gave it, which passes to the caller.
    check_res(m_device_p->CreateTexture(width, height, levels, usage, format, pool, &texture, nullptr));
    d3d_log("--- end Device::create_direct3d_texture() ---");
    return texture;
}

IDirect3DVertexBuffer9* Device::create_vertex_buffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool)
{
    d3d_log("--- begin Device::create_vertex_buffer() ---");
    d3d_log("calling m_device_p->CreateVertexBuffer()");
    d3d_log("size  = %d", static_cast<int>(length));
    d3d_log("usage = 0x0%08X", static_cast<unsigned>(usage));
    d3d_log("fvf   = 0x0%08X", static_cast<unsigned>(fvf));
    d3d_log("pool  = 0x0%08X", static_cast<unsigned>(pool));
    IDirect3DVertexBuffer9* buffer = nullptr;
    // As with textures, the buffer returned carries the reference CreateVertexBuffer gave it.
    check_res(m_device_p->CreateVertexBuffer(length, usage, fvf, pool, &buffer, nullptr));
    d3d_log("--- end Device::create_vertex_buffer() ---");
    return buffer;
}

void Device::adjust_texture_size(UINT& width, UINT& height) const
{
    const D3DCAPS9& caps = device_caps_->caps;
    // A zero side becomes 4 before both sides are clamped to the device maximum.
    if (width == 0)
        width = 4;
    if (height == 0)
        height = 4;
    width = std::min<UINT>(width, caps.MaxTextureWidth);
    height = std::min<UINT>(height, caps.MaxTextureHeight);
    // When the device needs power-of-two sides, fit doubles p from 1 until p reaches the side or
    // another doubling would pass max. For example, side 100 with max 2048 gives 128, and side
    // 2048 with max 2048 stays 2048.
    if (caps.TextureCaps & D3DPTEXTURECAPS_POW2) {
        // The smallest power of two that holds the side, not above the maximum.
        auto fit = [](UINT side, UINT max) {
            UINT p = 1;
            while (side > 1 && p <= max / 2) {
                p *= 2;
                if (p >= side)
                    break;
            }
            return p;
        };
        width = fit(width, caps.MaxTextureWidth);
        height = fit(height, caps.MaxTextureHeight);
    }
    // For square-only devices both sides take the width when it is larger and fits the height
    // limit; otherwise both take the height. For example, 256x64 and 64x256 both become 256x256
    // when 256 fits the height limit.
    if (caps.TextureCaps & D3DPTEXTURECAPS_SQUAREONLY) {
        if (width > height && width <= caps.MaxTextureHeight)
            height = width;
        else
            width = height;
    }
    // An aspect limit of 0 or 1 skips this step. Otherwise the longer side is halved until the
    // integer ratio fits; for example, 1024x16 with limit 8 halves the width to 128.
    const UINT aspect = caps.MaxTextureAspectRatio;
    if (aspect > 1) {
        while (width / height > aspect)
            width /= 2;
        while (height / width > aspect)
            height /= 2;
    }
}

D3DFORMAT Device::pel_equ(D3DFORMAT format, DWORD usage)
{
    // Dynamic usage, or no back-buffer caps yet, gives D3DFMT_UNKNOWN without any lookup.
    if ((usage & D3DUSAGE_DYNAMIC) || !back_buffer_caps_)
        return D3DFMT_UNKNOWN;
    // Render-target usage wins over depth-stencil when both bits are set; any other usage reads
    // the plain texture map.
    PelEquMap& map = (usage & D3DUSAGE_RENDERTARGET)   ? back_buffer_caps_->render_target_pel_equs
                     : (usage & D3DUSAGE_DEPTHSTENCIL) ? back_buffer_caps_->depth_stencil_pel_equs
                                                       : back_buffer_caps_->texture_pel_equs;
    return map[format];
}

VertexBuffer* Device::get_dynamic_vertex_buffer(DWORD, UINT stride, UINT count, DWORD extra_usage)
{
    // Every buffer is sized for at least 10000 vertices. For example, stride 32 with count 500
    // asks for 320000 bytes, and with count 20000 for 640000.
    const UINT needed = stride * std::max<UINT>(count, 10000);
    const DWORD usage = extra_usage | D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY;
    auto& list = resources_->shared_dynamic_vertex_buffers;
    auto log_summary = [&] {
        UINT total = 0;
        for (const auto& b : list)
            total += b->capacity();
        d3d_log("Summary size of dynamic vertex buffers = %d in %d buffers", static_cast<int>(total),
                static_cast<int>(list.size()));
    };
    // Locked buffers are skipped, and only the first unlocked one is considered: it is reused when
    // large enough and otherwise replaced in its own slot by a buffer of exactly the needed size.
    for (auto& buffer : list) {
        if (buffer->lock_count() != 0)
            continue;
        if (buffer->capacity() >= needed)
            return buffer.get();
        // The first free buffer is too small: a larger one takes its place.
        buffer.reset(new VertexBuffer(this));
        buffer->init(needed, usage, D3DPOOL_DEFAULT);
        log_summary();
        return buffer.get();
    }
    // When the pool is empty or every buffer is locked, a new buffer with 500 bytes beyond the
    // need is appended. The pool owns it, and the raw pointer returned refers to that entry.
    boost::shared_ptr<VertexBuffer> buffer(new VertexBuffer(this));
    buffer->init(needed + 500, usage, D3DPOOL_DEFAULT);
    list.push_back(buffer);
    log_summary();
    return buffer.get();
}

UINT Device::pal_add(const PALETTEENTRY* entries)
{
    auto& used = resources_->palette_used;
    auto& blocks = resources_->palette_blocks;
    // The first slot whose used flag is false is reused. A result equal to the size means every
    // slot is taken: the lists then grow by one, or the call throws once kMaxPalettes is reached.
    UINT slot = static_cast<UINT>(std::find(used.begin(), used.end(), false) - used.begin());
    if (slot == used.size()) {
        if (used.size() >= kMaxPalettes)
            ::velto::hooked_throw(::velto::throw_location{__FILE__, __LINE__, "velto::g::d3d::Device::pal_add"},
                                  velto::Exception("d3d::TextureContext::pal_add. No more space for palette."));
        used.push_back(false);
        blocks.emplace_back();
    }
    // Released slots keep their block, so a block is allocated only the first time its slot is
    // used.
    if (!blocks[slot])
        blocks[slot].reset(new DeviceResources::PaletteBlock);
    used[slot] = true;
    // Copies a full PaletteBlock's worth of bytes from entries, so the caller must pass at least
    // that many, then loads the same entries into the device palette at that slot.
    std::memcpy(blocks[slot]->data(), entries, sizeof(DeviceResources::PaletteBlock));
    set_palette_entries(slot, entries);
    return slot;
}

void Device::pal_release(UINT slot)
{
    // Out-of-range slots are ignored. Releasing only marks the slot free; its block and device
    // palette stay until pal_add reuses the slot.
    if (slot < resources_->palette_used.size())
        resources_->palette_used[slot] = false;
}

void Device::set_palette_entries(UINT slot, const PALETTEENTRY* entries)
{
    check_res(m_device_p->SetPaletteEntries(slot, entries));
}

void Device::set_current_texture_palette(UINT slot) { check_res(m_device_p->SetCurrentTexturePalette(slot)); }

}  // namespace velto::g::d3d
