#pragma once
// Rectangle fill: sets every pixel of the operation's rectangle to the
// operation's colour, a pixel value in the target's own format, unconverted.

#include "g/ops/op.h"

namespace velto::g {

// First stage: builds the implementation for the target's struct and lets the
// target visit it again. Palettised targets and types 9 to 12 raise
// "NOT IMPLEMENTED".
class UOpFillStd : public UOp {
public:
    VELTO_G_OP_VISITS
};

// Second stage: the fill loop for the width of the visiting pixel type.
template <PixelStruct P>
class UOpFillStdImplementation : public UOpFillStd {
public:
    explicit UOpFillStdImplementation(const UOpFillStd& op) : UOpFillStd(op) {}
    VELTO_G_OP_VISITS

    // Writes the low Bytes bytes of the value into every pixel of the
    // rectangle, cut to the image's bounds.
    template <int Bytes>
    static void fill_rect(Image& image, const Rect& rect, uint32_t value);
};

extern template class UOpFillStdImplementation<Rgbx8888>;
extern template class UOpFillStdImplementation<Rgba8888>;
extern template class UOpFillStdImplementation<Rgb888>;
extern template class UOpFillStdImplementation<Rgb565>;
extern template class UOpFillStdImplementation<Rgbx5551>;
extern template class UOpFillStdImplementation<Rgba5551>;
extern template class UOpFillStdImplementation<Rgbx4444>;
extern template class UOpFillStdImplementation<Rgba4444>;

}  // namespace velto::g
