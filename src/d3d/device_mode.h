#pragma once
// Choosing a device mode (adapter, device kind, back-buffer format, refresh rate,
// multisampling, depth format) for a window or the full screen from the adapter catalogue.
#include "d3d/d3d.h"
#include "platform/d3d9/d3d9.h"

namespace velto::g::d3d {

struct DeviceModeRequest {
    HWND window = nullptr;
    UINT adapter = 0;
    UINT width = 640;
    UINT height = 480;
    int back_buffer_preference = 2;  // row of the full-screen format preference table
    int refresh_choice = 0;          // 0: adapter default; 1: highest listed rate (full screen)
    int full_screen = 1;
    int kind_selector = 0;  // 1..3: only that kind; 4: only the reference device; else any
    UINT back_buffer_count = 2;
    int lockable_back_buffer = 0;
    int multisampling_choice = 0;  // 1: the highest type allowed; else none
    int depth_preference = 2;      // 0: no depth buffer; 1, 2: row set of the depth table
    int stencil_kind = 0;          // row 0..5 inside the depth row set
    int pure_device_wanted = 0;
};

class DeviceMode {
public:
    // Fills the mode from the first device record of the adapter that fits the request;
    // throws velto::Exception when the adapter is unknown or no device fits.
    void create(const DeviceModeRequest& request);

    bool try_device(const DeviceModeRequest& request, const AdapterCaps& adapter, const DeviceCaps& device);
    D3DFORMAT choose_back_buffer_format(const DeviceModeRequest& request, const AdapterCaps& adapter,
                                        const DeviceCaps& device);
    bool mode_available(const AdapterCaps& adapter, const DeviceCaps& device, UINT width, UINT height,
                        D3DFORMAT format) const;
    D3DMULTISAMPLE_TYPE choose_multisample_type(const DeviceModeRequest& request, const BackBufferCaps& caps);
    D3DFORMAT choose_depth_format(const DeviceModeRequest& request, const BackBufferCaps& caps);

    HWND window = nullptr;
    UINT adapter = 0;
    UINT width = 640;
    UINT height = 480;
    UINT refresh_rate = 0;
    D3DFORMAT back_buffer_format = D3DFMT_R5G6B5;
    int full_screen = 1;
    DeviceKind kind = DeviceKind::HalSoftwareVp;
    UINT back_buffer_count = 2;
    int lockable_back_buffer = 0;
    D3DMULTISAMPLE_TYPE multisample_type = D3DMULTISAMPLE_NONE;
    D3DFORMAT depth_format = D3DFMT_UNKNOWN;
    int multithreaded = 0;
    int pure_device = 0;
};

}  // namespace velto::g::d3d
