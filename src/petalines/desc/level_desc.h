#pragma once
// What the levels document says about one board layout, one level and one location. Names and
// ids are UTF-8.
#include "velto/math/point2.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velto::petalines {

struct BoardDesc {
    std::int32_t width = 0;                        // columns
    std::int32_t height = 0;                       // rows
    velto::math::Point2<std::int32_t> position;    // of the board on the game screen
    velto::math::Point2<std::int32_t> dimensions;  // width (x) and height (y) of the board area
    std::vector<std::int32_t> cells;               // board codes, row by row

    // The board code of column x, row y. A position outside the board, or one the list is too
    // short to reach, has code 0: no cell.
    std::int32_t code(std::int32_t x, std::int32_t y) const
    {
        if (x < 0 || y < 0 || x >= width || y >= height)
            return 0;
        const std::int64_t at = std::int64_t{y} * width + x;
        return at < static_cast<std::int64_t>(cells.size()) ? cells[static_cast<std::size_t>(at)] : 0;
    }

    bool operator==(const BoardDesc&) const = default;
};

struct LevelDesc {
    std::string location;  // the location's element name
    std::string background;
    std::int32_t index = -1;  // position in its location, from 0
    BoardDesc board;
    BoardDesc puzzle_map;
    std::int32_t petalines_count = 0;  // flower kinds in play
    std::string petalines_set;         // flower image set of the cell skin
    std::string skin_size_set;         // size name of the cell skin
    std::string mode;                  // level kind
    std::int32_t count = 0;            // the kind's goal count
    float percent = 0;                 // share of weed or web cells at the start
    float ill = 0;                     // share of ill cells at the start
    float grass = 0;                   // share of grass cells at the start
    std::int32_t turns_to_ill = 0;     // age at which a flower falls ill
    std::int32_t dec_turns = 0;        // moved cells between two lowerings of turns_to_ill; 0 never
    std::int32_t dead_limit = 0;       // dead cells that lose the level
    std::int32_t combs = 0;            // comb budget
    std::int32_t butterfly = 0;        // butterfly budget
    std::string fairy_type = "red";

    bool operator==(const LevelDesc&) const = default;
};

struct LocationDesc {
    std::string name;
    std::string map;                          // its place on the map; the name unless the document says otherwise
    std::vector<LevelDesc> levels;            // in document order; a level's index is its position
    std::vector<std::string> disable;         // locations closed when this one is finished
    std::vector<std::string> enable;          // locations opened when this one is finished
    std::vector<std::string> enable_bonuses;  // bonus ids put on sale then
    std::vector<std::string> bonus_prize;     // bonus ids given once each then
    std::int32_t money_prize = 0;             // gold given then
    std::string enable_mode;                  // game mode unlocked then

    bool operator==(const LocationDesc&) const = default;
};

}  // namespace velto::petalines
