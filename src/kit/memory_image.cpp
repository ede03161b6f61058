#include "kit/memory_image.h"

namespace Kit {

MemoryImage::MemoryImage() {}

MemoryImage::MemoryImage(KitAppBase* app) : mApp(app) {}

MemoryImage::~MemoryImage() {}

}  // namespace Kit
