/*
 * Reads a points table of groups from an XML document and turns a count of turns into points by
 * falling linearly within the group the turns reach. The table lives in a function-local static.
 * The document-taking `puzzle_points_for_turns` loads it on first use. An empty table is reloaded
 * on every call.
 */
#include "petalines/levels/kinds/puzzle_points.h"

#include "velto/log/log.h"

#include <algorithm>
#include <stdexcept>

namespace velto::petalines {

namespace {

PuzzlePointsTable& table_of_program()
{
    static PuzzlePointsTable table;
    return table;
}

}  // namespace

PuzzlePointsTable read_puzzle_points(const kit::XmlValueMap& document)
{
    PuzzlePointsTable table;
    try {
        // Groups are numbered from 1; the first group without `@points` ends the table.
        for (int n = 1;; ++n) {
            const std::string group = "puzzle_points/group_" + std::to_string(n);
            if (!document.has(group + "/@points"))
                break;
            PuzzlePointsGroup next;
            next.points = document.get_int(group + "/@points", 0);
            next.turns = document.get_int(group + "/@turns", 0);
            // Each group falls towards the next group's points.
            if (!table.empty())
                table.back().next_points = next.points;
            table.push_back(next);
        }
    } catch (const std::domain_error& error) {
        log_line(warning_log, std::string("puzzle points: ") + error.what());
    }
    return table;
}

// Turns are used up group by group. Example: a group with 1000 points, 10 turns and next 500, at 4
// turns, gives share 0.4 and 1000 - 200 + 0.5, which becomes 800. A group with 0 turns is passed
// over, because `left` is never below 0. Past every group the result is 0.
std::int32_t puzzle_points_for_turns(const PuzzlePointsTable& table, std::int32_t turns)
{
    // A damaged saved game may hold a negative count: no turn is the most it can stand for.
    std::int32_t left = std::max(turns, 0);
    for (const PuzzlePointsGroup& group : table) {
        if (left < group.turns) {
            const float share = static_cast<float>(left) / static_cast<float>(group.turns);
            const float points = static_cast<float>(group.points);
            const float falls = points - static_cast<float>(group.next_points);
            // Between the group's two values; the largest float below 2^31 keeps an int32 there.
            return static_cast<std::int32_t>(std::clamp(points - share * falls + 0.5f, -2147483648.0f, 2147483520.0f));
        }
        left -= group.turns;
    }
    return 0;
}

void load_puzzle_points(const std::string& document)
{
    table_of_program() = read_puzzle_points(kit::XmlValueMap(document));
}

std::int32_t puzzle_points_for_turns(std::int32_t turns, const std::string& document)
{
    if (table_of_program().empty())
        load_puzzle_points(document);
    return puzzle_points_for_turns(table_of_program(), turns);
}

const PuzzlePointsTable& puzzle_points_table() { return table_of_program(); }

}  // namespace velto::petalines
