#pragma once
// The saved state of one buyer: its look, its order, the gold it owes and its two timers.
#include "petalines/combs/comb.h"
#include "velto/io/stream.h"

#include <cstdint>
#include <list>
#include <string>

namespace velto::petalines {

struct BuyerRecord {
    std::string look;
    CombPtr order;
    std::int32_t gold = 0;
    float order_timer = 0;
    float arrival_timer = 0;
};

using BuyerRecordList = std::list<BuyerRecord>;

// Version 0, the order as a comb object reference (none allowed; the same comb is in the combs
// manager's list and is shared again when read), the gold, the look as a string, the arrival
// timer and the order timer as floats.
void write_buyer_record(io::OStream& out, const BuyerRecord& record);
void read_buyer_record(io::IStream& in, BuyerRecord& record);

}  // namespace velto::petalines
