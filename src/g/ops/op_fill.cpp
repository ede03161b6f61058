/*
 * Fills a rectangle with a raw pixel value by a two-stage visit. The target's format picks the
 * first stage, which for direct-colour targets builds UOpFillStdImplementation for that struct and
 * has the target visit it again. The second visit calls fill_rect with the byte width of that
 * format. fill_rect cuts the rectangle to the image, locks only that area and writes it row by
 * row. Palettised, Index8 and reserved targets raise in either stage.
 */
#include "g/ops/op_fill.h"

#include <algorithm>
#include <cstring>

namespace velto::g {

// First stage: the target's format.
void UOpFillStd::visit_palette() { raise_not_implemented(); }
void UOpFillStd::visit(Reserved12*) { raise_not_implemented(); }
void UOpFillStd::visit(Index8*) { raise_not_implemented(); }
void UOpFillStd::visit(Reserved10*) { raise_not_implemented(); }
void UOpFillStd::visit(Reserved11*) { raise_not_implemented(); }
// visit_target_with builds the second stage for this struct and has the target visit it again, so
// the second visit sees the same format.
void UOpFillStd::visit(Rgbx4444*) { visit_target_with<UOpFillStdImplementation<Rgbx4444>>(*this); }
void UOpFillStd::visit(Rgba4444*) { visit_target_with<UOpFillStdImplementation<Rgba4444>>(*this); }
void UOpFillStd::visit(Rgbx5551*) { visit_target_with<UOpFillStdImplementation<Rgbx5551>>(*this); }
void UOpFillStd::visit(Rgba5551*) { visit_target_with<UOpFillStdImplementation<Rgba5551>>(*this); }
void UOpFillStd::visit(Rgb565*) { visit_target_with<UOpFillStdImplementation<Rgb565>>(*this); }
void UOpFillStd::visit(Rgb888*) { visit_target_with<UOpFillStdImplementation<Rgb888>>(*this); }
void UOpFillStd::visit(Rgba8888*) { visit_target_with<UOpFillStdImplementation<Rgba8888>>(*this); }
void UOpFillStd::visit(Rgbx8888*) { visit_target_with<UOpFillStdImplementation<Rgbx8888>>(*this); }

// Second stage: only the width of the visiting type matters.
template <PixelStruct P>
void UOpFillStdImplementation<P>::visit_palette()
{
    raise_not_implemented();
}
template <PixelStruct P>
void UOpFillStdImplementation<P>::visit(Reserved12*)
{
    raise_not_implemented();
}
template <PixelStruct P>
void UOpFillStdImplementation<P>::visit(Index8*)
{
    raise_not_implemented();
}
template <PixelStruct P>
void UOpFillStdImplementation<P>::visit(Reserved10*)
{
    raise_not_implemented();
}
template <PixelStruct P>
void UOpFillStdImplementation<P>::visit(Reserved11*)
{
    raise_not_implemented();
}
template <PixelStruct P>
void UOpFillStdImplementation<P>::visit(Rgbx4444*)
{
    // All 16-bit formats share the two-byte loop, and only the value's low 16 bits are written.
    fill_rect<2>(*target, *rect, colour);
}
template <PixelStruct P>
void UOpFillStdImplementation<P>::visit(Rgba4444*)
{
    fill_rect<2>(*target, *rect, colour);
}
template <PixelStruct P>
void UOpFillStdImplementation<P>::visit(Rgbx5551*)
{
    fill_rect<2>(*target, *rect, colour);
}
template <PixelStruct P>
void UOpFillStdImplementation<P>::visit(Rgba5551*)
{
    fill_rect<2>(*target, *rect, colour);
}
template <PixelStruct P>
void UOpFillStdImplementation<P>::visit(Rgb565*)
{
    fill_rect<2>(*target, *rect, colour);
}
template <PixelStruct P>
void UOpFillStdImplementation<P>::visit(Rgb888*)
{
    fill_rect<3>(*target, *rect, colour);
}
template <PixelStruct P>
void UOpFillStdImplementation<P>::visit(Rgba8888*)
{
    // Both 32-bit formats write the value whole, its alpha or padding byte included.
    fill_rect<4>(*target, *rect, colour);
}
template <PixelStruct P>
void UOpFillStdImplementation<P>::visit(Rgbx8888*)
{
    fill_rect<4>(*target, *rect, colour);
}

template <PixelStruct P>
template <int Bytes>
void UOpFillStdImplementation<P>::fill_rect(Image& image, const Rect& rect, uint32_t value)
{
    // The rectangle is cut to the image with right and bottom exclusive; for example {-5, 2, 300,
    // 50} on a 256 by 40 image becomes {0, 2, 256, 40}.
    const Rect area{std::max(rect.left, 0), std::max(rect.top, 0), std::min(rect.right, image.width()),
                    std::min(rect.bottom, image.height())};
    // An area that empty() reports, such as a rectangle wholly outside the image, returns before
    // any lock.
    if (area.empty())
        return;
    Image::Lock lock;
    image.lock(lock, &area, Image::lock_read_write);
    // Without bits from the lock nothing is written.
    if (!lock.bits)
        return;
    const int32_t w = area.width();
    uint8_t* row = lock.bits;
    // lock.bits is taken as the area's top-left pixel, and each row starts pitch bytes after the
    // one before.
    for (int32_t j = 0; j < area.height(); ++j, row += lock.pitch) {
        if constexpr (Bytes == 4) {
            std::fill_n(reinterpret_cast<uint32_t*>(row), w, value);
        } else if constexpr (Bytes == 2) {
            // The cast keeps the low 16 bits: 0x0001F800 writes 0xF800.
            std::fill_n(reinterpret_cast<uint16_t*>(row), w, static_cast<uint16_t>(value));
        } else {
            // Three bytes go low byte first and the top byte is dropped: 0x00112233 writes 33 22
            // 11 at each pixel, and memcpy stores them at any alignment.
            const uint8_t pel[3] = {uint8_t(value), uint8_t(value >> 8), uint8_t(value >> 16)};
            for (int32_t i = 0; i < w; ++i)
                std::memcpy(row + 3 * i, pel, 3);
        }
    }
}

// Instances for the eight direct-colour structs the first stage builds, matching the header's
// extern declarations.
template class UOpFillStdImplementation<Rgbx8888>;
template class UOpFillStdImplementation<Rgba8888>;
template class UOpFillStdImplementation<Rgb888>;
template class UOpFillStdImplementation<Rgb565>;
template class UOpFillStdImplementation<Rgbx5551>;
template class UOpFillStdImplementation<Rgba5551>;
template class UOpFillStdImplementation<Rgbx4444>;
template class UOpFillStdImplementation<Rgba4444>;

}  // namespace velto::g
