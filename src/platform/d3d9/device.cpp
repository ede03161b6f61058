/*
 * Implements a Direct3D 9 device on top of an OpenGL 2.1 context made through SDL. Fixed-function
 * states are kept in arrays and maps, and the device holds references to bound textures, streams,
 * indices and targets. Targets, clears, presents and copies become framebuffer-object calls.
 * create() makes the context, the device's framebuffers and a white texture, then calls reset(),
 * which builds back buffers from the presentation parameters and returns every state to its
 * default. A process-wide set of devices, guarded by a mutex, lets the window-closing listener
 * move each affected device off a window before it is destroyed, either to a hidden window of its
 * own or by releasing its context, and resources in resources_ are told when the context goes.
 */
#include "platform/d3d9/device.h"

#include "platform/d3d9/direct3d.h"
#include "platform/d3d9/formats.h"
#include "platform/d3d9/presentation.h"
#include "platform/win32/process/termination.h"
#include "platform/win32/windows/display_connection.h"
#include "platform/win32/windows/display_errors.h"
#include "platform/win32/windows/window_handle.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace platform::d3d9 {

namespace {

// Devices with a GL context, to find those drawing into a window that is about to be destroyed.
std::set<Device*>& live_devices()
{
    // A function-local static, so the set exists on first use whatever order the program's statics
    // are built in.
    static std::set<Device*> devices;
    return devices;
}

// Guards live_devices(): create() inserts, the destructor erases and leave_closing_window() walks
// the set, possibly from different threads.
std::mutex& live_devices_mutex()
{
    static std::mutex mutex;
    return mutex;
}

// Direct3D carries float render states in DWORDs, so the float's bit pattern is stored rather than
// its value converted; memcpy copies the bits without breaking aliasing rules.
DWORD bits_of(float f)
{
    DWORD d;
    std::memcpy(&d, &f, sizeof d);
    return d;
}

// Returned by GetTransform for any transform that has never been set, and after reset_states()
// clears the map.
D3DMATRIX identity()
{
    D3DMATRIX m;
    std::memset(&m, 0, sizeof m);
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

// Plain downcasts from the interface: they assume the object was made by this module's Create
// methods.
Surface* surface_of(IDirect3DSurface9* s) { return static_cast<Surface*>(s); }
Texture* texture_of(IDirect3DBaseTexture9* t) { return static_cast<Texture*>(t); }

// A negative maximum clamps to 0 before the unsigned cast, so it cannot turn into a huge limit;
// with max -1 any size of 1 or more fails.
bool within(UINT width, UINT height, GLint max)
{
    return width <= static_cast<UINT>(std::max<GLint>(max, 0)) && height <= static_cast<UINT>(std::max<GLint>(max, 0));
}

// Surfaces in memory are addressed with a signed 32-bit pitch: rows and the whole surface stay
// below 2 GiB, so no size wraps around.
bool fits_in_memory(UINT width, UINT height, UINT bytes_per_pixel)
{
    // Worked in 64 bits: width 65536 at 4 bytes gives a pitch of 262144, and with height 8192 the
    // product is 2^31, one past the limit, so the surface is refused.
    const std::uint64_t pitch = std::uint64_t(width) * bytes_per_pixel;
    return pitch * height <= 0x7FFFFFFFu;
}

// Replaces a counted reference held in a slot; a null value just releases and clears the slot.
template <class T>
void assign_ref(T*& slot, T* value)
{
    if (value)
        value->AddRef();
    if (slot)
        slot->Release();
    slot = value;
}

}  // namespace

// Downcast from the interface to this class, valid only for devices this module created.
Device* device_of(IDirect3DDevice9* device) { return static_cast<Device*>(device); }

// Matching devices are copied out under the lock and handled after it is released, so
// leave_window() runs, and may release a whole context, without holding the mutex.
void Device::leave_closing_window(SDL_Window* window)
{
    std::vector<Device*> leaving;
    {
        std::lock_guard<std::mutex> lock(live_devices_mutex());
        for (Device* device : live_devices())
            if (device->window_ == window)
                leaving.push_back(device);
    }
    for (Device* device : leaving)
        device->leave_window();
}

// The Direct3D object is referenced for the device's lifetime and released in the destructor.
// States get their defaults here, before any context exists.
Device::Device(Direct3D* d3d, UINT adapter, D3DDEVTYPE type, DWORD behavior, const D3DCAPS9& caps)
    : d3d_(d3d), adapter_(adapter), type_(type), behavior_(behavior), caps_(caps)
{
    d3d_->AddRef();
    software_vp_ = (behavior & D3DCREATE_SOFTWARE_VERTEXPROCESSING) ? TRUE : FALSE;
    reset_states();
}

// The context goes first, while its window (possibly own_window_ after a move) still exists; only
// then is that hidden window destroyed and the device dropped from the live set.
Device::~Device()
{
    release_context();
    if (own_window_) {
        win32::forget_program_window(own_window_);
        SDL_DestroyWindow(own_window_);
    }
    {
        std::lock_guard<std::mutex> lock(live_devices_mutex());
        live_devices().erase(this);
    }
    d3d_->Release();
}

// Does nothing without a context, so it is safe to reach again from the destructor after
// leave_window() has already released.
void Device::release_context()
{
    if (!context_)
        return;
    // Made current first so that the deletions below and those the released objects make act on
    // this device's context.
    make_current();
    for (IDirect3DBaseTexture9*& t : textures_)
        assign_ref(t, static_cast<IDirect3DBaseTexture9*>(nullptr));
    for (Stream& s : streams_)
        assign_ref(s.buffer, static_cast<VertexBuffer*>(nullptr));
    assign_ref(indices_, static_cast<IndexBuffer*>(nullptr));
    assign_ref(render_target_, static_cast<Surface*>(nullptr));
    assign_ref(depth_stencil_, static_cast<Surface*>(nullptr));
    // Bound targets are released before the back buffers, so the back buffers' last device
    // references go here.
    release_back_buffers();
    glDeleteFramebuffers(1, &draw_fbo_);
    glDeleteFramebuffers(1, &scratch_fbo_);
    glDeleteTextures(1, &white_texture_);
    // Zeroed names make any later delete of them a no-op in GL.
    draw_fbo_ = scratch_fbo_ = white_texture_ = 0;
    // Resources the application still holds outlive the context: they stop touching GL.
    for (ResourceLink* r : std::vector<ResourceLink*>(resources_.begin(), resources_.end()))
        r->device_gone();
    resources_.clear();
    // Full screen is undone only if reset() applied it; while_displayed() lets this skip a window
    // whose display has gone.
    if (fullscreen_applied_)
        SDL_SetWindowFullscreen(win32::while_displayed(window_), 0);
    fullscreen_applied_ = false;
    SDL_GL_MakeCurrent(window_, nullptr);
    SDL_GL_DeleteContext(context_);
    context_ = nullptr;
    gl_.forget();
}

// Called when the device's window is about to be destroyed; without a context there is nothing
// bound to the window.
void Device::leave_window()
{
    if (!context_)
        return;
    // The window goes; the full-screen mode goes with it.
    fullscreen_applied_ = false;
    // The context moves to a hidden window of the device's own, so that whatever the device frees
    // later is still freed with its context current, and drawing into its targets goes on. With
    // the display gone, or going with the session's end, there is none to make.
    SDL_Window* stand_in = win32::while_displayed(window_)
                               ? SDL_CreateWindow("", 0, 0, 1, 1, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN)
                               : nullptr;
    if (stand_in && SDL_GL_MakeCurrent(stand_in, context_) == 0) {
        window_ = own_window_ = stand_in;
        win32::note_program_window(stand_in);
        // The context keeps its state; the window-system framebuffer is another one now.
        gl_.forget();
        return;
    }
    if (stand_in)
        SDL_DestroyWindow(stand_in);
    // No window to move to: everything is freed now, while the old window still exists.
    release_context();
    // Marked lost, so TestCooperativeLevel, Reset and Present report D3DERR_DEVICELOST from now
    // on.
    health = test::Health::Lost;
}

// Called at the start of every method that issues GL calls, since another device or SDL may have
// changed the current context.
void Device::make_current()
{
    // Asked of SDL rather than remembered: destroying a window unbinds its context behind our back.
    // Bound to a window of a display that has gone, the driver would size the window's buffers
    // from a request nobody answered: the context stays as it is, to be left with the process.
    // Nor is it bound to a window an X error said has gone.
    if (context_ && (SDL_GL_GetCurrentContext() != context_ || SDL_GL_GetCurrentWindow() != window_) &&
        !display_lost() && !win32::window_gone(window_))
        SDL_GL_MakeCurrent(window_, context_);
}

// Order matters: the display is checked before any context is made, the context attributes are set
// before SDL_GL_CreateContext reads them, and the device joins the live set before the closing
// listener can look for it.
HRESULT Device::create(SDL_Window* window, D3DPRESENT_PARAMETERS* params)
{
    // A display that has gone takes no new context: SDL would make it current on the window.
    if (!win32::display_connected(window))
        return D3DERR_NOTAVAILABLE;
    window_ = window;
    // Requests a 2.1 context with no profile mask set.
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, 0);
    context_ = SDL_GL_CreateContext(window);
    if (!context_)
        return D3DERR_NOTAVAILABLE;
    {
        std::lock_guard<std::mutex> lock(live_devices_mutex());
        live_devices().insert(this);
    }
    platform::set_window_closing_listener(&leave_closing_window);
    make_current();
    // epoxy_gl_version() gives the version times ten, so 21 means 2.1; framebuffer objects are
    // needed for every target, blit and readback below.
    if (epoxy_gl_version() < 21 || !epoxy_has_gl_extension("GL_ARB_framebuffer_object"))
        return D3DERR_NOTAVAILABLE;
    // At most eight texture units are used, and the caps report that count as both blend stages
    // and simultaneous textures.
    glGetIntegerv(GL_MAX_TEXTURE_UNITS, &max_units_);
    max_units_ = std::min<GLint>(max_units_, 8);
    caps_.MaxTextureBlendStages = caps_.MaxSimultaneousTextures = static_cast<DWORD>(max_units_);
    // These limits bound render targets (stored as textures) and depth-stencil surfaces (stored as
    // renderbuffers) in the Create methods.
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_texture_size_);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE, &max_renderbuffer_size_);

    glGenFramebuffers(1, &draw_fbo_);
    glGenFramebuffers(1, &scratch_fbo_);
    // A new context: nothing of its state is known yet.
    gl_.forget();
    // The read binding is left on draw_fbo_ by default; Present and StretchRect rebind it and
    // restore it afterwards.
    restore_read_framebuffer();
    // A 1x1 opaque white texture with nearest filtering.
    glGenTextures(1, &white_texture_);
    gl_.edit_texture(white_texture_);
    const std::uint32_t white = 0xFFFFFFFFu;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, &white);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glProvokingVertex(GL_FIRST_VERTEX_CONVENTION);  // flat shading takes the first vertex's colour
    // Counter-clockwise front faces.
    glFrontFace(GL_CCW);
    // Back buffers, targets and default states all come from reset(), exactly as a later Reset()
    // would build them.
    return reset(params);
}

// Each call consumes one injected failure: with a count of 2, the next two creations fail with
// fail_creation_result and the third succeeds.
HRESULT Device::creation_failure()
{
    if (fail_creations > 0) {
        --fail_creations;
        return fail_creation_result;
    }
    return D3D_OK;
}

// Records a call only while a sink is set through record_calls().
void Device::record(const char* method, std::uint64_t a, std::uint64_t b, std::uint64_t c)
{
    if (call_sink)
        call_sink->push_back(test::Call{method, a, b, c});
}

// ------------------------------------------------------------------------------------------------
// States

void Device::reset_states()
{
    // Every state starts at zero, then those with other Direct3D defaults are set; float-valued
    // states such as fog end and point size store the bits of the float.
    render_states_.fill(0);
    auto rs = [&](D3DRENDERSTATETYPE s, DWORD v) { render_states_[s] = v; };
    const DWORD one = bits_of(1.0f);
    rs(D3DRS_ZENABLE, D3DZB_TRUE);
    rs(D3DRS_FILLMODE, D3DFILL_SOLID);
    rs(D3DRS_SHADEMODE, D3DSHADE_GOURAUD);
    rs(D3DRS_ZWRITEENABLE, TRUE);
    rs(D3DRS_LASTPIXEL, TRUE);
    rs(D3DRS_SRCBLEND, D3DBLEND_ONE);
    rs(D3DRS_DESTBLEND, D3DBLEND_ZERO);
    rs(D3DRS_CULLMODE, D3DCULL_CCW);
    rs(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    rs(D3DRS_ALPHAFUNC, D3DCMP_ALWAYS);
    rs(D3DRS_FOGEND, one);
    rs(D3DRS_FOGDENSITY, one);
    rs(D3DRS_STENCILFAIL, D3DSTENCILOP_KEEP);
    rs(D3DRS_STENCILZFAIL, D3DSTENCILOP_KEEP);
    rs(D3DRS_STENCILPASS, D3DSTENCILOP_KEEP);
    rs(D3DRS_STENCILFUNC, D3DCMP_ALWAYS);
    rs(D3DRS_STENCILMASK, 0xFFFFFFFF);
    rs(D3DRS_STENCILWRITEMASK, 0xFFFFFFFF);
    rs(D3DRS_TEXTUREFACTOR, 0xFFFFFFFF);
    rs(D3DRS_CLIPPING, TRUE);
    rs(D3DRS_LIGHTING, TRUE);
    rs(D3DRS_COLORVERTEX, TRUE);
    rs(D3DRS_LOCALVIEWER, TRUE);
    rs(D3DRS_DIFFUSEMATERIALSOURCE, D3DMCS_COLOR1);
    rs(D3DRS_SPECULARMATERIALSOURCE, D3DMCS_COLOR2);
    rs(D3DRS_POINTSIZE, one);
    rs(D3DRS_POINTSIZE_MIN, one);
    rs(D3DRS_POINTSCALE_A, one);
    rs(D3DRS_MULTISAMPLEANTIALIAS, TRUE);
    rs(D3DRS_MULTISAMPLEMASK, 0xFFFFFFFF);
    rs(D3DRS_POINTSIZE_MAX, bits_of(64.0f));
    // 15 sets all four channel bits, so red, green, blue and alpha are written.
    rs(D3DRS_COLORWRITEENABLE, 15);
    rs(D3DRS_BLENDOP, D3DBLENDOP_ADD);
    rs(D3DRS_POSITIONDEGREE, 3);
    rs(D3DRS_NORMALDEGREE, 1);
    rs(D3DRS_MINTESSELLATIONLEVEL, one);
    rs(D3DRS_MAXTESSELLATIONLEVEL, one);
    rs(D3DRS_ADAPTIVETESS_Z, one);
    rs(D3DRS_CCW_STENCILFAIL, D3DSTENCILOP_KEEP);
    rs(D3DRS_CCW_STENCILZFAIL, D3DSTENCILOP_KEEP);
    rs(D3DRS_CCW_STENCILPASS, D3DSTENCILOP_KEEP);
    rs(D3DRS_CCW_STENCILFUNC, D3DCMP_ALWAYS);
    rs(D3DRS_COLORWRITEENABLE1, 15);
    rs(D3DRS_COLORWRITEENABLE2, 15);
    rs(D3DRS_COLORWRITEENABLE3, 15);
    rs(D3DRS_BLENDFACTOR, 0xFFFFFFFF);
    rs(D3DRS_SRCBLENDALPHA, D3DBLEND_ONE);
    rs(D3DRS_DESTBLENDALPHA, D3DBLEND_ZERO);
    rs(D3DRS_BLENDOPALPHA, D3DBLENDOP_ADD);

    // Stage 0 modulates texture by the current colour and selects texture alpha; every later stage
    // starts disabled, and each stage reads the texture coordinate set of its own number.
    for (std::size_t s = 0; s < stage_states_.size(); ++s) {
        auto& st = stage_states_[s];
        st.fill(0);
        st[D3DTSS_COLOROP] = s == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        st[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        st[D3DTSS_COLORARG2] = D3DTA_CURRENT;
        st[D3DTSS_ALPHAOP] = s == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        st[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        st[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        st[D3DTSS_TEXCOORDINDEX] = static_cast<DWORD>(s);
        st[D3DTSS_COLORARG0] = D3DTA_CURRENT;
        st[D3DTSS_ALPHAARG0] = D3DTA_CURRENT;
        st[D3DTSS_RESULTARG] = D3DTA_CURRENT;
    }
    for (auto& sm : sampler_states_) {
        sm.fill(0);
        sm[D3DSAMP_ADDRESSU] = sm[D3DSAMP_ADDRESSV] = sm[D3DSAMP_ADDRESSW] = D3DTADDRESS_WRAP;
        sm[D3DSAMP_MAGFILTER] = sm[D3DSAMP_MINFILTER] = D3DTEXF_POINT;
        sm[D3DSAMP_MIPFILTER] = D3DTEXF_NONE;
        sm[D3DSAMP_MAXANISOTROPY] = 1;
    }
    // Emptying the map makes every transform read back as identity.
    transforms_.clear();
    fvf_ = 0;
    current_palette_ = 0xFFFF;
}

HRESULT Device::SetRenderState(D3DRENDERSTATETYPE state, DWORD value)
{
    // Recorded before validation, so rejected calls also appear in the sink.
    record("SetRenderState", state, value);
    // State values index the array directly, so anything past its size is refused rather than
    // written out of range.
    if (state >= render_states_.size())
        return D3DERR_INVALIDCALL;
    render_states_[state] = value;
    return D3D_OK;
}

HRESULT Device::GetRenderState(D3DRENDERSTATETYPE state, DWORD* value)
{
    if (!value || state >= render_states_.size())
        return D3DERR_INVALIDCALL;
    *value = render_states_[state];
    return D3D_OK;
}

HRESULT Device::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value)
{
    record("SetTextureStageState", stage, type, value);
    // Both indices are bounds-checked; the type is checked against stage 0's array.
    if (stage >= stage_states_.size() || type >= stage_states_[0].size())
        return D3DERR_INVALIDCALL;
    stage_states_[stage][type] = value;
    return D3D_OK;
}

HRESULT Device::GetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD* value)
{
    if (!value || stage >= stage_states_.size() || type >= stage_states_[0].size())
        return D3DERR_INVALIDCALL;
    *value = stage_states_[stage][type];
    return D3D_OK;
}

HRESULT Device::SetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD value)
{
    record("SetSamplerState", sampler, type, value);
    if (sampler >= sampler_states_.size() || type >= sampler_states_[0].size())
        return D3DERR_INVALIDCALL;
    sampler_states_[sampler][type] = value;
    return D3D_OK;
}

HRESULT Device::GetSamplerState(DWORD sampler, D3DSAMPLERSTATETYPE type, DWORD* value)
{
    if (!value || sampler >= sampler_states_.size() || type >= sampler_states_[0].size())
        return D3DERR_INVALIDCALL;
    *value = sampler_states_[sampler][type];
    return D3D_OK;
}

// A null texture unbinds the stage; a system-memory texture cannot be bound and is refused.
HRESULT Device::SetTexture(DWORD stage, IDirect3DBaseTexture9* texture)
{
    record("SetTexture", stage, reinterpret_cast<std::uintptr_t>(texture));
    if (stage >= textures_.size())
        return D3DERR_INVALIDCALL;
    if (texture && texture_of(texture)->pool() == D3DPOOL_SYSTEMMEM)
        return D3DERR_INVALIDCALL;
    assign_ref(textures_[stage], texture);
    return D3D_OK;
}

// The returned pointer carries its own reference, which the caller must release; an empty stage
// yields null and D3D_OK.
HRESULT Device::GetTexture(DWORD stage, IDirect3DBaseTexture9** out)
{
    if (!out || stage >= textures_.size())
        return D3DERR_INVALIDCALL;
    *out = textures_[stage];
    if (*out)
        (*out)->AddRef();
    return D3D_OK;
}

// Stored by state in a map with no range check; unset states read back as identity.
HRESULT Device::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix)
{
    if (!matrix)
        return D3DERR_INVALIDCALL;
    transforms_[state] = *matrix;
    return D3D_OK;
}

HRESULT Device::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix)
{
    if (!matrix)
        return D3DERR_INVALIDCALL;
    auto it = transforms_.find(state);
    *matrix = it == transforms_.end() ? identity() : it->second;
    return D3D_OK;
}

// The viewport must lie inside the current render target; with no target the size is 0, so any
// non-empty viewport is refused.
HRESULT Device::SetViewport(const D3DVIEWPORT9* viewport)
{
    UINT width, height;
    target_size(width, height);
    // Sums in 64 bits: corners past 32 bits must not wrap back inside the target.
    if (!viewport || std::uint64_t(viewport->X) + viewport->Width > width ||
        std::uint64_t(viewport->Y) + viewport->Height > height)
        return D3DERR_INVALIDCALL;
    viewport_ = *viewport;
    return D3D_OK;
}

HRESULT Device::GetViewport(D3DVIEWPORT9* viewport)
{
    if (!viewport)
        return D3DERR_INVALIDCALL;
    *viewport = viewport_;
    return D3D_OK;
}

HRESULT Device::SetScissorRect(const RECT* rect)
{
    if (!rect)
        return D3DERR_INVALIDCALL;
    // Left and top are packed into one 64-bit value, left in the low half, and right and bottom
    // likewise.
    record("SetScissorRect", static_cast<std::uint32_t>(rect->left) | (std::uint64_t(std::uint32_t(rect->top)) << 32),
           static_cast<std::uint32_t>(rect->right) | (std::uint64_t(std::uint32_t(rect->bottom)) << 32));
    scissor_ = *rect;
    return D3D_OK;
}

HRESULT Device::GetScissorRect(RECT* rect)
{
    if (!rect)
        return D3DERR_INVALIDCALL;
    *rect = scissor_;
    return D3D_OK;
}

HRESULT Device::SetFVF(DWORD fvf)
{
    record("SetFVF", fvf);
    fvf_ = fvf;
    return D3D_OK;
}

HRESULT Device::GetFVF(DWORD* fvf)
{
    if (!fvf)
        return D3DERR_INVALIDCALL;
    *fvf = fvf_;
    return D3D_OK;
}

HRESULT Device::SetVertexShader(IDirect3DVertexShader9* shader)
{
    return shader ? D3DERR_INVALIDCALL : D3D_OK;  // only the fixed-function pipeline exists here
}

HRESULT Device::SetPixelShader(IDirect3DPixelShader9* shader) { return shader ? D3DERR_INVALIDCALL : D3D_OK; }

HRESULT Device::SetStreamSource(UINT stream, IDirect3DVertexBuffer9* buffer, UINT offset, UINT stride)
{
    // Offset and stride are packed into one value, offset in the high half.
    record("SetStreamSource", stream, reinterpret_cast<std::uintptr_t>(buffer), (std::uint64_t(offset) << 32) | stride);
    if (stream >= streams_.size())
        return D3DERR_INVALIDCALL;
    // Holds a reference to the buffer; a null buffer unbinds the stream.
    assign_ref(streams_[stream].buffer, static_cast<VertexBuffer*>(buffer));
    streams_[stream].offset = offset;
    streams_[stream].stride = stride;
    return D3D_OK;
}

// Unbinds stream 0 and zeroes its offset and stride.
void Device::assign_stream_zero()
{
    assign_ref(streams_[0].buffer, static_cast<VertexBuffer*>(nullptr));
    streams_[0].offset = streams_[0].stride = 0;
}

HRESULT Device::SetIndices(IDirect3DIndexBuffer9* indices)
{
    // A null buffer unbinds the indices.
    assign_ref(indices_, static_cast<IndexBuffer*>(indices));
    return D3D_OK;
}

// Switching is allowed only on a device created with mixed vertex processing.
HRESULT Device::SetSoftwareVertexProcessing(BOOL software)
{
    if (!(behavior_ & D3DCREATE_MIXED_VERTEXPROCESSING))
        return D3DERR_INVALIDCALL;
    software_vp_ = software ? TRUE : FALSE;
    return D3D_OK;
}

// Copies exactly 256 entries into the numbered palette, making it if it does not exist yet.
HRESULT Device::SetPaletteEntries(UINT number, const PALETTEENTRY* entries)
{
    record("SetPaletteEntries", number);
    if (!entries || number > 0xFFFF)
        return D3DERR_INVALIDCALL;
    std::copy(entries, entries + 256, palettes_[number].begin());
    // palette_version_ changes on every palette write.
    ++palette_version_;
    return D3D_OK;
}

// Only a palette already written by SetPaletteEntries can be made current.
HRESULT Device::SetCurrentTexturePalette(UINT number)
{
    record("SetCurrentTexturePalette", number);
    if (palettes_.find(number) == palettes_.end())
        return D3DERR_INVALIDCALL;
    current_palette_ = number;
    return D3D_OK;
}

// Null for a palette number that has never been written.
const PALETTEENTRY* Device::palette(UINT number) const
{
    auto it = palettes_.find(number);
    return it == palettes_.end() ? nullptr : it->second.data();
}

// ------------------------------------------------------------------------------------------------
// Life cycle

HRESULT Device::TestCooperativeLevel()
{
    record("TestCooperativeLevel");
    switch (health) {
    case test::Health::Lost:
        return D3DERR_DEVICELOST;
    case test::Health::NotReset:
        return D3DERR_DEVICENOTRESET;
    default:
        return D3D_OK;
    }
}

HRESULT Device::GetDeviceCaps(D3DCAPS9* caps)
{
    if (!caps)
        return D3DERR_INVALIDCALL;
    *caps = caps_;
    return D3D_OK;
}

// The swap-chain argument is ignored; the answer is the adapter's display mode.
HRESULT Device::GetDisplayMode(UINT, D3DDISPLAYMODE* mode) { return d3d_->GetAdapterDisplayMode(adapter_, mode); }

// Counts the default-pool resources in resources_ that are not implicit; reset() refuses to run
// while any remain.
int Device::live_default_resources() const
{
    int n = 0;
    for (const ResourceLink* r : resources_)
        if (r->pool() == D3DPOOL_DEFAULT && !r->implicit())
            ++n;
    return n;
}

void Device::release_back_buffers()
{
    assign_ref(back_buffer_, static_cast<Surface*>(nullptr));
    assign_ref(auto_depth_, static_cast<Surface*>(nullptr));
}

// Builds the back buffer, and the automatic depth-stencil when asked for, from params_. If the
// depth format is refused, the back buffer already made stays, and reset() releases it.
HRESULT Device::make_back_buffers()
{
    const FormatInfo* info = format_info(params_.BackBufferFormat);
    if (!info || !info->render_target)
        return D3DERR_INVALIDCALL;
    back_buffer_ = new Surface(this, Surface::Kind::RenderTarget, params_.BackBufferWidth, params_.BackBufferHeight,
                               params_.BackBufferFormat, D3DPOOL_DEFAULT,
                               (params_.Flags & D3DPRESENTFLAG_LOCKABLE_BACKBUFFER) != 0, true);
    if (params_.EnableAutoDepthStencil) {
        const FormatInfo* depth = format_info(params_.AutoDepthStencilFormat);
        if (!depth || !depth->depth)
            return D3DERR_INVALIDCALL;
        auto_depth_ = new Surface(this, Surface::Kind::DepthStencil, params_.BackBufferWidth, params_.BackBufferHeight,
                                  params_.AutoDepthStencilFormat, D3DPOOL_DEFAULT, false, true);
    }
    return D3D_OK;
}

// A lost device, or one whose display has gone, cannot be reset; any other failure leaves it in
// NotReset until a reset succeeds.
HRESULT Device::Reset(D3DPRESENT_PARAMETERS* params)
{
    record("Reset");
    if (!params)
        return D3DERR_INVALIDCALL;
    if (health == test::Health::Lost || display_lost())
        return D3DERR_DEVICELOST;
    const HRESULT hr = reset(params);
    // A failed reset leaves the device waiting for another one.
    if (FAILED(hr))
        health = test::Health::NotReset;
    return hr;
}

// Shared by create() and Reset(): refuses while the application still holds default-pool
// resources, then rebuilds back buffers and returns every state to its default.
HRESULT Device::reset(D3DPRESENT_PARAMETERS* params)
{
    make_current();
    // As on Direct3D: every default-pool resource must have been released before a reset.
    for (Stream& s : streams_)
        if (s.buffer && s.buffer->pool() == D3DPOOL_DEFAULT)
            return D3DERR_INVALIDCALL;
    // The device's own target references are dropped before the checks, so they do not count
    // against the back buffers below.
    assign_ref(render_target_, static_cast<Surface*>(nullptr));
    assign_ref(depth_stencil_, static_cast<Surface*>(nullptr));
    if (live_default_resources() > 0)
        return D3DERR_INVALIDCALL;
    // A count above 1 means the application still holds a back buffer, for instance one from
    // GetBackBuffer it never released.
    if ((back_buffer_ && back_buffer_->ref_count() > 1) || (auto_depth_ && auto_depth_->ref_count() > 1))
        return D3DERR_INVALIDCALL;
    release_back_buffers();

    // Works on a copy: in windowed mode, zero sizes take the drawable size (at least 1) and an
    // unknown format takes the desktop's, and the filled-in parameters are written back to the
    // caller.
    D3DPRESENT_PARAMETERS p = *params;
    int window_w = 0, window_h = 0;
    SDL_GL_GetDrawableSize(window_, &window_w, &window_h);
    if (p.Windowed) {
        if (p.BackBufferWidth == 0)
            p.BackBufferWidth = static_cast<UINT>(std::max(1, window_w));
        if (p.BackBufferHeight == 0)
            p.BackBufferHeight = static_cast<UINT>(std::max(1, window_h));
        if (p.BackBufferFormat == D3DFMT_UNKNOWN)
            p.BackBufferFormat = desktop_format(static_cast<int>(adapter_));
    }
    if (p.BackBufferCount == 0)
        p.BackBufferCount = 1;
    if (p.BackBufferWidth == 0 || p.BackBufferHeight == 0)
        return D3DERR_INVALIDCALL;
    params_ = p;
    *params = p;
    const HRESULT made = make_back_buffers();
    if (FAILED(made)) {
        release_back_buffers();
        return made;
    }
    // Full screen is applied or removed only when it changes, with fullscreen_applied_ tracking
    // what was done.
    if (!p.Windowed && !fullscreen_applied_) {
        SDL_SetWindowFullscreen(win32::while_displayed(window_), SDL_WINDOW_FULLSCREEN_DESKTOP);
        fullscreen_applied_ = true;
    } else if (p.Windowed && fullscreen_applied_) {
        SDL_SetWindowFullscreen(win32::while_displayed(window_), 0);
        fullscreen_applied_ = false;
    }
    // Immediate presentation turns vertical sync off; every other interval uses 1.
    SDL_GL_SetSwapInterval(p.PresentationInterval == D3DPRESENT_INTERVAL_IMMEDIATE ? 0 : 1);

    // A reset returns every state to its default, and the device sends all of GL's again.
    gl_.forget();
    for (IDirect3DBaseTexture9*& t : textures_)
        assign_ref(t, static_cast<IDirect3DBaseTexture9*>(nullptr));
    for (Stream& s : streams_) {
        assign_ref(s.buffer, static_cast<VertexBuffer*>(nullptr));
        s.offset = s.stride = 0;
    }
    assign_ref(indices_, static_cast<IndexBuffer*>(nullptr));
    reset_states();
    software_vp_ = (behavior_ & D3DCREATE_SOFTWARE_VERTEXPROCESSING) ? TRUE : FALSE;
    // The back buffer and automatic depth-stencil become the current targets, and the viewport and
    // scissor cover the whole back buffer.
    assign_ref(render_target_, back_buffer_);
    assign_ref(depth_stencil_, auto_depth_);
    attach_targets();
    viewport_ = D3DVIEWPORT9{0, 0, p.BackBufferWidth, p.BackBufferHeight, 0.0f, 1.0f};
    scissor_ = RECT{0, 0, static_cast<LONG>(p.BackBufferWidth), static_cast<LONG>(p.BackBufferHeight)};
    in_scene_ = false;
    health = test::Health::Operational;
    // Reports whether the framebuffer with the new targets attached is complete.
    return glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE ? D3D_OK : D3DERR_NOTAVAILABLE;
}

// Copies the back buffer into the window with a framebuffer blit and swaps; the back buffer's
// rectangles and override window are optional.
HRESULT Device::Present(const RECT* source, const RECT* dest, HWND, const RGNDATA*)
{
    record("Present");
    if (lost())
        return D3DERR_DEVICELOST;
    // Once the window's display has gone, the device is lost for good: nothing more is drawn, and
    // nothing is asked of the window or its buffers. Looked at here, just before the driver asks
    // the display for the window's size, so that it meets no lost connection. An X display still
    // there while the program ends at the system's request gets no more frames either: a log-out
    // ends its server at any moment.
    SDL_Window* const shown = win32::while_displayed(window_);
    if (!shown && display_lost()) {
        health = test::Health::Lost;
        return D3DERR_DEVICELOST;
    }
    // The display is still there but the window is not shown (for instance while the session
    // ends): nothing is drawn, yet the call succeeds.
    if (!shown)
        return D3D_OK;
    make_current();
    int window_w = 0, window_h = 0;
    SDL_GL_GetDrawableSize(window_, &window_w, &window_h);
    // With no source rectangle, the whole back buffer is presented.
    const RECT src = source ? *source
                            : RECT{0, 0, static_cast<LONG>(params_.BackBufferWidth),
                                   static_cast<LONG>(params_.BackBufferHeight)};
    // In a window of another shape (resized, or full screen over the desktop) the back buffer keeps
    // its aspect, centred between black bars.
    const RECT dst = dest ? *dest : fit_presentation(src.right - src.left, src.bottom - src.top, window_w, window_h);
    // The back buffer's colour texture is read through scratch_fbo_; the window's own framebuffer,
    // 0, is drawn into and cleared to black first so the bars around a fitted image are black.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, scratch_fbo_);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, back_buffer_->color_texture(), 0);
    gl_.draw_framebuffer(0);
    gl_.enable(GL_SCISSOR_TEST, false);
    gl_.color_mask(true, true, true, true);
    gl_.clear_color({0.0f, 0.0f, 0.0f, 1.0f});
    glClear(GL_COLOR_BUFFER_BIT);
    // An unscaled copy uses nearest filtering; any scaling uses linear.
    const bool same_size = (dst.right - dst.left) == (src.right - src.left) &&
                           (dst.bottom - dst.top) == (src.bottom - src.top);
    // Rows are stored top first; the window's row 0 is its bottom row.
    glBlitFramebuffer(src.left, src.top, src.right, src.bottom, dst.left, window_h - dst.top, dst.right,
                      window_h - dst.bottom, GL_COLOR_BUFFER_BIT, same_size ? GL_NEAREST : GL_LINEAR);
    SDL_GL_SwapWindow(shown);
    ++frames_presented_;
    // Both bindings go back to draw_fbo_ so later drawing lands in the render target again.
    restore_read_framebuffer();
    restore_draw_framebuffer();
    return D3D_OK;
}

// There is a single swap chain with one back buffer; the returned surface carries a reference the
// caller must release.
HRESULT Device::GetBackBuffer(UINT swap_chain, UINT index, D3DBACKBUFFER_TYPE, IDirect3DSurface9** out)
{
    if (!out || swap_chain != 0 || index != 0 || !back_buffer_)
        return D3DERR_INVALIDCALL;
    back_buffer_->AddRef();
    *out = back_buffer_;
    return D3D_OK;
}

// BeginScene and EndScene only track nesting: a second BeginScene, or EndScene outside a scene, is
// refused.
HRESULT Device::BeginScene()
{
    if (in_scene_)
        return D3DERR_INVALIDCALL;
    in_scene_ = true;
    return D3D_OK;
}

HRESULT Device::EndScene()
{
    if (!in_scene_)
        return D3DERR_INVALIDCALL;
    in_scene_ = false;
    return D3D_OK;
}

// ------------------------------------------------------------------------------------------------
// Targets

void Device::restore_draw_framebuffer() { gl_.draw_framebuffer(draw_fbo_); }

// Binds GL directly.
void Device::restore_read_framebuffer() { glBindFramebuffer(GL_READ_FRAMEBUFFER, draw_fbo_); }

// Attaches the render target's colour texture and the depth-stencil renderbuffer to draw_fbo_; the
// same renderbuffer also serves as stencil only when its format has one, and a missing target
// attaches 0.
void Device::attach_targets()
{
    make_current();
    gl_.draw_framebuffer(draw_fbo_);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                           render_target_ ? render_target_->color_texture() : 0, 0);
    const GLuint depth = depth_stencil_ ? depth_stencil_->depth_renderbuffer() : 0;
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth);
    glFramebufferRenderbuffer(GL_DRAW_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER,
                              depth_stencil_ && depth_stencil_->has_stencil() ? depth : 0);
    glDrawBuffer(GL_COLOR_ATTACHMENT0);
}

// Both are 0 when no render target is set.
void Device::target_size(UINT& width, UINT& height) const
{
    width = render_target_ ? render_target_->width() : 0;
    height = render_target_ ? render_target_->height() : 0;
}

// Only target 0 exists, and null is refused.
HRESULT Device::SetRenderTarget(DWORD index, IDirect3DSurface9* target)
{
    if (index != 0 || !target)
        return D3DERR_INVALIDCALL;
    // A texture level's GL texture may be made here.
    make_current();
    Surface* s = surface_of(target);
    // Accepted are render-target surfaces and texture levels that have a colour texture.
    if (!s->color_texture() || !(s->kind() == Surface::Kind::RenderTarget || s->texture()))
        return D3DERR_INVALIDCALL;
    assign_ref(render_target_, s);
    attach_targets();
    // As on Direct3D, the viewport and scissor rectangle cover the new target.
    viewport_ = D3DVIEWPORT9{0, 0, s->width(), s->height(), 0.0f, 1.0f};
    scissor_ = RECT{0, 0, static_cast<LONG>(s->width()), static_cast<LONG>(s->height())};
    return D3D_OK;
}

HRESULT Device::GetRenderTarget(DWORD index, IDirect3DSurface9** out)
{
    if (!out || index != 0 || !render_target_)
        return D3DERR_INVALIDCALL;
    render_target_->AddRef();
    *out = render_target_;
    return D3D_OK;
}

// Null detaches the depth-stencil; any other surface must be of depth-stencil kind.
HRESULT Device::SetDepthStencilSurface(IDirect3DSurface9* surface)
{
    Surface* s = surface_of(surface);
    if (s && s->kind() != Surface::Kind::DepthStencil)
        return D3DERR_INVALIDCALL;
    assign_ref(depth_stencil_, s);
    attach_targets();
    return D3D_OK;
}

// With no depth-stencil, *out is set to null and D3DERR_NOTFOUND is returned; otherwise the caller
// gets a reference.
HRESULT Device::GetDepthStencilSurface(IDirect3DSurface9** out)
{
    if (!out)
        return D3DERR_INVALIDCALL;
    *out = depth_stencil_;
    if (!depth_stencil_)
        return D3DERR_NOTFOUND;
    depth_stencil_->AddRef();
    return D3D_OK;
}

HRESULT Device::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z, DWORD stencil)
{
    // Arguments are validated before the lost check, so a bad call fails even on a lost device,
    // while a valid one on a lost device quietly succeeds.
    if ((count > 0 && !rects) || !render_target_)
        return D3DERR_INVALIDCALL;
    if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && !depth_stencil_)
        return D3DERR_INVALIDCALL;
    if (lost())
        return D3D_OK;
    make_current();
    restore_draw_framebuffer();
    GLbitfield mask = 0;
    if (flags & D3DCLEAR_TARGET) {
        mask |= GL_COLOR_BUFFER_BIT;
        gl_.color_mask(true, true, true, true);
        gl_.clear_color(rgba_of(color));
    }
    if (flags & D3DCLEAR_ZBUFFER) {
        mask |= GL_DEPTH_BUFFER_BIT;
        gl_.depth_mask(true);
        gl_.clear_depth(z);
    }
    // Stencil is cleared only if the depth-stencil format has a stencil part; otherwise that flag
    // is ignored.
    if ((flags & D3DCLEAR_STENCIL) && depth_stencil_->has_stencil()) {
        mask |= GL_STENCIL_BUFFER_BIT;
        gl_.stencil_mask(0xFFFFFFFF);
        gl_.clear_stencil(static_cast<GLint>(stencil));
    }
    // Clearing is bounded by the viewport and, when it is on, the scissor rectangle.
    RECT bound{static_cast<LONG>(viewport_.X), static_cast<LONG>(viewport_.Y),
               static_cast<LONG>(viewport_.X + viewport_.Width), static_cast<LONG>(viewport_.Y + viewport_.Height)};
    if (render_states_[D3DRS_SCISSORTESTENABLE]) {
        bound.left = std::max(bound.left, scissor_.left);
        bound.top = std::max(bound.top, scissor_.top);
        bound.right = std::min(bound.right, scissor_.right);
        bound.bottom = std::min(bound.bottom, scissor_.bottom);
    }
    // Each rectangle is cleared through the scissor box, which is always enabled here.
    gl_.enable(GL_SCISSOR_TEST, true);
    const D3DRECT all{bound.left, bound.top, bound.right, bound.bottom};
    // A count of 0 runs the loop once over the whole bound. E.g. viewport 0,0,640,480, scissor
    // 100,100,200,200 enabled, and rectangle 150,50,300,300 clear only 150,100 to 200,200.
    for (DWORD i = 0; i < std::max<DWORD>(count, 1); ++i) {
        const D3DRECT& r = count ? rects[i] : all;
        const LONG l = std::max(r.x1, bound.left), t = std::max(r.y1, bound.top);
        const LONG rr = std::min(r.x2, bound.right), b = std::min(r.y2, bound.bottom);
        // Rectangles left empty by the bound are skipped.
        if (rr <= l || b <= t)
            continue;
        gl_.scissor(l, t, rr - l, b - t);
        glClear(mask);
    }
    return D3D_OK;
}

// ------------------------------------------------------------------------------------------------
// Resource creation and copies

HRESULT Device::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DTexture9** out, HANDLE*)
{
    // Sizes are checked against the caps, and out is nulled before any later failure so callers
    // never see a stale pointer.
    if (!out || width == 0 || height == 0 || width > caps_.MaxTextureWidth || height > caps_.MaxTextureHeight)
        return D3DERR_INVALIDCALL;
    *out = nullptr;
    const FormatInfo* info = format_info(format);
    if (!info || !info->texture)
        return D3DERR_INVALIDCALL;
    // Render-target textures must be in the default pool and of a format that can be drawn into;
    // depth-stencil textures are not supported.
    if ((usage & D3DUSAGE_RENDERTARGET) && (pool != D3DPOOL_DEFAULT || !info->render_target))
        return D3DERR_INVALIDCALL;
    if (usage & D3DUSAGE_DEPTHSTENCIL)
        return D3DERR_INVALIDCALL;
    // Injected failures are consumed only by calls that passed validation.
    if (const HRESULT hr = creation_failure(); FAILED(hr))
        return hr;
    // The texture is built with the context current, and draw_fbo_ is bound again afterwards.
    make_current();
    *out = new Texture(this, width, height, levels, usage, format, pool);
    restore_draw_framebuffer();
    return D3D_OK;
}

HRESULT Device::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool, IDirect3DVertexBuffer9** out,
                                   HANDLE*)
{
    if (!out || length == 0)
        return D3DERR_INVALIDCALL;
    *out = nullptr;
    if (const HRESULT hr = creation_failure(); FAILED(hr))
        return hr;
    *out = new VertexBuffer(this, length, usage, D3DFMT_VERTEXDATA, fvf, pool);
    return D3D_OK;
}

HRESULT Device::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool, IDirect3DIndexBuffer9** out,
                                  HANDLE*)
{
    // Only 16- and 32-bit index formats are accepted.
    if (!out || length == 0 || (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32))
        return D3DERR_INVALIDCALL;
    *out = nullptr;
    if (const HRESULT hr = creation_failure(); FAILED(hr))
        return hr;
    *out = new IndexBuffer(this, length, usage, format, 0, pool);
    return D3D_OK;
}

// Render targets have no multisampling and must fit the maximum texture size, since their colour
// is a texture.
HRESULT Device::CreateRenderTarget(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multisample, DWORD,
                                   BOOL lockable, IDirect3DSurface9** out, HANDLE*)
{
    const FormatInfo* info = format_info(format);
    if (!out || width == 0 || height == 0 || !info || !info->render_target || multisample != D3DMULTISAMPLE_NONE ||
        !within(width, height, max_texture_size_))
        return D3DERR_INVALIDCALL;
    *out = nullptr;
    if (const HRESULT hr = creation_failure(); FAILED(hr))
        return hr;
    *out = new Surface(this, Surface::Kind::RenderTarget, width, height, format, D3DPOOL_DEFAULT, lockable != 0, false);
    return D3D_OK;
}

// Depth-stencil surfaces are limited by the maximum renderbuffer size, and multisampling is
// refused.
HRESULT Device::CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format, D3DMULTISAMPLE_TYPE multisample,
                                          DWORD, BOOL, IDirect3DSurface9** out, HANDLE*)
{
    const FormatInfo* info = format_info(format);
    if (!out || width == 0 || height == 0 || !info || !info->depth || multisample != D3DMULTISAMPLE_NONE ||
        !within(width, height, max_renderbuffer_size_))
        return D3DERR_INVALIDCALL;
    *out = nullptr;
    if (const HRESULT hr = creation_failure(); FAILED(hr))
        return hr;
    *out = new Surface(this, Surface::Kind::DepthStencil, width, height, format, D3DPOOL_DEFAULT, false, false);
    return D3D_OK;
}

// Plain surfaces take any non-depth format in any pool but managed, are always lockable, and are
// refused with E_OUTOFMEMORY when their memory would pass the limit of fits_in_memory().
HRESULT Device::CreateOffscreenPlainSurface(UINT width, UINT height, D3DFORMAT format, D3DPOOL pool,
                                            IDirect3DSurface9** out, HANDLE*)
{
    const FormatInfo* info = format_info(format);
    if (!out || width == 0 || height == 0 || !info || info->depth || pool == D3DPOOL_MANAGED)
        return D3DERR_INVALIDCALL;
    *out = nullptr;
    if (!fits_in_memory(width, height, info->bytes))
        return E_OUTOFMEMORY;
    if (const HRESULT hr = creation_failure(); FAILED(hr))
        return hr;
    *out = new Surface(this, Surface::Kind::Plain, width, height, format, pool, true, false);
    return D3D_OK;
}

// Copies system-memory levels into a default-pool texture of the same format. The source may have
// more levels than the destination, but each level copied must match in size.
HRESULT Device::UpdateTexture(IDirect3DBaseTexture9* source, IDirect3DBaseTexture9* dest)
{
    Texture* src = texture_of(source);
    Texture* dst = texture_of(dest);
    if (!src || !dst || src->pool() != D3DPOOL_SYSTEMMEM || dst->pool() != D3DPOOL_DEFAULT ||
        src->format() != dst->format() || src->GetLevelCount() < dst->GetLevelCount() || dst->is_render_target())
        return D3DERR_INVALIDCALL;
    for (UINT i = 0; i < dst->GetLevelCount(); ++i) {
        if (src->level_width(i) != dst->level_width(i) || src->level_height(i) != dst->level_height(i))
            return D3DERR_INVALIDCALL;
        dst->level(i).bytes = src->level(i).bytes;
    }
    // mark_stale() is called on the destination after its level bytes change.
    dst->mark_stale();
    return D3D_OK;
}

// Reads a render target, or a render-target texture level, back into a system-memory surface of
// equal size and format.
HRESULT Device::GetRenderTargetData(IDirect3DSurface9* render_target, IDirect3DSurface9* dest)
{
    Surface* src = surface_of(render_target);
    Surface* dst = surface_of(dest);
    if (!src || !dst || src->width() != dst->width() || src->height() != dst->height() ||
        src->format() != dst->format() || dst->pool() != D3DPOOL_SYSTEMMEM)
        return D3DERR_INVALIDCALL;
    Level* memory = dst->memory();
    const GLuint texture = src->color_texture();
    if (!memory || !texture || !(src->kind() == Surface::Kind::RenderTarget || src->texture()->is_render_target()))
        return D3DERR_INVALIDCALL;
    make_current();
    read_color_texture(texture, RECT{0, 0, static_cast<LONG>(src->width()), static_cast<LONG>(src->height())},
                       src->format(), memory->bytes.data(), memory->pitch);
    // A destination belonging to a texture is marked stale after its memory is written.
    if (dst->texture())
        dst->texture()->mark_stale();
    return D3D_OK;
}

// Blits between colour textures through a framebuffer made and deleted for this call as the read
// side, and scratch_fbo_ as the draw side; the destination must be a render target or a
// render-target texture level.
HRESULT Device::StretchRect(IDirect3DSurface9* source, const RECT* source_rect, IDirect3DSurface9* dest,
                            const RECT* dest_rect, D3DTEXTUREFILTERTYPE filter)
{
    Surface* src = surface_of(source);
    Surface* dst = surface_of(dest);
    if (!src || !dst || src == dst)
        return D3DERR_INVALIDCALL;
    make_current();
    const GLuint from = src->color_texture();
    const GLuint to = dst->color_texture();
    if (!from || !to || !(dst->kind() == Surface::Kind::RenderTarget || dst->texture()->is_render_target()))
        return D3DERR_INVALIDCALL;
    // Missing rectangles cover the whole surface; different sizes stretch.
    const RECT s = source_rect ? *source_rect
                               : RECT{0, 0, static_cast<LONG>(src->width()), static_cast<LONG>(src->height())};
    const RECT d = dest_rect ? *dest_rect
                             : RECT{0, 0, static_cast<LONG>(dst->width()), static_cast<LONG>(dst->height())};
    GLuint read_fbo = 0;
    glGenFramebuffers(1, &read_fbo);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, read_fbo);
    glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, from, 0);
    gl_.draw_framebuffer(scratch_fbo_);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, to, 0);
    // The scissor test is turned off so the blit is not clipped to a rectangle left from drawing.
    gl_.enable(GL_SCISSOR_TEST, false);
    glBlitFramebuffer(s.left, s.top, s.right, s.bottom, d.left, d.top, d.right, d.bottom, GL_COLOR_BUFFER_BIT,
                      filter == D3DTEXF_POINT || filter == D3DTEXF_NONE ? GL_NEAREST : GL_LINEAR);
    restore_read_framebuffer();
    glDeleteFramebuffers(1, &read_fbo);
    restore_draw_framebuffer();
    return D3D_OK;
}

// Fills a rectangle of a render-target surface, the whole surface when rect is null, by clearing
// it through the scissor on scratch_fbo_, then binds draw_fbo_ again.
HRESULT Device::ColorFill(IDirect3DSurface9* surface, const RECT* rect, D3DCOLOR color)
{
    Surface* s = surface_of(surface);
    if (!s || s->kind() != Surface::Kind::RenderTarget)
        return D3DERR_INVALIDCALL;
    make_current();
    const RECT r = rect ? *rect : RECT{0, 0, static_cast<LONG>(s->width()), static_cast<LONG>(s->height())};
    gl_.draw_framebuffer(scratch_fbo_);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, s->color_texture(), 0);
    gl_.enable(GL_SCISSOR_TEST, true);
    gl_.scissor(r.left, r.top, r.right - r.left, r.bottom - r.top);
    gl_.color_mask(true, true, true, true);
    gl_.clear_color(rgba_of(color));
    glClear(GL_COLOR_BUFFER_BIT);
    restore_draw_framebuffer();
    return D3D_OK;
}

// ------------------------------------------------------------------------------------------------
// Test hooks

namespace test {

// Tests set and read health directly to simulate lost or not-reset devices.
void set_health(IDirect3DDevice9* device, Health h) { device_of(device)->health = h; }
Health health(IDirect3DDevice9* device) { return device_of(device)->health; }

// The next count resource creations on this device fail with result.
void fail_resource_creation(IDirect3DDevice9* device, int count, HRESULT result)
{
    device_of(device)->fail_creations = count;
    device_of(device)->fail_creation_result = result;
}

// Sets the count of device creations the Direct3D object is to fail.
void fail_device_creation(IDirect3D9* d3d, int count) { static_cast<Direct3D*>(d3d)->fail_device_creations = count; }

// A null sink stops recording.
void record_calls(IDirect3DDevice9* device, std::vector<Call>* sink) { device_of(device)->call_sink = sink; }

int live_default_pool_resources(IDirect3DDevice9* device) { return device_of(device)->live_default_resources(); }

std::uint64_t frames_presented(IDirect3DDevice9* device) { return device_of(device)->frames_presented(); }

// Reports the texture's system-memory size as the texture computes it.
std::size_t system_memory_bytes(IDirect3DTexture9* texture) { return texture_of(texture)->system_bytes(); }

}  // namespace test

}  // namespace platform::d3d9
