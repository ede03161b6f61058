#pragma once
// A level's place as the data set's tests name it in their messages: "meadow[2]".
#include "petalines/desc/level_desc.h"

#include <string>

namespace data_test {

inline std::string where(const velto::petalines::LevelDesc& level)
{
    return level.location + "[" + std::to_string(level.index) + "]";
}

}  // namespace data_test
