/*
 * Manages one device vertex buffer whose Direct3D object is made lazily: init only records
 * capacity, usage and pool, and lock and set_stream_source create the buffer before touching it.
 * free_video_mem releases only default-pool buffers, so a managed buffer keeps its object.
 */
#include "d3d/vertex_buffer.h"

#include "d3d/device.h"
#include "d3d/excd3d.h"

namespace velto::g::d3d {

VertexBuffer::~VertexBuffer() { VertexBuffer::free_video_mem(); }

void VertexBuffer::init(UINT length, DWORD usage, D3DPOOL pool)
{
    // Rounds up to a multiple of 32: length 100 gives (99 | 31) + 1 = 128, length 96 stays 96, and
    // length 0 wraps to 0xFFFFFFFF and rounds to 0.
    capacity_ = ((length - 1) | 31) + 1;
    usage_ = usage;
    pool_ = pool;
    position_ = 0;
}

void VertexBuffer::create_video_mem()
{
    if (!d3d_object_)
        d3d_object_ = device_->create_vertex_buffer(capacity_, usage_, 0, pool_);
}

void VertexBuffer::free_video_mem()
{
    if (d3d_object_ && pool_ == D3DPOOL_DEFAULT) {
        d3d_object_->Release();
        d3d_object_ = nullptr;
    }
}

void* VertexBuffer::lock(UINT offset, UINT length, DWORD flags)
{
    create_video_mem();
    void* data = nullptr;
    check_res(buffer()->Lock(offset, length, &data, flags));
    ++lock_count_;
    // A plain lock leaves the write position where it was.
    if (flags & (D3DLOCK_DISCARD | D3DLOCK_NOOVERWRITE))
        position_ = offset + length;
    return data;
}

void VertexBuffer::unlock()
{
    check_res(buffer()->Unlock());
    --lock_count_;
}

void VertexBuffer::set_stream_source(DWORD, UINT stride, UINT offset)
{
    create_video_mem();
    device_->set_stream_source(0, buffer(), stride, offset);
}

}  // namespace velto::g::d3d
