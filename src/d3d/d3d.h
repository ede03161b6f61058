#pragma once
// Direct3D start-up: the process-wide Direct3D object and the catalogue of adapters, their
// display modes and, per usable device kind, the capabilities and accepted back buffers.
// Also the format functions shared by the layer.
#include "d3d/back_buffer_caps.h"
#include "d3d/device_kind.h"
#include "platform/d3d9/d3d9.h"

#include <boost/shared_ptr.hpp>

#include <vector>

namespace velto::g::d3d {

struct AdapterMode {
    UINT width = 0;
    UINT height = 0;
    UINT refresh_rate = 0;
    D3DFORMAT format = D3DFMT_UNKNOWN;
};

class DeviceCaps {
public:
    // Fills the record for one adapter and kind: caps, then the accepted back buffers.
    void fill(IDirect3D9* d3d, UINT adapter, DeviceKind kind);
    // The back-buffer record of a format, or null.
    BackBufferCaps* back_buffer(D3DFORMAT format) const;

    DeviceKind kind = DeviceKind::Ref;
    D3DCAPS9 caps{};
    std::vector<boost::shared_ptr<BackBufferCaps>> back_buffers;
};

class AdapterCaps {
public:
    void enumerate_adapters(IDirect3D9* d3d, UINT adapter);
    // The device record of a kind, or null.
    DeviceCaps* device(DeviceKind kind) const;

    UINT ordinal = 0;
    D3DADAPTER_IDENTIFIER9 identifier{};
    std::vector<boost::shared_ptr<AdapterMode>> modes;
    std::vector<boost::shared_ptr<DeviceCaps>> devices;
    UINT display_width = 0;
    UINT display_height = 0;
    UINT display_refresh_rate = 0;
    D3DFORMAT display_format = D3DFMT_UNKNOWN;
};

// Makes the Direct3D object and the adapter catalogue (running exit first when started);
// throws velto::Exception when there is no adapter.
void init();
// Frees the catalogue and releases the Direct3D object.
void exit();

// The Direct3D object: null before init and after exit.
IDirect3D9* direct3d();
// The catalogue, highest ordinal first.
std::vector<AdapterCaps*>& adapters();
// The record of an adapter ordinal, or null.
AdapterCaps* find_adapter(UINT ordinal);

// The SDK name of a format ("D3DFMT_A8R8G8B8"); other values as decimal digits in a buffer
// that the next such call overwrites.
const char* d3d_format_name(D3DFORMAT format);
// Bytes per pixel; throws velto::Exception for a format outside the table.
int n_bytes(D3DFORMAT format);
// The pixel-library type code of a format (0 for none).
int d3d_pel_type(D3DFORMAT format);

}  // namespace velto::g::d3d
