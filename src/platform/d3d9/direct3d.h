#pragma once
// The Direct3D object: adapters are SDL's displays; the hardware device kind draws through
// OpenGL. There is no reference rasteriser: it reports no back-buffer format and cannot be
// created, so callers settle on the hardware kind.
#include "platform/d3d9/d3d9.h"
#include "platform/d3d9/resources.h"

#include <vector>

namespace platform::d3d9 {

class Direct3D final : public RefCounted<IDirect3D9> {
public:
    Direct3D();
    ~Direct3D() override;

    UINT GetAdapterCount() override;
    HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER9* identifier) override;
    UINT GetAdapterModeCount(UINT adapter, D3DFORMAT format) override;
    HRESULT EnumAdapterModes(UINT adapter, D3DFORMAT format, UINT mode, D3DDISPLAYMODE* out) override;
    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* mode) override;
    HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapter_format, D3DFORMAT back_buffer_format,
                            BOOL windowed) override;
    HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapter_format, DWORD usage,
                              D3DRESOURCETYPE resource, D3DFORMAT format) override;
    HRESULT CheckDeviceMultiSampleType(UINT adapter, D3DDEVTYPE type, D3DFORMAT format, BOOL windowed,
                                       D3DMULTISAMPLE_TYPE multisample, DWORD* quality_levels) override;
    HRESULT CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapter_format,
                                   D3DFORMAT render_target_format, D3DFORMAT depth_format) override;
    HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS9* caps) override;
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focus_window, DWORD behavior,
                         D3DPRESENT_PARAMETERS* params, IDirect3DDevice9** out) override;

    int fail_device_creations = 0;

private:
    bool valid_adapter(UINT adapter);
    std::vector<D3DDISPLAYMODE> modes(UINT adapter, D3DFORMAT format);
    bool video_started_ = false;
};

// The display format of an SDL display, D3DFMT_UNKNOWN when it has no Direct3D counterpart.
D3DFORMAT desktop_format(int display);

}  // namespace platform::d3d9
