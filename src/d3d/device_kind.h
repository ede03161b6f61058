#pragma once
// The device kinds the layer knows, and the Direct3D device type of each.
#include "platform/d3d9/d3d9.h"

namespace velto::g::d3d {

enum class DeviceKind : int {
    Ref = 0,            // reference rasteriser
    HalSoftwareVp = 1,  // hardware, software vertex processing
    HalMixedVp = 2,     // hardware, mixed vertex processing
    HalHardwareVp = 3,  // hardware, hardware vertex processing
};

// 1, 2 and 3 are the hardware device; every other value the reference rasteriser.
D3DDEVTYPE d3d_device_type(DeviceKind kind);

}  // namespace velto::g::d3d
