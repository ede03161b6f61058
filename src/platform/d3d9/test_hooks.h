#pragma once
// Test controls of the Direct3D layer: lose a device and let it be reset again, make resource
// or device creation fail, and record the state calls a device receives. They let tests run
// every recovery path of the code above without a real driver losing anything.
#include "platform/d3d9/d3d9.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::d3d9::test {

enum class Health {
    Operational,
    Lost,      // Present and TestCooperativeLevel report D3DERR_DEVICELOST; drawing does nothing (also for
               // good once the window's display has gone)
    NotReset,  // TestCooperativeLevel reports D3DERR_DEVICENOTRESET until Reset succeeds
};

// One recorded device call: the method name and up to three arguments (pointers as numbers).
struct Call {
    std::string method;
    std::uint64_t a = 0, b = 0, c = 0;
    bool operator==(const Call&) const = default;
};

void set_health(IDirect3DDevice9* device, Health health);
Health health(IDirect3DDevice9* device);

// The next `count` resource creations of the device fail with `result`.
void fail_resource_creation(IDirect3DDevice9* device, int count, HRESULT result = D3DERR_OUTOFVIDEOMEMORY);
// The next `count` CreateDevice calls of the object fail with D3DERR_NOTAVAILABLE.
void fail_device_creation(IDirect3D9* d3d, int count);

// State calls (SetRenderState, SetTextureStageState, SetSamplerState, SetTexture, SetStreamSource,
// SetFVF, SetPaletteEntries, SetCurrentTexturePalette, SetScissorRect, Reset, Present,
// TestCooperativeLevel) are appended to `sink` until it is set to nullptr again.
void record_calls(IDirect3DDevice9* device, std::vector<Call>* sink);

// Live resources of the default pool that are not the device's own back buffer and depth buffer.
int live_default_pool_resources(IDirect3DDevice9* device);

// Frames the device has copied into its window.
std::uint64_t frames_presented(IDirect3DDevice9* device);

// Bytes of pixels the texture keeps in system memory beside GL's copy.
std::size_t system_memory_bytes(IDirect3DTexture9* texture);

}  // namespace platform::d3d9::test
