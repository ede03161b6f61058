#pragma once
// Draw: a copy that honours the source's colour key and blends sources that
// carry alpha (Rgba8888, Rgba5551, Rgba4444) over the target with blend_pel.
// Sources without alpha and palettised sources are drawn by the copy loops.

#include "g/ops/op.h"

namespace velto::g {

// First stage, visited by the target: as OpAssignStd's.
class OpDrawStd : public BOp {
public:
    VELTO_G_OP_VISITS
};

// Second stage for target struct P, visited by the source.
template <PixelStruct P>
class OpDrawStdImplementation : public OpDrawStd {
public:
    explicit OpDrawStdImplementation(const OpDrawStd& op) : OpDrawStd(op) {}
    VELTO_G_OP_VISITS
};

extern template class OpDrawStdImplementation<Rgbx8888>;
extern template class OpDrawStdImplementation<Rgba8888>;
extern template class OpDrawStdImplementation<Rgb888>;
extern template class OpDrawStdImplementation<Rgb565>;
extern template class OpDrawStdImplementation<Rgbx5551>;
extern template class OpDrawStdImplementation<Rgba5551>;
extern template class OpDrawStdImplementation<Rgbx4444>;
extern template class OpDrawStdImplementation<Rgba4444>;

}  // namespace velto::g
