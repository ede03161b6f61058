/*
 * Implements the IDirect3D9 entry object on top of SDL video: each SDL display is one adapter, and
 * its mode list is built from SDL's display modes plus a set of standard sizes. Format,
 * multisample and depth checks are answered from the `format_info` table, and every adapter
 * reports the same fixed capability record. The constructor starts SDL video, and every
 * per-adapter method depends on it through `valid_adapter`. If that start fails, the adapter count
 * is zero and those methods return `D3DERR_INVALIDCALL`. `CreateDevice` wraps an OpenGL-flagged
 * SDL window in a `Device` that gets the same caps.
 */
#include "platform/d3d9/direct3d.h"

#include "platform/d3d9/device.h"
#include "platform/d3d9/formats.h"
#include "platform/win32/windows/display_errors.h"
#include "platform/win32/windows/window_handle.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace platform::d3d9 {

namespace {

// Full-screen sizes offered beside the display's own modes: full screen shows the back buffer
// scaled over the desktop, so any of these up to the desktop size works.
constexpr struct {
    UINT width, height;
} kStandardSizes[] = {{640, 480},   {800, 600},  {1024, 768}, {1152, 864}, {1280, 720},  {1280, 800},
                      {1280, 1024}, {1366, 768}, {1440, 900}, {1600, 900}, {1680, 1050}, {1920, 1080}};

constexpr UINT kDefaultRefresh = 60;

// Maps a reported refresh rate to what callers see: positive rates pass through (75 stays 75),
// while zero or negative becomes `kDefaultRefresh` (60).
UINT refresh_of(int rate) { return rate > 0 ? static_cast<UINT>(rate) : kDefaultRefresh; }

// Zeroes the record first, so every field not set here reads as zero. Only the adapter ordinal and
// the device type vary between calls.
D3DCAPS9 make_caps(UINT adapter, D3DDEVTYPE type)
{
    D3DCAPS9 c;
    std::memset(&c, 0, sizeof c);
    c.DeviceType = type;
    c.AdapterOrdinal = adapter;
    c.PresentationIntervals = D3DPRESENT_INTERVAL_IMMEDIATE | D3DPRESENT_INTERVAL_ONE;
    c.DevCaps = D3DDEVCAPS_HWTRANSFORMANDLIGHT;
    c.PrimitiveMiscCaps = 0x2 /*MASKZ*/ | 0x10 /*CULLNONE*/ | 0x20 /*CULLCW*/ | 0x40 /*CULLCCW*/ |
                          0x80 /*COLORWRITEENABLE*/ | 0x800 /*BLENDOP*/ | 0x20000 /*SEPARATEALPHABLEND*/;
    c.RasterCaps = 0x1 /*DITHER*/ | 0x10 /*ZTEST*/ | 0x80 /*FOGVERTEX*/ | 0x100 /*FOGTABLE*/ | 0x10000 /*FOGRANGE*/ |
                   0x1000000 /*SCISSORTEST*/;
    c.ZCmpCaps = c.AlphaCmpCaps = 0xFF;
    c.SrcBlendCaps = c.DestBlendCaps = 0x3FFF;
    c.ShadeCaps = 0x8 /*COLORGOURAUDRGB*/ | 0x200 /*SPECULARGOURAUDRGB*/ | 0x4000 /*ALPHAGOURAUDBLEND*/ |
                  0x80000 /*FOGGOURAUD*/;
    c.TextureCaps = D3DPTEXTURECAPS_PERSPECTIVE | D3DPTEXTURECAPS_ALPHA | D3DPTEXTURECAPS_ALPHAPALETTE |
                    D3DPTEXTURECAPS_PROJECTED | D3DPTEXTURECAPS_MIPMAP;
    c.TextureFilterCaps = 0x100 /*MINFPOINT*/ | 0x200 /*MINFLINEAR*/ | 0x10000 /*MIPFPOINT*/ | 0x20000 /*MIPFLINEAR*/ |
                          0x1000000 /*MAGFPOINT*/ | 0x2000000 /*MAGFLINEAR*/;
    c.TextureAddressCaps = 0x1 /*WRAP*/ | 0x2 /*MIRROR*/ | 0x4 /*CLAMP*/ | 0x8 /*BORDER*/ | 0x20 /*INDEPENDENTUV*/;
    c.LineCaps = 0x2 /*TEXTURE*/ | 0x4 /*ZTEST*/ | 0x8 /*BLEND*/ | 0x10 /*ALPHACMP*/ | 0x20 /*FOG*/;
    c.MaxTextureWidth = c.MaxTextureHeight = 4096;
    c.MaxTextureRepeat = 8192;
    c.MaxTextureAspectRatio = 4096;
    c.MaxAnisotropy = 1;
    c.MaxVertexW = 1e10f;
    c.GuardBandLeft = c.GuardBandTop = -32768.0f;
    c.GuardBandRight = c.GuardBandBottom = 32768.0f;
    c.StencilCaps = 0xFF;
    c.FVFCaps = 8;
    c.TextureOpCaps = 0x3FFFFFF;
    c.MaxTextureBlendStages = 8;
    c.MaxSimultaneousTextures = 8;
    c.MaxPointSize = 64.0f;
    c.MaxPrimitiveCount = 0xFFFFF;
    c.MaxVertexIndex = 0xFFFFFF;
    c.MaxStreams = 16;
    c.MaxStreamStride = 255;
    c.VertexShaderVersion = 0xFFFE0000;  // no programmable shaders
    c.PixelShaderVersion = 0xFFFF0000;
    c.MasterAdapterOrdinal = adapter;
    c.NumberOfAdaptersInGroup = 1;
    c.NumSimultaneousRTs = 1;
    c.StretchRectFilterCaps = 0x100 | 0x200 | 0x1000000 | 0x2000000;
    return c;
}

// Used by the `Check*` methods to turn down any adapter format that `is_display_format` does not
// accept.
bool known_adapter_format(D3DFORMAT format) { return is_display_format(format); }

}  // namespace

// All four 32-bit SDL layouts map to `D3DFMT_X8R8G8B8` whatever their channel order. A failed
// query or an unlisted layout gives `D3DFMT_UNKNOWN`, which then fails every windowed
// `CheckDeviceType` comparison.
D3DFORMAT desktop_format(int display)
{
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(display, &mode) != 0)
        return D3DFMT_UNKNOWN;
    switch (mode.format) {
    case SDL_PIXELFORMAT_RGB888:
    case SDL_PIXELFORMAT_ARGB8888:
    case SDL_PIXELFORMAT_BGR888:
    case SDL_PIXELFORMAT_RGBX8888:
        return D3DFMT_X8R8G8B8;
    case SDL_PIXELFORMAT_RGB565:
        return D3DFMT_R5G6B5;
    case SDL_PIXELFORMAT_RGB555:
        return D3DFMT_X1R5G5B5;
    default:
        return D3DFMT_UNKNOWN;
    }
}

Direct3D::Direct3D()
{
    // SDL's X11 driver hands errors on to the handler in place when its video starts.
    win32::catch_display_errors();
    // A failed start leaves `video_started_` false, so `GetAdapterCount` returns 0 and no adapter
    // number passes `valid_adapter`.
    video_started_ = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0;
}

Direct3D::~Direct3D()
{
    // Quits only after a successful init, so SDL's video init count stays balanced.
    if (video_started_)
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

bool Direct3D::valid_adapter(UINT adapter) { return adapter < GetAdapterCount(); }

UINT Direct3D::GetAdapterCount()
{
    // Without video, or on a negative SDL error count, this reports zero adapters.
    const int n = video_started_ ? SDL_GetNumVideoDisplays() : 0;
    return n > 0 ? static_cast<UINT>(n) : 0;
}

// The flags argument is ignored. Fields not written below stay zero from the `memset`.
HRESULT Direct3D::GetAdapterIdentifier(UINT adapter, DWORD, D3DADAPTER_IDENTIFIER9* id)
{
    if (!id || !valid_adapter(adapter))
        return D3DERR_INVALIDCALL;
    std::memset(id, 0, sizeof *id);
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* name = SDL_GetDisplayName(static_cast<int>(adapter));
    std::snprintf(id->Driver, sizeof id->Driver, "OpenGL (SDL %s)", driver ? driver : "video");
    std::snprintf(id->Description, sizeof id->Description, "OpenGL display %u: %s", adapter, name ? name : "");
    // `DeviceName` numbering is one-based, so adapter 0 is reported as DISPLAY1. Each `snprintf`
    // truncates to its buffer and terminates it.
    std::snprintf(id->DeviceName, sizeof id->DeviceName, "\\\\.\\DISPLAY%u", adapter + 1);
    SDL_version v;
    SDL_GetVersion(&v);
    // Packs the SDL version with major in bits 16 and up, minor in bits 8–15, and patch in the low
    // byte.
    id->DriverVersion.LowPart = (static_cast<DWORD>(v.major) << 16) | (static_cast<DWORD>(v.minor) << 8) | v.patch;
    id->DriverVersion.HighPart = 0;
    return D3D_OK;
}

// Only `X8R8G8B8` and `R5G6B5` yield modes; `X1R5G5B5` gets an empty list. Each entry carries the
// requested format, not SDL's mode format. The list is rebuilt on every call, so count and
// enumeration agree only while the display's modes stay the same.
std::vector<D3DDISPLAYMODE> Direct3D::modes(UINT adapter, D3DFORMAT format)
{
    std::vector<D3DDISPLAYMODE> out;
    if (!valid_adapter(adapter) || (format != D3DFMT_X8R8G8B8 && format != D3DFMT_R5G6B5))
        return out;
    const int display = static_cast<int>(adapter);
    SDL_DisplayMode desktop;
    if (SDL_GetDesktopDisplayMode(display, &desktop) != 0)
        return out;
    // Drops exact duplicates of width, height and refresh, since SDL modes and standard sizes
    // often overlap.
    auto add = [&](UINT w, UINT h, UINT refresh) {
        for (const D3DDISPLAYMODE& m : out)
            if (m.Width == w && m.Height == h && m.RefreshRate == refresh)
                return;
        out.push_back(D3DDISPLAYMODE{w, h, refresh, format});
    };
    const int count = SDL_GetNumDisplayModes(display);
    for (int i = 0; i < count; ++i) {
        SDL_DisplayMode m;
        // Skips entries whose query fails or whose size is not positive.
        if (SDL_GetDisplayMode(display, i, &m) == 0 && m.w > 0 && m.h > 0)
            add(static_cast<UINT>(m.w), static_cast<UINT>(m.h), refresh_of(m.refresh_rate));
    }
    // A size is kept only if it fits the desktop in both dimensions. For a 1600x900 desktop,
    // 1440x900 stays but 1280x1024 is dropped. Standard sizes take the desktop's refresh rate.
    for (const auto& s : kStandardSizes)
        if (s.width <= static_cast<UINT>(desktop.w) && s.height <= static_cast<UINT>(desktop.h))
            add(s.width, s.height, refresh_of(desktop.refresh_rate));
    // Orders by width, then height, then refresh, so indices from `EnumAdapterModes` are stable
    // for a given list.
    std::sort(out.begin(), out.end(), [](const D3DDISPLAYMODE& a, const D3DDISPLAYMODE& b) {
        if (a.Width != b.Width)
            return a.Width < b.Width;
        if (a.Height != b.Height)
            return a.Height < b.Height;
        return a.RefreshRate < b.RefreshRate;
    });
    return out;
}

UINT Direct3D::GetAdapterModeCount(UINT adapter, D3DFORMAT format)
{
    return static_cast<UINT>(modes(adapter, format).size());
}

// Indexes the same sorted list as `GetAdapterModeCount`. An invalid adapter or format gives an
// empty list, so any index is out of range.
HRESULT Direct3D::EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* out)
{
    if (!out)
        return D3DERR_INVALIDCALL;
    const std::vector<D3DDISPLAYMODE> all = modes(adapter, format);
    if (mode >= all.size())
        return D3DERR_INVALIDCALL;
    *out = all[mode];
    return D3D_OK;
}

HRESULT Direct3D::GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode)
{
    SDL_DisplayMode desktop;
    if (!mode || !valid_adapter(adapter) || SDL_GetDesktopDisplayMode(static_cast<int>(adapter), &desktop) != 0)
        return D3DERR_INVALIDCALL;
    mode->Width = static_cast<UINT>(desktop.w);
    mode->Height = static_cast<UINT>(desktop.h);
    mode->RefreshRate = refresh_of(desktop.refresh_rate);
    // This can be `D3DFMT_UNKNOWN` while the call still returns `D3D_OK`.
    mode->Format = desktop_format(static_cast<int>(adapter));
    return D3D_OK;
}

HRESULT Direct3D::CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapter_format, D3DFORMAT back_buffer_format,
                                  BOOL windowed)
{
    if (!valid_adapter(adapter))
        return D3DERR_INVALIDCALL;
    if (type != D3DDEVTYPE_HAL || !known_adapter_format(adapter_format))
        return D3DERR_NOTAVAILABLE;
    // Windowed devices must name the current desktop format as the adapter format.
    if (windowed && adapter_format != desktop_format(static_cast<int>(adapter)))
        return D3DERR_NOTAVAILABLE;
    // A windowed `UNKNOWN` back buffer is accepted without consulting the format table.
    if (windowed && back_buffer_format == D3DFMT_UNKNOWN)
        return D3D_OK;
    const FormatInfo* info = format_info(back_buffer_format);
    if (!info || !info->render_target)
        return D3DERR_NOTAVAILABLE;
    // Full screen takes the adapter format itself or its alpha twin. For example, `X8R8G8B8` with
    // `A8R8G8B8` passes, but `R5G6B5` with `X8R8G8B8` fails.
    if (!windowed && back_buffer_format != adapter_format &&
        !(adapter_format == D3DFMT_X8R8G8B8 && back_buffer_format == D3DFMT_A8R8G8B8) &&
        !(adapter_format == D3DFMT_X1R5G5B5 && back_buffer_format == D3DFMT_A1R5G5B5))
        return D3DERR_NOTAVAILABLE;
    return D3D_OK;
}

HRESULT Direct3D::CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapter_format, DWORD usage,
                                    D3DRESOURCETYPE resource, D3DFORMAT format)
{
    if (!valid_adapter(adapter))
        return D3DERR_INVALIDCALL;
    // Any request for automatic mipmap generation is turned down before the format is looked up.
    if (type != D3DDEVTYPE_HAL || !known_adapter_format(adapter_format) || (usage & D3DUSAGE_AUTOGENMIPMAP))
        return D3DERR_NOTAVAILABLE;
    const FormatInfo* info = format_info(format);
    if (!info)
        return D3DERR_NOTAVAILABLE;
    bool ok = false;
    switch (resource) {
    case D3DRTYPE_SURFACE:
        // Usage flags are tested in priority order: depth-stencil, then render target, then plain.
        // Plain `P8` surfaces are refused even when the table allows `P8` textures.
        if (usage & D3DUSAGE_DEPTHSTENCIL)
            ok = info->depth;
        else if (usage & D3DUSAGE_RENDERTARGET)
            ok = info->render_target;
        else
            ok = info->texture && format != D3DFMT_P8;
        break;
    case D3DRTYPE_TEXTURE:
        if (usage & D3DUSAGE_DEPTHSTENCIL)
            ok = false;
        else if (usage & D3DUSAGE_RENDERTARGET)
            ok = info->render_target;
        else
            ok = info->texture;
        break;
    default:
        ok = false;  // no cube or volume textures
        break;
    }
    return ok ? D3D_OK : D3DERR_NOTAVAILABLE;
}

// The windowed flag is ignored. Only `D3DMULTISAMPLE_NONE` succeeds, and then one quality level is
// reported if a pointer is given.
HRESULT Direct3D::CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT format, BOOL,
                                             D3DMULTISAMPLE_TYPE multisample, DWORD* quality_levels)
{
    if (!valid_adapter(adapter))
        return D3DERR_INVALIDCALL;
    const FormatInfo* info = format_info(format);
    if (type != D3DDEVTYPE_HAL || !info || !(info->render_target || info->depth) || multisample != D3DMULTISAMPLE_NONE)
        return D3DERR_NOTAVAILABLE;
    if (quality_levels)
        *quality_levels = 1;
    return D3D_OK;
}

// Any render-target format pairs with any depth format. Sizes and bit depths are not compared.
HRESULT Direct3D::CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapter_format,
                                         D3DFORMAT render_target_format, D3DFORMAT depth_format)
{
    if (!valid_adapter(adapter))
        return D3DERR_INVALIDCALL;
    const FormatInfo* target = format_info(render_target_format);
    const FormatInfo* depth = format_info(depth_format);
    if (type != D3DDEVTYPE_HAL || !known_adapter_format(adapter_format) || !target || !target->render_target ||
        !depth || !depth->depth)
        return D3DERR_NOTAVAILABLE;
    return D3D_OK;
}

// The device type is not checked here, so a non-HAL type still gets the fixed caps with that type
// recorded.
HRESULT Direct3D::GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps)
{
    if (!caps || !valid_adapter(adapter))
        return D3DERR_INVALIDCALL;
    *caps = make_caps(adapter, type);
    return D3D_OK;
}

HRESULT Direct3D::CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focus_window, DWORD behavior,
                               D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** out)
{
    if (!out || !params || !valid_adapter(adapter))
        return D3DERR_INVALIDCALL;
    *out = nullptr;
    // While positive, this counter fails the next call and counts down; a value of 2 fails two
    // calls. It is checked before the type and window tests, so those calls use up the count too.
    if (fail_device_creations > 0) {
        --fail_device_creations;
        return D3DERR_NOTAVAILABLE;
    }
    if (type != D3DDEVTYPE_HAL)
        return D3DERR_NOTAVAILABLE;
    // The device window takes precedence over the focus window. The SDL window must have been
    // created with the OpenGL flag.
    SDL_Window* window = platform::sdl_window_of(params->hDeviceWindow ? params->hDeviceWindow : focus_window);
    if (!window || !(SDL_GetWindowFlags(window) & SDL_WINDOW_OPENGL))
        return D3DERR_INVALIDCALL;
    // The device gets its own caps record. On a failed `create` it is given back through
    // `Release`, not deleted, and `create`'s `HRESULT` is returned.
    Device* device = new Device(this, adapter, type, behavior, make_caps(adapter, type));
    const HRESULT hr = device->create(window, params);
    if (FAILED(hr)) {
        device->Release();
        return hr;
    }
    *out = device;
    return D3D_OK;
}

}  // namespace platform::d3d9

IDirect3D9* Direct3DCreate9(UINT sdk_version)
{
    // Any SDK version other than the compiled `D3D_SDK_VERSION` is refused. Otherwise an object is
    // returned even when SDL video failed to start.
    if (sdk_version != D3D_SDK_VERSION)
        return nullptr;
    return new platform::d3d9::Direct3D();
}
