#pragma once
// Objects that live in a device and survive a lost device: each registers with its device,
// drops what it holds in the default pool when the device asks (before every reset) and
// makes it again the next time it is used.
#include "platform/d3d9/d3d9.h"

#include <cstdint>

namespace velto::g::d3d {

class Device;

class Resource {
public:
    explicit Resource(Device* device = nullptr);
    Resource(const Resource&) = delete;
    Resource& operator=(const Resource&) = delete;
    virtual ~Resource();

    virtual void create_video_mem() {}
    virtual void free_video_mem() {}
    virtual void on_attach() {}

    // Moves the resource to another device (null: none), dropping its video memory on the
    // old one and registering it with the new one.
    void attach(Device* device);
    Device* device() const { return device_; }
    // The device is being destroyed: the resource stops reaching it.
    void device_gone() { device_ = nullptr; }

protected:
    Device* device_ = nullptr;
};

// A resource with one Direct3D object, released with it.
class ResourceD3D : public Resource {
public:
    explicit ResourceD3D(Device* device = nullptr) : Resource(device) {}
    ~ResourceD3D() override;

protected:
    IUnknown* d3d_object_ = nullptr;
};

class BaseTexture : public ResourceD3D {
public:
    explicit BaseTexture(Device* device = nullptr) : ResourceD3D(device) {}
    // Binds the texture to a stage, making and filling its video memory first.
    virtual void set(DWORD stage) = 0;
    // Bytes the texture takes in video memory.
    virtual std::uint32_t n_bytes() { return 0; }

protected:
    std::uint32_t base_field_ = 0;
};

}  // namespace velto::g::d3d
