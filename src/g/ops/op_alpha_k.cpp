/*
 * Blends a source rectangle onto a destination channel by channel with a constant factor k, after
 * a two-stage dispatch. The destination's format picks a BOpAlphaKImplementation, and the source's
 * format then picks run_alpha_k, or run_alpha_k_palette for a palettised source. Those walk the
 * clipped pair of rectangles with for_each_pel and call alpha_k_blend, whose rule for each pair is
 * fixed at compile time by alpha_k_rule. Keyed loops skip source pixels that match the colour key.
 * Index and reserved formats, whether destination or unpaletted source, raise NOT IMPLEMENTED.
 */
#include "g/ops/op_alpha_k.h"

#include "g/loops/pair_loop.h"
#include "g/pixels/convert_pel.h"

#include <cstring>
#include <type_traits>

namespace velto::g {

namespace {

// Field F of v moved down to bit 0 and masked by channel_mask(F.bits).
template <ChannelField F>
constexpr uint32_t field_of(uint32_t v)
{
    return (v >> F.shift) & channel_mask(F.bits);
}

// The bits that field F occupies in a packed value; used to clear the field before writing it.
template <ChannelField F>
constexpr uint32_t field_mask()
{
    return channel_mask(F.bits) << F.shift;
}

// (s x k >> 8) + (d x (256 - k) >> 8) in one field; the other bits of d stay.
template <ChannelField F>
constexpr uint32_t mix_field(uint32_t out, uint32_t d, uint32_t s, uint32_t k)
{
    // Each product is shifted on its own, so the sum never exceeds the field's maximum. Example:
    // 8-bit s 200, d 100, k 128 gives 100 + 50 = 150, and k 0 returns d exactly.
    const uint32_t v = ((field_of<F>(s) * k) >> 8) + ((field_of<F>(d) * (256u - k)) >> 8);
    return (out & ~field_mask<F>()) | ((v & channel_mask(F.bits)) << F.shift);
}

// d + ((s - d) x k >> 8), the shift rounding towards minus infinity.
template <ChannelField F>
constexpr uint32_t step_field(uint32_t out, uint32_t d, uint32_t s, uint32_t k)
{
    const int32_t dv = int32_t(field_of<F>(d));
    // The signed shift floors the step. For a 5-bit field, d 31, s 0, k 128 gives -3968 >> 8 =
    // -16, so 15. With k 255 the result reaches s (0), while s 31, d 0, k 255 gives 30.
    const int32_t v = dv + ((int32_t(field_of<F>(s)) - dv) * int32_t(k) >> 8);
    return (out & ~field_mask<F>()) | ((uint32_t(v) & channel_mask(F.bits)) << F.shift);
}

template <PixelStruct D>
constexpr uint32_t mix_colour(uint32_t d, uint32_t s, uint32_t k)
{
    // Starting from d keeps every bit outside red, green and blue, such as alpha or padding, as in
    // the destination.
    uint32_t out = mix_field<D::red>(d, d, s, k);
    out = mix_field<D::green>(out, d, s, k);
    return mix_field<D::blue>(out, d, s, k);
}

}  // namespace

template <PixelStruct D, PixelStruct S>
uint32_t alpha_k_blend(uint32_t d, uint32_t s, uint32_t k)
{
    // The rule is a constant for each pair, so each instantiation compiles one branch only.
    constexpr AlphaKRule rule = alpha_k_rule<D, S>();
    if constexpr (rule == AlphaKRule::plain) {
        // Plain mixes even at k 255: 8-bit s 255, d 0 gives 254.
        return mix_colour<D>(d, s, k);
    } else if constexpr (rule == AlphaKRule::difference) {
        uint32_t out = step_field<D::red>(d, d, s, k);
        out = step_field<D::green>(out, d, s, k);
        return step_field<D::blue>(out, d, s, k);
    } else {
        // k 0 and k 255 bypass the mix, so the destination stays exact or the source is stored
        // exactly.
        if (k == 0)
            return d;
        if (k == 255) {
            // whole stores s untouched, bits outside the colour channels included. converting
            // stores convert_value of s into D, with d as its second argument.
            if constexpr (rule == AlphaKRule::whole)
                return s;
            else
                return convert_value<S, D>(s, d);
        }
        // A source of another struct is converted to D first, so mix_colour sees matching field
        // layouts.
        if constexpr (std::is_same_v<S, D>)
            return mix_colour<D>(d, s, k);
        else
            return mix_colour<D>(d, convert_value<S, D>(s, d), k);
    }
}

namespace {

template <PixelStruct D, PixelStruct S, bool Keyed>
void blend_rect(Image& target, int32_t x, int32_t y, Image& source, const Rect& from, uint32_t k)
{
    // The key is read once, outside the per-pixel loop.
    const uint32_t key = source.key_pixel();
    for_each_pel<D, S>(target, x, y, source, from, [key, k](D& d, const S& s) {
        const uint32_t sv = s.value();
        if constexpr (Keyed) {
            // Keyed is a template argument, so the unkeyed loop carries no key test.
            if (matches_key<S>(sv, key))
                return;
        }
        d.set_value(alpha_k_blend<D, S>(d.value(), sv, k));
    });
}

// A palette source: its entries converted to D once, before any lock; the index byte picks one.
template <PixelStruct D, bool Keyed>
void blend_rect_palette(Image& target, int32_t x, int32_t y, Image& source, const Rect& from, uint32_t k)
{
    Palette* palette = source.format().palette();
    // The converted entries are fetched before for_each_pel locks the images, as a flat byte table
    // of D-format entries.
    const uint8_t* entries = palette->converted(D::type);
    const uint32_t count = palette->size();
    const uint32_t key = source.key_pixel();
    for_each_pel<D, Index8>(target, x, y, source, from, [=](D& d, const Index8& s) {
        if constexpr (Keyed) {
            // The raw index is compared with the whole 32-bit key, so a key above 255 never
            // matches.
            if (uint32_t(s.index) == key)
                return;
        }
        // An index past the table reads entry 0, as the palette's own reads do.
        const uint32_t i = s.index < count ? s.index : 0;
        D entry;
        // memcpy reads the entry into a local D, so the byte table needs no alignment for D.
        std::memcpy(&entry, entries + std::size_t(i) * sizeof(D), sizeof(D));
        // The entries already have D's format, so D's same-struct rule applies.
        d.set_value(alpha_k_blend<D, D>(d.value(), entry.value(), k));
    });
}

template <PixelStruct D, PixelStruct S>
void run_alpha_k(const BOpAlphaK& op)
{
    // The target position is op.rect's top-left, or (0,0) without one; the size is the source
    // rectangle, or the whole source without one.
    const PairArea area = pair_area(op);
    if (op.source->key_on())
        blend_rect<D, S, true>(*op.target, area.x, area.y, *op.source, area.from, op.factor);
    else
        blend_rect<D, S, false>(*op.target, area.x, area.y, *op.source, area.from, op.factor);
}

template <PixelStruct D>
void run_alpha_k_palette(const BOpAlphaK& op)
{
    const PairArea area = pair_area(op);
    // Without a palette, or with zero entries, nothing is written. This guard also ensures entry 0
    // exists for the out-of-range fallback.
    if (!op.source->format().palette() || op.source->format().palette()->size() == 0)
        return;
    if (op.source->key_on())
        blend_rect_palette<D, true>(*op.target, area.x, area.y, *op.source, area.from, op.factor);
    else
        blend_rect_palette<D, false>(*op.target, area.x, area.y, *op.source, area.from, op.factor);
}

}  // namespace

// First stage: the destination's format.
void BOpAlphaK::visit_palette() { raise_not_implemented(); }
// Palette, index and reserved destinations have no blend and throw.
void BOpAlphaK::visit(Reserved12*) { raise_not_implemented(); }
void BOpAlphaK::visit(Index8*) { raise_not_implemented(); }
void BOpAlphaK::visit(Reserved10*) { raise_not_implemented(); }
void BOpAlphaK::visit(Reserved11*) { raise_not_implemented(); }
// Copies this operation into the implementation for the destination struct, so all its fields
// carry over, and lets the source's format select the loop.
void BOpAlphaK::visit(Rgbx4444*) { visit_source_with<BOpAlphaKImplementation<Rgbx4444>>(*this); }
void BOpAlphaK::visit(Rgba4444*) { visit_source_with<BOpAlphaKImplementation<Rgba4444>>(*this); }
void BOpAlphaK::visit(Rgbx5551*) { visit_source_with<BOpAlphaKImplementation<Rgbx5551>>(*this); }
void BOpAlphaK::visit(Rgba5551*) { visit_source_with<BOpAlphaKImplementation<Rgba5551>>(*this); }
void BOpAlphaK::visit(Rgb565*) { visit_source_with<BOpAlphaKImplementation<Rgb565>>(*this); }
void BOpAlphaK::visit(Rgb888*) { visit_source_with<BOpAlphaKImplementation<Rgb888>>(*this); }
void BOpAlphaK::visit(Rgba8888*) { visit_source_with<BOpAlphaKImplementation<Rgba8888>>(*this); }
void BOpAlphaK::visit(Rgbx8888*) { visit_source_with<BOpAlphaKImplementation<Rgbx8888>>(*this); }

// Second stage: the source's format, for destination struct D.
template <PixelStruct D>
void BOpAlphaKImplementation<D>::visit_palette()
{
    // A source with a palette blends through its entries converted to D, whatever its type code.
    run_alpha_k_palette<D>(*this);
}
template <PixelStruct D>
void BOpAlphaKImplementation<D>::visit(Reserved12*)
{
    // Index and reserved source formats have no loop and throw.
    raise_not_implemented();
}
template <PixelStruct D>
void BOpAlphaKImplementation<D>::visit(Index8*)
{
    raise_not_implemented();
}
template <PixelStruct D>
void BOpAlphaKImplementation<D>::visit(Reserved10*)
{
    raise_not_implemented();
}
template <PixelStruct D>
void BOpAlphaKImplementation<D>::visit(Reserved11*)
{
    raise_not_implemented();
}
template <PixelStruct D>
void BOpAlphaKImplementation<D>::visit(Rgbx4444*)
{
    // Each of the eight packed source formats runs the loop of (D, that format).
    run_alpha_k<D, Rgbx4444>(*this);
}
template <PixelStruct D>
void BOpAlphaKImplementation<D>::visit(Rgba4444*)
{
    run_alpha_k<D, Rgba4444>(*this);
}
template <PixelStruct D>
void BOpAlphaKImplementation<D>::visit(Rgbx5551*)
{
    run_alpha_k<D, Rgbx5551>(*this);
}
template <PixelStruct D>
void BOpAlphaKImplementation<D>::visit(Rgba5551*)
{
    run_alpha_k<D, Rgba5551>(*this);
}
template <PixelStruct D>
void BOpAlphaKImplementation<D>::visit(Rgb565*)
{
    run_alpha_k<D, Rgb565>(*this);
}
template <PixelStruct D>
void BOpAlphaKImplementation<D>::visit(Rgb888*)
{
    run_alpha_k<D, Rgb888>(*this);
}
template <PixelStruct D>
void BOpAlphaKImplementation<D>::visit(Rgba8888*)
{
    run_alpha_k<D, Rgba8888>(*this);
}
template <PixelStruct D>
void BOpAlphaKImplementation<D>::visit(Rgbx8888*)
{
    run_alpha_k<D, Rgbx8888>(*this);
}

// The member definitions exist only in this file, so these eight destination structs are the
// instantiations other files can link to.
template class BOpAlphaKImplementation<Rgbx8888>;
template class BOpAlphaKImplementation<Rgba8888>;
template class BOpAlphaKImplementation<Rgb888>;
template class BOpAlphaKImplementation<Rgb565>;
template class BOpAlphaKImplementation<Rgbx5551>;
template class BOpAlphaKImplementation<Rgba5551>;
template class BOpAlphaKImplementation<Rgbx4444>;
template class BOpAlphaKImplementation<Rgba4444>;

// Every pair's per-pixel rule, for direct use and tests.
#define VELTO_G_ALPHA_K_SOURCES(D)                                                                                     \
    template uint32_t alpha_k_blend<D, Rgbx8888>(uint32_t, uint32_t, uint32_t);                                        \
    template uint32_t alpha_k_blend<D, Rgba8888>(uint32_t, uint32_t, uint32_t);                                        \
    template uint32_t alpha_k_blend<D, Rgb888>(uint32_t, uint32_t, uint32_t);                                          \
    template uint32_t alpha_k_blend<D, Rgb565>(uint32_t, uint32_t, uint32_t);                                          \
    template uint32_t alpha_k_blend<D, Rgbx5551>(uint32_t, uint32_t, uint32_t);                                        \
    template uint32_t alpha_k_blend<D, Rgba5551>(uint32_t, uint32_t, uint32_t);                                        \
    template uint32_t alpha_k_blend<D, Rgbx4444>(uint32_t, uint32_t, uint32_t);                                        \
    template uint32_t alpha_k_blend<D, Rgba4444>(uint32_t, uint32_t, uint32_t);
// Emits alpha_k_blend for all 64 destination and source pairs, since its definition lives only in
// this file.
VELTO_G_ALPHA_K_SOURCES(Rgbx8888)
VELTO_G_ALPHA_K_SOURCES(Rgba8888)
VELTO_G_ALPHA_K_SOURCES(Rgb888)
VELTO_G_ALPHA_K_SOURCES(Rgb565)
VELTO_G_ALPHA_K_SOURCES(Rgbx5551)
VELTO_G_ALPHA_K_SOURCES(Rgba5551)
VELTO_G_ALPHA_K_SOURCES(Rgbx4444)
VELTO_G_ALPHA_K_SOURCES(Rgba4444)
#undef VELTO_G_ALPHA_K_SOURCES

}  // namespace velto::g
