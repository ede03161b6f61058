#pragma once
// The bonuses a game owns: a count per bonus id with the inventory's own copy of the bonus. An
// entry exists only while its count is above 0.
#include "petalines/bonuses/bonus.h"
#include "velto/io/stream.h"

#include <cstdint>
#include <map>
#include <string>

namespace velto::petalines {

class BonusInventory {
public:
    struct Entry {
        std::int32_t count = 0;
        BonusPtr bonus;
    };
    using Items = std::map<std::string, Entry>;

    // A new id gets an entry with n and a copy of the bonus; a known one n more.
    void add(const Bonus& bonus, std::int32_t n);
    // n fewer; the entry goes when none is left (an id without entry leaves the map as it was).
    void remove(const Bonus& bonus, std::int32_t n);
    const Items& items() const { return items_; }
    // The count of an id, 0 without entry.
    std::int32_t count(const std::string& id) const;

    // Version 0, the number of entries, then per entry in id order: the id, 0, the count and the
    // bonus as an object reference. Reading replaces the entries; an entry without a bonus or
    // with a count below 1 is left out, so every entry read can be used.
    void write(io::OStream& out) const;
    void read(io::IStream& in);

private:
    Items items_;
};

}  // namespace velto::petalines
