#pragma once
// Converting copy loops, one plain and one keyed form per (target, source)
// pair of pixel structs, plus the loops for palettised sources and the index
// copy between 8-bit index images. Each is instantiated per pair; the pixel
// rule is copy_value of convert_pel.h, the key rule matches_key.

#include "g/loops/pair_loop.h"
#include "g/loops/pixel_loop.h"
#include "g/pixels/convert_pel.h"

#include <cstring>
#include <type_traits>

namespace velto::g {

template <PixelStruct D, PixelStruct S>
VELTO_PIXEL_LOOP void convert_row(D* t, const S* s, int32_t w)
{
    for (int32_t i = 0; i < w; ++i)
        t[i].set_value(copy_value<S, D>(s[i].value(), t[i].value()));
}

template <PixelStruct D, PixelStruct S>
void assign_copy(Image& target, int32_t x, int32_t y, Image& source, const Rect& from)
{
    if constexpr (std::is_same_v<D, S>) {
        // Whole pixels: one block move per row.
        for_each_row<D, S>(target, x, y, source, from,
                           [](D* t, const S* s, int32_t w) { std::memmove(t, s, size_t(w) * sizeof(D)); });
    } else {
        for_each_row<D, S>(target, x, y, source, from, convert_row<D, S>);
    }
}

template <PixelStruct D, PixelStruct S>
void assign_copy_keyed(Image& target, int32_t x, int32_t y, Image& source, const Rect& from)
{
    const uint32_t key = source.key_pixel();
    for_each_pel<D, S>(target, x, y, source, from, [key](D& t, const S& s) {
        const uint32_t v = s.value();
        if (!matches_key<S>(v, key))
            t.set_value(copy_value<S, D>(v, t.value()));
    });
}

// The source's palette converted to D's type, widened to all 256 indices: an
// index past the palette reads entry 0, so a stray index never reads past it.
template <PixelStruct D>
struct PaletteLookup {
    D entries[256];

    explicit PaletteLookup(Palette& palette)
    {
        const uint8_t* converted = palette.converted(D::type);
        const uint32_t count = palette.size();
        for (uint32_t i = 0; i < 256; ++i) {
            if (count == 0)
                entries[i].set_value(0);
            else
                std::memcpy(&entries[i], converted + size_t(i < count ? i : 0) * sizeof(D), sizeof(D));
        }
    }
};

template <PixelStruct D>
void assign_copy_palette(Image& target, int32_t x, int32_t y, Image& source, const Rect& from)
{
    const PaletteLookup<D> lookup(*source.format().palette());
    for_each_pel<D, Index8>(target, x, y, source, from,
                            [&lookup](D& t, const Index8& s) { t = lookup.entries[s.index]; });
}

// The index is compared with the whole 32-bit key: a key above 255 never matches.
template <PixelStruct D>
void assign_copy_palette_keyed(Image& target, int32_t x, int32_t y, Image& source, const Rect& from)
{
    const PaletteLookup<D> lookup(*source.format().palette());
    const uint32_t key = source.key_pixel();
    for_each_pel<D, Index8>(target, x, y, source, from, [&lookup, key](D& t, const Index8& s) {
        if (s.index != key)
            t = lookup.entries[s.index];
    });
}

// The copy loops of (D, S) and of a palettised source, keyed or plain as the
// source's key flag says.
template <PixelStruct D, PixelStruct S>
void run_assign(const BOp& op)
{
    run_pair_loop<assign_copy<D, S>, assign_copy_keyed<D, S>>(op);
}

template <PixelStruct D>
void run_assign_palette(const BOp& op)
{
    run_pair_loop<assign_copy_palette<D>, assign_copy_palette_keyed<D>>(op);
}

// Index bytes copied unchanged from a type-9 source into a palettised or
// type-9 target (keyed: bytes equal to the key's low byte are skipped); any
// other source leaves the target alone.
void run_index_copy(const BOp& op);

}  // namespace velto::g
