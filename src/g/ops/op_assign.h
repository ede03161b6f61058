#pragma once
// Converting copy: writes a source rectangle into the target at a position,
// converting every pixel to the target's format and, when the source's colour
// key is on, leaving target pixels alone where the source holds the key.

#include "g/ops/op.h"

namespace velto::g {

// First stage, visited by the target: builds the implementation for the
// target's pixel struct and lets the source visit it. A palettised or type-9
// target gets the index copy; reserved types do nothing.
class OpAssignStd : public BOp {
public:
    VELTO_G_OP_VISITS
};

// Second stage for target struct P, visited by the source: runs the copy loop
// of (P, source struct), the palettised-source loop, or raises
// "NOT IMPLEMENTED" for sources of type 9 to 12 without a palette.
template <PixelStruct P>
class OpAssignStdImplementation : public OpAssignStd {
public:
    explicit OpAssignStdImplementation(const OpAssignStd& op) : OpAssignStd(op) {}
    VELTO_G_OP_VISITS
};

extern template class OpAssignStdImplementation<Rgbx8888>;
extern template class OpAssignStdImplementation<Rgba8888>;
extern template class OpAssignStdImplementation<Rgb888>;
extern template class OpAssignStdImplementation<Rgb565>;
extern template class OpAssignStdImplementation<Rgbx5551>;
extern template class OpAssignStdImplementation<Rgba5551>;
extern template class OpAssignStdImplementation<Rgbx4444>;
extern template class OpAssignStdImplementation<Rgba4444>;

}  // namespace velto::g
