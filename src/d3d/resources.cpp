/*
 * Keeps each resource on its device's registration and attached list. Construction and attach add
 * the resource, and destruction or moving to another device removes it. Moving to another device
 * first drops the video memory held on the old device.
 */
#include "d3d/resources.h"

#include "d3d/device.h"

#include <algorithm>

namespace velto::g::d3d {

namespace {

// Removes every occurrence, so a pointer listed twice is still fully forgotten.
void forget(std::vector<Resource*>& list, Resource* r)
{
    list.erase(std::remove(list.begin(), list.end(), r), list.end());
}

}  // namespace

Resource::Resource(Device* device) { attach(device); }

Resource::~Resource()
{
    if (device_) {
        device_->unregister_resource(this);
        forget(device_->resources().attached, this);
    }
}

void Resource::attach(Device* device)
{
    // Re-attaching to the same device does nothing, which keeps the list free of duplicates.
    if (device == device_)
        return;
    if (device_) {
        free_video_mem();
        device_->unregister_resource(this);
        forget(device_->resources().attached, this);
    }
    device_ = device;
    if (device_) {
        device_->resources().attached.push_back(this);
        device_->register_resource(this);
    }
    // Runs after every real change, including detaching to null.
    on_attach();
}

ResourceD3D::~ResourceD3D()
{
    if (d3d_object_)
        d3d_object_->Release();
}

}  // namespace velto::g::d3d
