#pragma once
// What the skinned widgets read alike from their skin entries: place, size and colour tables.
#include <initializer_list>
#include <string>
#include <utility>

namespace Kit {
class Widget;
}

namespace velto::kit {

class Skin;

namespace detail {

// Colours 0 (background) and 1 (outline) become fully transparent; without a background image
// they are read from path + "/background" and path + "/border" instead. Each further index is read
// from path + its key. Only keys with a "color" attribute change a colour.
void read_skin_colors(Kit::Widget& widget, Skin& skin, const std::string& path, bool has_background_image,
                      std::initializer_list<std::pair<int, const char*>> colors);

// The current skin; a clear error when none is loaded.
Skin& current_skin();

// Resize to the entry's position and dimensions.
void place_from_skin(Kit::Widget& widget, Skin& skin, const std::string& path);

}  // namespace detail
}  // namespace velto::kit
