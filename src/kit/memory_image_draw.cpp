// MemoryImage's software drawing: fills, lines and plain and mirrored blits.
#include "kit/memory_image.h"

namespace Kit {

// Every parameter is unnamed and the body is empty, so a fill, clear or line returns leaving this
// image's pixels as they were.
void MemoryImage::FillRect(const Rect&, const Color&, int) {}
void MemoryImage::ClearRect(const Rect&) {}
void MemoryImage::DrawLine(double, double, double, double, const Color&, int) {}
void MemoryImage::DrawLineAA(double, double, double, double, const Color&, int) {}
void MemoryImage::FillScanLinesWithCoverage(const Span*, int, const Color&, int, const unsigned char*, int, int, int,
                                            int)
{
}
// Blits likewise leave the destination unchanged, whatever the source image or rectangle.
void MemoryImage::Blt(Image*, int, int, const Rect&, const Color&, int) {}
void MemoryImage::BltMirror(Image*, int, int, const Rect&, const Color&, int) {}

}  // namespace Kit
