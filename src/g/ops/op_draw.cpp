/*
 * Draws one image onto another by a two-stage visit. The target's format picks the first stage:
 * palettised and Index8 targets take the index copy at once, and each direct-colour target builds
 * OpDrawStdImplementation for its struct and hands it to the source. The source's format then
 * picks the loop: Rgba sources blend with blend_pel, in an unkeyed and a keyed form, other
 * direct-colour sources go through run_assign and palettised sources through run_assign_palette.
 */
#include "g/ops/op_draw.h"

#include "g/loops/copy_loops.h"
#include "g/loops/pixel_loop.h"
#include "g/pixels/blend_pel.h"

namespace velto::g {

namespace {

// Draw loops for sources with alpha. The keyed form skips pixels equal to the
// raw key over the whole pixel, alpha included.
template <PixelStruct D, PixelStruct S>
VELTO_PIXEL_LOOP void blend_row(D* t, const S* s, int32_t w)
{
    for (int32_t i = 0; i < w; ++i)
        blend_pel(&t[i], &s[i]);
}

template <PixelStruct D, PixelStruct S>
void draw_blend(Image& target, int32_t x, int32_t y, Image& source, const Rect& from)
{
    // The unkeyed form works a row at a time through blend_row; the keyed form below needs a test
    // per pixel and so uses for_each_pel.
    for_each_row<D, S>(target, x, y, source, from, blend_row<D, S>);
}

template <PixelStruct D, PixelStruct S>
void draw_blend_keyed(Image& target, int32_t x, int32_t y, Image& source, const Rect& from)
{
    // The key is read once and captured by value, so the per-pixel test does not call back into
    // the source.
    const uint32_t key = source.key_pixel();
    for_each_pel<D, S>(target, x, y, source, from, [key](D& t, const S& s) {
        if (!matches_key<S>(s.value(), key))
            blend_pel(&t, &s);
    });
}

template <PixelStruct D, PixelStruct S>
void run_draw(const BOp& op)
{
    // run_pair_loop receives both loops and selects between the unkeyed and the keyed one for the
    // operation.
    run_pair_loop<draw_blend<D, S>, draw_blend_keyed<D, S>>(op);
}

}  // namespace

// First stage: the target's format.
void OpDrawStd::visit_palette() { run_index_copy(*this); }
// Reserved targets return without drawing and without raising, unlike the second stage, which
// raises for reserved sources.
void OpDrawStd::visit(Reserved12*) {}
// An Index8 target takes the same index copy as a palettised one and never reaches the second
// stage.
void OpDrawStd::visit(Index8*) { run_index_copy(*this); }
void OpDrawStd::visit(Reserved10*) {}
void OpDrawStd::visit(Reserved11*) {}
// visit_source_with builds the second stage for this target struct and has the source visit it, so
// the source's format picks the loop.
void OpDrawStd::visit(Rgbx4444*) { visit_source_with<OpDrawStdImplementation<Rgbx4444>>(*this); }
void OpDrawStd::visit(Rgba4444*) { visit_source_with<OpDrawStdImplementation<Rgba4444>>(*this); }
void OpDrawStd::visit(Rgbx5551*) { visit_source_with<OpDrawStdImplementation<Rgbx5551>>(*this); }
void OpDrawStd::visit(Rgba5551*) { visit_source_with<OpDrawStdImplementation<Rgba5551>>(*this); }
void OpDrawStd::visit(Rgb565*) { visit_source_with<OpDrawStdImplementation<Rgb565>>(*this); }
void OpDrawStd::visit(Rgb888*) { visit_source_with<OpDrawStdImplementation<Rgb888>>(*this); }
void OpDrawStd::visit(Rgba8888*) { visit_source_with<OpDrawStdImplementation<Rgba8888>>(*this); }
void OpDrawStd::visit(Rgbx8888*) { visit_source_with<OpDrawStdImplementation<Rgbx8888>>(*this); }

// Second stage: the source's format, for target struct P. Sources without
// alpha and palettised sources run the copy loops.
template <PixelStruct P>
void OpDrawStdImplementation<P>::visit_palette()
{
    // A palettised source is converted to P through run_assign_palette, with no blending.
    run_assign_palette<P>(*this);
}
template <PixelStruct P>
void OpDrawStdImplementation<P>::visit(Reserved12*)
{
    raise_not_implemented();
}
template <PixelStruct P>
void OpDrawStdImplementation<P>::visit(Index8*)
{
    // An Index8 source raises here, though an Index8 target is handled in the first stage.
    raise_not_implemented();
}
template <PixelStruct P>
void OpDrawStdImplementation<P>::visit(Reserved10*)
{
    raise_not_implemented();
}
template <PixelStruct P>
void OpDrawStdImplementation<P>::visit(Reserved11*)
{
    raise_not_implemented();
}
template <PixelStruct P>
void OpDrawStdImplementation<P>::visit(Rgbx4444*)
{
    // Sources without alpha are assigned, not blended.
    run_assign<P, Rgbx4444>(*this);
}
template <PixelStruct P>
void OpDrawStdImplementation<P>::visit(Rgba4444*)
{
    // Sources with alpha go through run_draw, the blend loops above.
    run_draw<P, Rgba4444>(*this);
}
template <PixelStruct P>
void OpDrawStdImplementation<P>::visit(Rgbx5551*)
{
    run_assign<P, Rgbx5551>(*this);
}
template <PixelStruct P>
void OpDrawStdImplementation<P>::visit(Rgba5551*)
{
    run_draw<P, Rgba5551>(*this);
}
template <PixelStruct P>
void OpDrawStdImplementation<P>::visit(Rgb565*)
{
    run_assign<P, Rgb565>(*this);
}
template <PixelStruct P>
void OpDrawStdImplementation<P>::visit(Rgb888*)
{
    run_assign<P, Rgb888>(*this);
}
template <PixelStruct P>
void OpDrawStdImplementation<P>::visit(Rgba8888*)
{
    run_draw<P, Rgba8888>(*this);
}
template <PixelStruct P>
void OpDrawStdImplementation<P>::visit(Rgbx8888*)
{
    run_assign<P, Rgbx8888>(*this);
}

// One instance for each direct-colour struct the first stage hands to visit_source_with, matching
// the header's extern declarations.
template class OpDrawStdImplementation<Rgbx8888>;
template class OpDrawStdImplementation<Rgba8888>;
template class OpDrawStdImplementation<Rgb888>;
template class OpDrawStdImplementation<Rgb565>;
template class OpDrawStdImplementation<Rgbx5551>;
template class OpDrawStdImplementation<Rgba5551>;
template class OpDrawStdImplementation<Rgbx4444>;
template class OpDrawStdImplementation<Rgba4444>;

}  // namespace velto::g
