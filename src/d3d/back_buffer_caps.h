#pragma once
// What one back-buffer format allows on an adapter and device kind: its depth-stencil formats,
// its multisampling types, and which texture format the device really uses for each one asked.
#include "d3d/device_kind.h"
#include "platform/d3d9/d3d9.h"

#include <map>
#include <vector>

namespace velto::g::d3d {

using PelEquMap = std::map<D3DFORMAT, D3DFORMAT>;

class BackBufferCaps {
public:
    // Stores the record's adapter, kind and format; fills the depth formats and multisample types.
    void enumerate(IDirect3D9* d3d, UINT adapter, DeviceKind kind, D3DFORMAT format);
    // Fills one map with the first accepted candidate (or 0) of every requested format that
    // has a candidate list for this usage.
    void build_pel_equs(IDirect3D9* d3d, PelEquMap& target, D3DRESOURCETYPE resource, DWORD usage) const;

    D3DFORMAT format = D3DFMT_UNKNOWN;
    std::vector<D3DMULTISAMPLE_TYPE> multisample_types;
    std::vector<D3DFORMAT> depth_formats;
    PelEquMap texture_pel_equs;
    PelEquMap render_target_pel_equs;
    PelEquMap depth_stencil_pel_equs;
    PelEquMap cube_pel_equs;
    PelEquMap cube_render_target_pel_equs;
    PelEquMap cube_depth_stencil_pel_equs;
    PelEquMap volume_pel_equs;
    UINT adapter = 0;
    DeviceKind device_kind = DeviceKind::Ref;
};

// CheckDeviceFormat with the kind's device type: true only for D3D_OK.
bool check_device_format(IDirect3D9* d3d, UINT adapter, DeviceKind kind, D3DFORMAT adapter_format, D3DFORMAT format,
                         DWORD usage, D3DRESOURCETYPE resource);

}  // namespace velto::g::d3d
