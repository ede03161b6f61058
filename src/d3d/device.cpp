// The device's life: creation, scenes, clear, targets, present and lost-device recovery,
// release.
#include "d3d/device.h"

#include "d3d/excd3d.h"
#include "d3d/font.h"
#include "d3d/log.h"
#include "d3d/resources.h"
#include "d3d/shaders.h"
#include "d3d/surface.h"
#include "d3d/vertex_buffer.h"

namespace velto::g::d3d {

// The registry is allocated in the initialiser list, so it exists before reset_records and before
// the shader processor, which is handed this device while the records already hold their starting
// values.
Device::Device() : resources_(new DeviceResources)
{
    reset_records();
    shaders_processor_.reset(new ShadersProcessor(this));
    shaders_dictionary_.reset(new ShadersDictionary);
}

// free runs first, so the Direct3D device is released and the registered list is emptied before
// attached resources are told. The attached list is walked through a copy, so device_gone may
// detach a resource without breaking the loop.
Device::~Device()
{
    free();
    // Resources that outlive the device stop reaching it.
    for (Resource* r : std::vector<Resource*>(resources_->attached))
        r->device_gone();
    shaders_dictionary_.reset();
    shaders_processor_.reset();
}

// The order matters: the present parameters are filled first, and they may rewrite the mode. The
// device is created, with one retry. The catalogue records are looked up, and the records are
// sent. Because a windowed mode's back_buffer_format has already been replaced by the display
// format, the catalogue check at the back-buffer step tests that format, not the one the caller
// asked for.
void Device::create(DeviceMode& mode)
{
    d3d_log("--- begin Device::create() ---");
    focus_window_ = mode.window;
    kind_ = mode.kind;
    DWORD behavior = 0;
    // behavior starts at 0, and fill_present_parameters replaces it with the vertex-processing
    // flag plus the optional flags.
    fill_present_parameters(kind_, focus_window_, mode, params_, behavior);

    d3d_log("calling d3d_p->CreateDevice()...");
    IDirect3D9* d3d = direct3d();
    // direct3d() is null before init and after exit, so creating a device needs d3d::init first.
    if (!d3d)
        ::velto::hooked_throw(::velto::throw_location{__FILE__, __LINE__, "velto::g::d3d::Device::create"},
                              velto::Exception("d3d::Device::create. Direct3D is not started."));
    const D3DDEVTYPE type = d3d_device_type(kind_);
    // A first failure may be transient (another application still leaving full screen).
    if (FAILED(d3d->CreateDevice(mode.adapter, type, focus_window_, behavior, &params_, &m_device_p)))
        check_res(d3d->CreateDevice(mode.adapter, type, focus_window_, behavior, &params_, &m_device_p));

    d3d_log("initializing pointer to adapter capabilities...");
    // Each lookup is guarded by the previous one: an adapter missing from the catalogue leaves the
    // device and back-buffer records null, and that ends in the throw below.
    adapter_caps_ = find_adapter(mode.adapter);
    d3d_log("initializing pointer to device capabilities...");
    device_caps_ = adapter_caps_ ? adapter_caps_->device(kind_) : nullptr;
    d3d_log("initializing pointer to back buffer capabilities...");
    back_buffer_caps_ = device_caps_ ? device_caps_->back_buffer(mode.back_buffer_format) : nullptr;
    if (!back_buffer_caps_)
        ::velto::hooked_throw(::velto::throw_location{__FILE__, __LINE__, "velto::g::d3d::Device::create"},
                              velto::Exception("d3d::Device::create. The device mode is not in the catalogue."));
    if (!m_device_p)
        return;  // lost while being made: nothing to send yet
    // The live caps are written into the shared catalogue record, so every holder of device_caps_
    // sees what this device reports.
    check_res(m_device_p->GetDeviceCaps(&device_caps_->caps));

    d3d_log("calling Device::update_pel_equs()...");
    // The pixel equivalents and the render, stage and texture records are sent before the font is
    // made, so the font is created on a device whose state matches the records.
    update_pel_equs();
    d3d_log("calling Device::update_render_state_vals()...");
    update_render_state_vals();
    d3d_log("calling Device::update_texture_stage_state_vals()...");
    update_texture_stage_state_vals();
    d3d_log("calling Device::update_texture_vals()...");
    update_texture_vals();
    unbind_streams();
    default_font_.reset(new Font);
    default_font_->create(this, "Arial", 11, true, false, 32, 128);
    d3d_log("--- end Device::create() ---");
}

// For a windowed mode, the back buffer takes the adapter's display format (unknown if the adapter
// is absent) and refresh rate 0. For example, a windowed mode with back_buffer_count 3 still gets
// BackBufferCount 1 and Windowed TRUE.
void Device::fill_present_parameters(DeviceKind kind, HWND window, DeviceMode& mode, D3DPRESENT_PARAMETERS& params,
                                     DWORD& behavior)
{
    if (mode.full_screen) {
        d3d_log("starting in full screen mode");
    } else {
        d3d_log("starting in window");
        const AdapterCaps* adapter = find_adapter(mode.adapter);
        mode.back_buffer_format = adapter ? adapter->display_format : D3DFMT_UNKNOWN;
        mode.refresh_rate = 0;
    }
    if (mode.lockable_back_buffer)
        d3d_log("need lockable backbuffer");

    // Only the two hardware kinds get hardware or mixed vertex processing; Ref and every other
    // kind get software processing.
    switch (kind) {
    case DeviceKind::HalMixedVp:
        behavior = D3DCREATE_MIXED_VERTEXPROCESSING;
        break;
    case DeviceKind::HalHardwareVp:
        behavior = D3DCREATE_HARDWARE_VERTEXPROCESSING;
        break;
    default:
        behavior = D3DCREATE_SOFTWARE_VERTEXPROCESSING;
        break;
    }
    if (mode.multithreaded)
        behavior |= D3DCREATE_MULTITHREADED;
    if (mode.pure_device)
        behavior |= D3DCREATE_PUREDEVICE;

    params = D3DPRESENT_PARAMETERS{};
    params.BackBufferWidth = mode.width;
    params.BackBufferHeight = mode.height;
    params.BackBufferFormat = mode.back_buffer_format;
    params.BackBufferCount = mode.full_screen ? mode.back_buffer_count : 1;
    params.MultiSampleType = mode.multisample_type;
    params.MultiSampleQuality = 0;
    params.SwapEffect = D3DSWAPEFFECT_FLIP;
    params.hDeviceWindow = window;
    params.Windowed = mode.full_screen ? FALSE : TRUE;
    // D3DFMT_UNKNOWN as depth format means no automatic depth-stencil surface is made.
    params.EnableAutoDepthStencil = mode.depth_format != D3DFMT_UNKNOWN ? TRUE : FALSE;
    params.AutoDepthStencilFormat = mode.depth_format;
    params.Flags = mode.lockable_back_buffer ? D3DPRESENTFLAG_LOCKABLE_BACKBUFFER : 0;
    params.FullScreen_RefreshRateInHz = mode.refresh_rate;
    // Immediate presentation does not wait for the vertical retrace.
    params.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
}

void Device::free_all_video_mem()
{
    if (m_device_p) {
        const DWORD remembered = fvf_;
        fvf_ = 0;
        if (vertex_shader_ || vertex_shader_version_) {
            set_vertex_shader(nullptr, 0);
            if (remembered != fvf_)
                set_fvf(remembered);
        }
        if (fvf_ != 0)
            set_fvf(0);
        if (pixel_shader_ || pixel_shader_value_)
            set_pixel_shader(nullptr, 0);
        // Textures and streams are unbound only when the device record exists, because stage_count
        // and stream_count read it.
        if (device_caps_) {
            unbind_streams();
            for (DWORD stage = 0; stage < stage_count(); ++stage)
                if (textures_[stage])
                    set_texture(stage, nullptr);
        }
    }
    // The renderer's callback runs before the registered resources drop their default-pool
    // objects.
    if (resources_->free_video_mem_callback)
        resources_->free_video_mem_callback();
    // A copy: dropping video memory never registers or unregisters, but stay safe if it did.
    const std::vector<Resource*> registered = resources_->registered;
    for (Resource* r : registered)
        r->free_video_mem();
}

// Teardown runs in this order: the font goes first, then default-pool objects, the shared buffer
// pools and the palette blocks, then the Direct3D device. The palette vector keeps its size; only
// the blocks are emptied.
void Device::free()
{
    d3d_log("--- begin Device::free() ---");
    // Its texture goes while the Direct3D device it was made on still exists.
    default_font_.reset();
    free_all_video_mem();
    d3d_log("deleting shared index buffers...");
    resources_->shared_index_buffers.clear();
    d3d_log("deleting shared vertex buffers...");
    resources_->shared_vertex_buffers.clear();
    d3d_log("deleting shared dynamic index buffers...");
    resources_->shared_dynamic_index_buffers.clear();
    d3d_log("deleting shared dynamic vertex buffers...");
    resources_->shared_dynamic_vertex_buffers.clear();
    d3d_log("deleting palettes...");
    for (auto& block : resources_->palette_blocks)
        block.reset();
    d3d_log("deleting state blocks...");
    if (m_device_p) {
        d3d_log("caling m_device_p->Release()...");
        m_device_p->Release();
        m_device_p = nullptr;
    }
    d3d_log("--- end Device::free() ---");
    // The shader pointers refer to objects of the released device, so they are cleared. The other
    // records keep their values for the next create.
    vertex_shader_ = nullptr;
    pixel_shader_ = nullptr;
    // With the list empty, a second free (the destructor calls free again) reaches no resource. By
    // then m_device_p is null, so nothing touches Direct3D either.
    resources_->registered.clear();
}

// Works only on a device that is no longer lost. The steps are to drop default-pool objects, reset
// with the stored params_, then send the stage, texture and render-state records again.
void Device::restore()
{
    d3d_log("--- begin Device::restore() ---");
    if (!m_device_p || m_device_p->TestCooperativeLevel() == D3DERR_DEVICELOST)
        return;
    d3d_log("caling Device::free_all_video_mem()...");
    free_all_video_mem();
    d3d_log("caling m_device_p->Reset()...");
    check_res(m_device_p->Reset(&params_));
    d3d_log("caling Device::update_texture_stage_state_vals()...");
    update_texture_stage_state_vals();
    d3d_log("caling Device::update_texture_vals()...");
    update_texture_vals();
    d3d_log("update render states...");
    update_render_state_vals();
    d3d_log("restoring palettes...");
    // Only occupied palette slots are sent again, each at its own slot number.
    for (std::size_t slot = 0; slot < resources_->palette_blocks.size(); ++slot)
        if (resources_->palette_blocks[slot])
            set_palette_entries(static_cast<UINT>(slot), resources_->palette_blocks[slot]->data());
    // The scissor record is zeroed, so any later nonzero rectangle differs from it and reaches the
    // reset device. For example, {0,0,640,480} is sent, while {0,0,0,0} would be skipped.
    scissor_ = RECT{};
    d3d_log("--- end Device::restore() ---");
}

// When the device is still lost, nothing is checked or reset. When it can be reset, restore runs
// and the dynamic buffers keep their positions. Any other result of the test goes to check_res in
// place of the Present result.
void Device::present(const RECT* source, const RECT* dest, HWND override_window)
{
    if (!m_device_p)
        return;
    HRESULT hr = m_device_p->Present(source, dest, override_window, nullptr);
    if (hr == D3DERR_DEVICELOST) {
        d3d_log("WARNING: Device lost!");
        hr = m_device_p->TestCooperativeLevel();
        if (hr == D3DERR_DEVICELOST)
            return;  // presented again next frame, and tested again
        if (hr == D3DERR_DEVICENOTRESET) {
            d3d_log("WARNING: Device cannot reset!");
            restore();
            return;
        }
    }
    check_res(hr);
    // After a good present, each shared dynamic vertex buffer rewinds, so the next frame fills it
    // from the start.
    for (const auto& buffer : resources_->shared_dynamic_vertex_buffers)
        buffer->reset_position();
}

// Scene, clear, viewport and draw calls dereference m_device_p without a check, so they need a
// successful create.
void Device::begin_scene() { check_res(m_device_p->BeginScene()); }

void Device::end_scene() { check_res(m_device_p->EndScene()); }

// Each RECT is copied field by field into a D3DRECT, in the same left, top, right, bottom order.
void Device::clear(DWORD count, const RECT* rects, DWORD flags, D3DCOLOR color, DWORD stencil, float z)
{
    std::vector<D3DRECT> list;
    if (rects)
        for (DWORD i = 0; i < count; ++i)
            list.push_back(D3DRECT{rects[i].left, rects[i].top, rects[i].right, rects[i].bottom});
    // Direct3D takes z before stencil, the reverse of this method's parameter order.
    check_res(m_device_p->Clear(count, rects ? list.data() : nullptr, flags, color, z, stencil));
}

void Device::set_viewport(const D3DVIEWPORT9& viewport) { check_res(m_device_p->SetViewport(&viewport)); }

void Device::get_viewport(D3DVIEWPORT9& viewport) { check_res(m_device_p->GetViewport(&viewport)); }

void Device::draw_primitive(D3DPRIMITIVETYPE type, UINT start_vertex, UINT count)
{
    check_res(m_device_p->DrawPrimitive(type, start_vertex, count));
}

void Device::draw_primitive_up(D3DPRIMITIVETYPE type, UINT count, const void* vertices, UINT stride)
{
    check_res(m_device_p->DrawPrimitiveUP(type, count, vertices, stride));
    // Direct3D unbinds stream 0 after a user-pointer draw; the record follows.
    unbind_streams();
}

// Only render target 0 is set. The depth records are changed only when they are not already 0, so
// unchanged states make no call.
void Device::set_render_target(IDirect3DSurface9* color, IDirect3DSurface9* depth)
{
    check_res(m_device_p->SetRenderTarget(0, color));
    check_res(m_device_p->SetDepthStencilSurface(depth));
    if (!depth) {
        if (render_states_[D3DRS_ZENABLE] != 0)
            set_render_state(D3DRS_ZENABLE, 0);
        if (render_states_[D3DRS_ZWRITEENABLE] != 0)
            set_render_state(D3DRS_ZWRITEENABLE, 0);
    }
}

void Device::restore_render_target(Surface* color, Surface* depth)
{
    set_render_target(color ? color->direct3d_surface() : nullptr, depth ? depth->direct3d_surface() : nullptr);
}

// Each call wraps the surface in a new Surface with a null second argument.
boost::shared_ptr<Surface> Device::get_render_target(DWORD index)
{
    IDirect3DSurface9* surface = nullptr;
    m_device_p->GetRenderTarget(index, &surface);
    return boost::shared_ptr<Surface>(new Surface(surface, nullptr));
}

boost::shared_ptr<Surface> Device::get_depth_stencil_surface()
{
    IDirect3DSurface9* surface = nullptr;
    m_device_p->GetDepthStencilSurface(&surface);
    return boost::shared_ptr<Surface>(new Surface(surface, nullptr));
}

// The stored callback runs inside free_all_video_mem, so it runs before each reset and at each
// free.
void Device::set_free_video_mem_callback(const boost::function<void()>& callback)
{
    resources_->free_video_mem_callback = callback;
}

}  // namespace velto::g::d3d
