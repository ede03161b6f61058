#pragma once
// The points a solved puzzle is worth by the rotations it took: groups of turns, within each of
// which the points fall linearly from the group's points towards the next group's (the last group
// towards 0). The table is read from the levels document ("puzzle_points/group_<N>/@points" and
// "@turns", N from 1) once and kept for the rest of the program.
#include "velto/kit/config/xml_value_map.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velto::petalines {

struct PuzzlePointsGroup {
    std::int32_t points = 0;
    std::int32_t next_points = 0;
    std::int32_t turns = 0;

    bool operator==(const PuzzlePointsGroup&) const = default;
};

using PuzzlePointsTable = std::vector<PuzzlePointsGroup>;

// The groups of the document, in order, while "group_<N>/@points" exists. A value that is no
// number ends the table there.
PuzzlePointsTable read_puzzle_points(const kit::XmlValueMap& document);
// The points for a number of turns by the table (a negative count as 0); 0 past its last group.
std::int32_t puzzle_points_for_turns(const PuzzlePointsTable& table, std::int32_t turns);

// The program's table, read from the document on first use; an empty table is tried again.
void load_puzzle_points(const std::string& document);
std::int32_t puzzle_points_for_turns(std::int32_t turns, const std::string& document);
const PuzzlePointsTable& puzzle_points_table();

}  // namespace velto::petalines
