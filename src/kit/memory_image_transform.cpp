// MemoryImage's transformed blits: float position, rotation, stretching, matrix and triangles.
// Not drawn in software yet: each one leaves the destination unchanged.
#include "kit/memory_image.h"

namespace Kit {

void MemoryImage::BltF(Image*, float, float, const Rect&, const Rect&, const Color&, int) {}

void MemoryImage::BltRotated(Image*, float, float, const Rect&, const Rect&, const Color&, int, double, float, float)
{
}

void MemoryImage::StretchBlt(Image*, const Rect&, const Rect&, const Rect&, const Color&, int, bool) {}

void MemoryImage::BltMatrix(Image*, float, float, const Matrix3&, const Rect&, const Color&, int, const Rect&, bool)
{
}

void MemoryImage::BltTrianglesTex(Image*, const TriangleVertex*, int, const Rect&, const Color&, int, float, float,
                                  bool)
{
}

}  // namespace Kit
