/*
 * Keeps the per-kind counts toward a shared target, numbering each new kind's place by the slot
 * count, and converts progress into a fill height.
 */
#include "petalines/controls/level_kinds/gathered_slots.h"

namespace velto::petalines {

GatheredSlot& GatheredSlots::add_kind(std::int32_t kind)
{
    GatheredSlot& slot = slots_[kind];
    slot.gathered = 0;
    // Counts the slots after insertion: the first kind gets place 0 and the third place 2.
    slot.place = static_cast<std::int32_t>(slots_.size()) - 1;
    return slot;
}

GatheredSlots::Added GatheredSlots::add_gathered(std::int32_t kind, std::int32_t count)
{
    const auto found = slots_.find(kind);
    if (found == slots_.end())
        return Added::no_slot;
    found->second.gathered += count;
    // Reaching or passing the target ends the slot, so overshooting counts also complete it.
    if (found->second.gathered < target_)
        return Added::counted;
    slots_.erase(found);
    return Added::completed;
}

std::int32_t gathered_fill_height(std::int32_t gathered, std::int32_t target, std::int32_t box_height)
{
    const float progress = static_cast<float>(gathered) / static_cast<float>(target);
    // The 0.5 rounds to the nearest pixel: 2 of 3 in 40 pixels is 26.67, which gives 27.
    return static_cast<std::int32_t>(static_cast<float>(box_height) * progress + 0.5f);
}

}  // namespace velto::petalines
