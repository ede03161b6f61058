#pragma once
// The skin the level controls read their images and positions from.
#include "velto/kit/gui/skin/skin.h"

#include <stdexcept>
#include <string>

namespace velto::petalines::level_kinds_detail {

inline kit::Skin& current_skin(const char* reader)
{
    kit::Skin* skin = kit::skin();
    if (!skin)
        throw std::logic_error(std::string(reader) + ": no skin is loaded");
    return *skin;
}

}  // namespace velto::petalines::level_kinds_detail
