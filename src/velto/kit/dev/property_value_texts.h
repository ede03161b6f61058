#pragma once
// The property value texts of points, sizes and colours: "120; 45" and "255; 128; 0; 255", read
// back with the shared integer-list reader (velto/int_list.h), and the updaters that push such a
// text into a control's setter. An updater calls its setter only with a text it accepts: a point
// or a size needs exactly two integers, a colour at least three (alpha 255 unless a fourth is
// given; each component keeps its low eight bits).
#include "kit/graphics/color.h"
#include "properties/property.h"
#include "velto/math/dimensions2.h"
#include "velto/math/point2.h"

#include <optional>
#include <string>
#include <vector>

namespace velto::kit {

std::string property_text(const math::Point2<int>& point);
std::string property_text(const math::Dimensions2<int>& size);
std::string property_text(const Kit::Color& color);

// At least `minimum` integers of the text, or nothing.
std::optional<std::vector<int>> property_ints(const std::string& text, std::size_t minimum);

// What the typed reads accept: the first two of at least two integers; a colour of at least three,
// its components as written.
std::optional<math::Point2<int>> read_point(const std::string& text);
std::optional<math::Dimensions2<int>> read_dimensions(const std::string& text);
std::optional<Kit::Color> read_color(const std::string& text);

namespace detail {

// An updater that parses the text and calls the setter when the text is acceptable. An empty
// setter throws boost::bad_function_call on an acceptable text.
template <class T, std::optional<std::remove_cvref_t<T>> (*parse)(const std::string&)>
class CheckedValueUpdater : public properties::PropertyValueUpdaterBase {
public:
    using Setter = boost::function<void(T)>;
    explicit CheckedValueUpdater(Setter setter) : setter_(std::move(setter)) {}

    void update(const std::string& value) override
    {
        if (const auto parsed = parse(value))
            setter_(*parsed);
    }

private:
    Setter setter_;
};

std::optional<math::Point2<int>> exact_point(const std::string& text);
std::optional<math::Dimensions2<int>> exact_dimensions(const std::string& text);
std::optional<Kit::Color> wrapped_color(const std::string& text);

}  // namespace detail
}  // namespace velto::kit

namespace velto::properties {

template <>
class PropertyValueUpdater<const math::Point2<int>&>
    : public kit::detail::CheckedValueUpdater<const math::Point2<int>&, kit::detail::exact_point> {
public:
    using CheckedValueUpdater::CheckedValueUpdater;
};

template <>
class PropertyValueUpdater<const math::Dimensions2<int>&>
    : public kit::detail::CheckedValueUpdater<const math::Dimensions2<int>&, kit::detail::exact_dimensions> {
public:
    using CheckedValueUpdater::CheckedValueUpdater;
};

template <>
class PropertyValueUpdater<const Kit::Color&>
    : public kit::detail::CheckedValueUpdater<const Kit::Color&, kit::detail::wrapped_color> {
public:
    using CheckedValueUpdater::CheckedValueUpdater;
};

}  // namespace velto::properties
