#pragma once
// The software image: 32-bit ARGB pixels in memory, tracked by the application so that its
// textures can be re-made after a device change. This is the part the application shell uses.
#include "kit/image.h"

namespace Kit {

class KitAppBase;

class MemoryImage : public Image {
public:
    MemoryImage();
    explicit MemoryImage(KitAppBase* app);
    ~MemoryImage() override;
    MemoryImage(const MemoryImage&) = delete;
    MemoryImage& operator=(const MemoryImage&) = delete;

    // Re-attaches to the current renderer after a device change.
    virtual void ReInit() {}
    // Drops pixel data kept in the renderer's native format (the bits remain).
    virtual void DeleteNativeData() {}
    // Drops the software and 3D buffers derived from the bits.
    virtual void DeleteExtraBuffers() {}

    KitAppBase* mApp = nullptr;
    void* mTextureData = nullptr;  // the renderer's texture record, owned by the renderer
};

}  // namespace Kit
