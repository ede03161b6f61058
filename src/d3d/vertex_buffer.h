#pragma once
// A vertex buffer of the device with a write position: batches append behind it without
// overwriting what the device may still draw, and start over once a frame is presented.
#include "d3d/resources.h"

#include <cstdint>

namespace velto::g::d3d {

class VertexBuffer : public ResourceD3D {
public:
    explicit VertexBuffer(Device* device = nullptr) : ResourceD3D(device) {}
    ~VertexBuffer() override;

    // Capacity = length rounded up to 32 bytes; the Direct3D buffer is made when first used.
    void init(UINT length, DWORD usage, D3DPOOL pool);
    void create_video_mem() override;
    void free_video_mem() override;

    // A discarding or no-overwrite lock moves the write position to the end of the range.
    void* lock(UINT offset, UINT length, DWORD flags);
    void unlock();
    // Binds the buffer as stream 0.
    void set_stream_source(DWORD ignored, UINT stride, UINT offset);
    // The next writer finds no room and starts the buffer over.
    void reset_position() { position_ = capacity_; }

    UINT capacity() const { return capacity_; }
    int lock_count() const { return lock_count_; }
    UINT position() const { return position_; }
    DWORD usage() const { return usage_; }
    D3DPOOL pool() const { return pool_; }
    IDirect3DVertexBuffer9* buffer() const { return static_cast<IDirect3DVertexBuffer9*>(d3d_object_); }

private:
    UINT position_ = 0;
    DWORD usage_ = 0;
    D3DPOOL pool_ = D3DPOOL_DEFAULT;
    UINT capacity_ = 0;
    int lock_count_ = 0;
};

}  // namespace velto::g::d3d
