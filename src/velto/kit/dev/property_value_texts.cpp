/*
 * Writes points, sizes and colours as integers joined by "; " and reads them back with the shared
 * integer-list parser. The typed reads take the first two or three integers. The detail readers
 * behind the updaters want exactly two integers for points and sizes, and they wrap colour
 * components to eight bits.
 */
#include "velto/kit/dev/property_value_texts.h"

#include "velto/text/int_list.h"

namespace velto::kit {

std::string property_text(const math::Point2<int>& point)
{
    return std::to_string(point.x) + "; " + std::to_string(point.y);
}

std::string property_text(const math::Dimensions2<int>& size)
{
    return std::to_string(size.width) + "; " + std::to_string(size.height);
}

std::string property_text(const Kit::Color& color)
{
    // Alpha is always written: a colour read from "255; 128; 0" is written back as "255; 128; 0;
    // 255".
    return std::to_string(color.mRed) + "; " + std::to_string(color.mGreen) + "; " + std::to_string(color.mBlue) +
           "; " + std::to_string(color.mAlpha);
}

std::optional<std::vector<int>> property_ints(const std::string& text, std::size_t minimum)
{
    std::vector<int> values;
    parse_int_list(values, text);
    // Only too few integers reject the text; extra ones are kept.
    if (values.size() < minimum)
        return std::nullopt;
    return values;
}

std::optional<math::Point2<int>> read_point(const std::string& text)
{
    const auto values = property_ints(text, 2);
    if (!values)
        return std::nullopt;
    return math::Point2<int>((*values)[0], (*values)[1]);
}

std::optional<math::Dimensions2<int>> read_dimensions(const std::string& text)
{
    const auto values = property_ints(text, 2);
    if (!values)
        return std::nullopt;
    return math::Dimensions2<int>((*values)[0], (*values)[1]);
}

std::optional<Kit::Color> read_color(const std::string& text)
{
    const auto values = property_ints(text, 3);
    if (!values)
        return std::nullopt;
    const std::vector<int>& v = *values;
    // Example: "10; 20; 30" gives alpha 255, and "10; 20; 30; 40; 50" gives alpha 40 and ignores
    // 50.
    return Kit::Color(v[0], v[1], v[2], v.size() > 3 ? v[3] : 255);
}

namespace detail {

std::optional<math::Point2<int>> exact_point(const std::string& text)
{
    const auto values = property_ints(text, 2);
    // "1; 2; 3" passes property_ints but fails this size check, though read_point takes (1, 2)
    // from it.
    if (!values || values->size() != 2)
        return std::nullopt;
    return math::Point2<int>((*values)[0], (*values)[1]);
}

std::optional<math::Dimensions2<int>> exact_dimensions(const std::string& text)
{
    const auto point = exact_point(text);
    if (!point)
        return std::nullopt;
    return math::Dimensions2<int>(point->x, point->y);
}

std::optional<Kit::Color> wrapped_color(const std::string& text)
{
    const auto color = read_color(text);
    if (!color)
        return std::nullopt;
    // 300 becomes 44 and -1 becomes 255.
    return Kit::Color(color->mRed & 0xFF, color->mGreen & 0xFF, color->mBlue & 0xFF, color->mAlpha & 0xFF);
}

}  // namespace detail
}  // namespace velto::kit
