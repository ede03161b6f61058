#pragma once
// The font of a static's skin entry: the font named by the "id" attribute of the path, else the
// font resource whose id is the path itself. A font that cannot be found gives an empty result.
#include "kit/text/font.h"
#include "velto/kit/gui/skin/skin.h"

#include <exception>
#include <string>

namespace velto::kit::detail {

// With optional_fallback the resource is looked up with find_font, else with font (whose
// failure is caught as well).
inline Kit::FontPtr skin_font(Skin& skin, const std::string& path, bool optional_fallback)
{
    try {
        if (Kit::FontPtr font = skin.font_for(path))
            return font;
        return optional_fallback ? skin.find_font(path) : skin.font(path);
    } catch (const std::exception&) {
        return Kit::FontPtr();
    }
}

}  // namespace velto::kit::detail
