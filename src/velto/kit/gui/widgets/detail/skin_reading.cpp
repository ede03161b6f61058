/*
 * Gives the skinned widgets one way to read their skin entries. read_skin_colors resets the
 * background and outline colours, then copies any colour the skin defines. place_from_skin resizes
 * a widget to its entry's position and dimensions. current_skin returns the loaded skin or raises
 * an error.
 */
#include "velto/kit/gui/widgets/detail/skin_reading.h"

#include "kit/widgets/widget.h"
#include "velto/errors/exception.h"
#include "velto/kit/gui/skin/skin.h"

namespace velto::kit::detail {

namespace {

// Keys without a "color" attribute leave the widget's colour untouched.
void read_color(Kit::Widget& widget, Skin& skin, int index, const std::string& key)
{
    if (skin.attribute_exists(key, "color"))
        widget.SetColor(index, skin.color(key));
}

}  // namespace

void read_skin_colors(Kit::Widget& widget, Skin& skin, const std::string& path, bool has_background_image,
                      std::initializer_list<std::pair<int, const char*>> colors)
{
    // Cleared first so a background image, or a missing key, leaves background and outline
    // transparent.
    widget.SetColor(0, Kit::Color(0, 0, 0, 0));
    widget.SetColor(1, Kit::Color(0, 0, 0, 0));
    // A background image shows through the fill and needs no outline.
    if (!has_background_image) {
        read_color(widget, skin, 0, path + "/background");
        read_color(widget, skin, 1, path + "/border");
    }
    // Read after the base pair, so an entry with index 0 or 1 would override them.
    for (const auto& [index, key] : colors)
        read_color(widget, skin, index, path + key);
}

void place_from_skin(Kit::Widget& widget, Skin& skin, const std::string& path)
{
    const math::Point2<int> position = skin.position(path);
    const math::Dimensions2<int> size = skin.dimensions(path);
    widget.Resize(position.x, position.y, size.width, size.height);
}

Skin& current_skin()
{
    Skin* current = skin();
    // Raises instead of returning null, so callers can use the reference directly.
    if (!current)
        raise_runtime_error(throw_location{"src/velto/kit/gui/widgets", __LINE__, "velto::kit::detail::current_skin"},
                            "No skin is loaded");
    return *current;
}

}  // namespace velto::kit::detail
