/*
 * Implements the two visits of the converting copy. The target's format picks an
 * OpAssignStdImplementation for its pixel struct, or the index copy for index and palettised
 * targets. The source's format then picks the copy loop from copy_loops.h, where run_assign
 * chooses the keyed or plain form by the source's colour key. Reserved target formats return
 * without writing, while index and reserved source formats throw NOT IMPLEMENTED.
 */
#include "g/ops/op_assign.h"

#include "g/loops/copy_loops.h"

namespace velto::g {

// First stage: the target's format.
void OpAssignStd::visit_palette() { run_index_copy(*this); }
// Reserved targets are skipped silently, whereas the constant-alpha blend throws for them.
void OpAssignStd::visit(Reserved12*) {}
// run_index_copy writes only when the source is also index-typed; any other source leaves the
// target unchanged.
void OpAssignStd::visit(Index8*) { run_index_copy(*this); }
void OpAssignStd::visit(Reserved10*) {}
void OpAssignStd::visit(Reserved11*) {}
// The implementation is a copy of this operation, so rect, target, source and source_rect carry
// over to the second stage.
void OpAssignStd::visit(Rgbx4444*) { visit_source_with<OpAssignStdImplementation<Rgbx4444>>(*this); }
void OpAssignStd::visit(Rgba4444*) { visit_source_with<OpAssignStdImplementation<Rgba4444>>(*this); }
void OpAssignStd::visit(Rgbx5551*) { visit_source_with<OpAssignStdImplementation<Rgbx5551>>(*this); }
void OpAssignStd::visit(Rgba5551*) { visit_source_with<OpAssignStdImplementation<Rgba5551>>(*this); }
void OpAssignStd::visit(Rgb565*) { visit_source_with<OpAssignStdImplementation<Rgb565>>(*this); }
void OpAssignStd::visit(Rgb888*) { visit_source_with<OpAssignStdImplementation<Rgb888>>(*this); }
void OpAssignStd::visit(Rgba8888*) { visit_source_with<OpAssignStdImplementation<Rgba8888>>(*this); }
void OpAssignStd::visit(Rgbx8888*) { visit_source_with<OpAssignStdImplementation<Rgbx8888>>(*this); }

// Second stage: the source's format, for target struct P.
template <PixelStruct P>
void OpAssignStdImplementation<P>::visit_palette()
{
    // A palettised source is expanded through a 256-entry lookup of its palette converted to P.
    run_assign_palette<P>(*this);
}
template <PixelStruct P>
void OpAssignStdImplementation<P>::visit(Reserved12*)
{
    raise_not_implemented();
}
template <PixelStruct P>
void OpAssignStdImplementation<P>::visit(Index8*)
{
    // Index and reserved source formats have no copy loop into a packed P and throw.
    raise_not_implemented();
}
template <PixelStruct P>
void OpAssignStdImplementation<P>::visit(Reserved10*)
{
    raise_not_implemented();
}
template <PixelStruct P>
void OpAssignStdImplementation<P>::visit(Reserved11*)
{
    raise_not_implemented();
}
template <PixelStruct P>
void OpAssignStdImplementation<P>::visit(Rgbx4444*)
{
    // Same-struct pairs move whole rows with memmove; all other pairs convert pixel by pixel.
    run_assign<P, Rgbx4444>(*this);
}
template <PixelStruct P>
void OpAssignStdImplementation<P>::visit(Rgba4444*)
{
    run_assign<P, Rgba4444>(*this);
}
template <PixelStruct P>
void OpAssignStdImplementation<P>::visit(Rgbx5551*)
{
    run_assign<P, Rgbx5551>(*this);
}
template <PixelStruct P>
void OpAssignStdImplementation<P>::visit(Rgba5551*)
{
    run_assign<P, Rgba5551>(*this);
}
template <PixelStruct P>
void OpAssignStdImplementation<P>::visit(Rgb565*)
{
    run_assign<P, Rgb565>(*this);
}
template <PixelStruct P>
void OpAssignStdImplementation<P>::visit(Rgb888*)
{
    run_assign<P, Rgb888>(*this);
}
template <PixelStruct P>
void OpAssignStdImplementation<P>::visit(Rgba8888*)
{
    run_assign<P, Rgba8888>(*this);
}
template <PixelStruct P>
void OpAssignStdImplementation<P>::visit(Rgbx8888*)
{
    run_assign<P, Rgbx8888>(*this);
}

// These match the extern template declarations in op_assign.h, which stop other files from
// instantiating the class themselves.
template class OpAssignStdImplementation<Rgbx8888>;
template class OpAssignStdImplementation<Rgba8888>;
template class OpAssignStdImplementation<Rgb888>;
template class OpAssignStdImplementation<Rgb565>;
template class OpAssignStdImplementation<Rgbx5551>;
template class OpAssignStdImplementation<Rgba5551>;
template class OpAssignStdImplementation<Rgbx4444>;
template class OpAssignStdImplementation<Rgba4444>;

}  // namespace velto::g
