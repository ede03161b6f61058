#pragma once
// The game's lives: how many lost levels the player may still afford.
#include "petalines/desc/levels_desc.h"
#include "velto/io/stream.h"

#include <cstdint>
#include <string>

namespace velto::petalines {

class Lives {
public:
    // The start count of the mode ("adventure", "survival") from "lives/at_start/@" + mode of the
    // levels document: 1 when the document cannot be opened, 0 when it lacks the key.
    explicit Lives(const std::string& mode, const std::string& levels_document = default_levels_document);

    std::int32_t count() const { return count_; }
    void add_life() { ++count_; }
    void lose_life() { --count_; }

private:
    friend void read_lives(io::IStream& in, Lives& lives);
    std::int32_t count_ = 1;
};

// Record, 8 bytes: version 0, the count.
void write_lives(io::OStream& out, const Lives& lives);
void read_lives(io::IStream& in, Lives& lives);

}  // namespace velto::petalines
