/*
 * Estimates an object's memory as its material's estimate, plus both names' lengths and a fixed
 * amount.
 */
#include "velto/kit/a3d/model/object.h"

namespace velto::kit::a3d {

std::int32_t Object::memory_size() const
{
    return material_.memory_size() + static_cast<std::int32_t>(parent_name_.size() + name_.size()) + 1030;
}

}  // namespace velto::kit::a3d
