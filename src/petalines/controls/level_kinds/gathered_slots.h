#pragma once
// The bookkeeping of the gather level's goal control: one slot per flower kind still to gather,
// each with its count and the index of its place in the control, and one target for every kind.
// A slot goes for good once its count reaches the target.
#include <cstdint>
#include <map>

namespace velto::petalines {

struct GatheredSlot {
    std::int32_t place = 0;  // index of the skin position "<path>/p<place>"
    std::int32_t gathered = 0;
};

class GatheredSlots {
public:
    enum class Added { no_slot, counted, completed };

    void set_target(std::int32_t target) { target_ = target; }
    std::int32_t target() const { return target_; }

    // Makes (or resets) the kind's slot; it takes the place after the others, so a kind added
    // again moves to the last place while the others keep theirs.
    GatheredSlot& add_kind(std::int32_t kind);
    // Adds to the kind's count; a count that reaches the target removes the slot.
    Added add_gathered(std::int32_t kind, std::int32_t count);
    bool lacks_kind(std::int32_t kind) const { return slots_.find(kind) == slots_.end(); }
    bool is_complete() const { return slots_.empty(); }
    // In ascending kind order, which is also the drawing order.
    const std::map<std::int32_t, GatheredSlot>& slots() const { return slots_; }

private:
    std::map<std::int32_t, GatheredSlot> slots_;
    std::int32_t target_ = 0;
};

// The height of the fill of a box `box_height` high for a count out of the target, to the nearest
// pixel. The target must be positive.
std::int32_t gathered_fill_height(std::int32_t gathered, std::int32_t target, std::int32_t box_height);

}  // namespace velto::petalines
