/*
 * Copies 8-bit index bytes between index images without any conversion. The keyed form tests each
 * source byte against the colour key; the plain form moves whole rows.
 */
#include "g/loops/copy_loops.h"

namespace velto::g {

void run_index_copy(const BOp& op)
{
    // Any other source type returns without writing anything.
    if (op.source->type() != pel_type::index8)
        return;
    const PairArea area = pair_area(op);
    if (op.source->key_on()) {
        // The key is cut to its low byte, so a key of 0x1FF skips index 0xFF.
        const uint8_t key = static_cast<uint8_t>(op.source->key_pixel());
        for_each_pel<Index8, Index8>(*op.target, area.x, area.y, *op.source, area.from,
                                     [key](Index8& t, const Index8& s) {
                                         if (s.index != key)
                                             t = s;
                                     });
    } else {
        // Unkeyed rows move w bytes each with memmove.
        for_each_row<Index8, Index8>(*op.target, area.x, area.y, *op.source, area.from,
                                     [](Index8* t, const Index8* s, int32_t w) { std::memmove(t, s, size_t(w)); });
    }
}

}  // namespace velto::g
