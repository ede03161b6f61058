// The value texts of points, sizes and colours and the updaters that push them into setters.
#include "velto/kit/dev/property_value_texts.h"

#include <boost/function/function_base.hpp>
#include <gtest/gtest.h>

#include <optional>

using velto::math::Dimensions2;
using velto::math::Point2;
using velto::properties::PropertyValueUpdater;

namespace {

TEST(PropertyValueTexts, PairsAndColoursAreWrittenWithSemicolonAndBlank)
{
    // A pair is written as its two components joined by "; ". A colour is written as four, the
    // alpha included, so a colour built from three components is written with alpha 255.
    EXPECT_EQ(velto::kit::property_text(Point2<int>(120, -45)), "120; -45");
    EXPECT_EQ(velto::kit::property_text(Dimensions2<int>(8, 9)), "8; 9");
    EXPECT_EQ(velto::kit::property_text(Kit::Color(255, 128, 0)), "255; 128; 0; 255");
}

TEST(PropertyValueTexts, PointAndSizeUpdatersTakeExactlyTwoIntegers)
{
    std::optional<Point2<int>> point;
    std::optional<Dimensions2<int>> size;
    PropertyValueUpdater<const Point2<int>&> point_updater([&](const Point2<int>& p) { point = p; });
    PropertyValueUpdater<const Dimensions2<int>&> size_updater([&](const Dimensions2<int>& s) { size = s; });
    // Each text and the point it should yield. A blank is no separator, so "10 20" reads as (10,
    // 0), and a comma is accepted. Three components, a non-number or a single number leave the
    // setter uncalled.
    const struct {
        const char* text;
        std::optional<Point2<int>> expected;
    } cases[] = {
        {"12; 34", Point2<int>(12, 34)}, {"10 20", Point2<int>(10, 0)}, {"12,34", Point2<int>(12, 34)},
        {"12; 34; 56", std::nullopt},    {"abc", std::nullopt},         {"7", std::nullopt},
    };
    for (const auto& c : cases) {
        // Reset each round so that a rejected text shows as an empty optional rather than the
        // previous case's value.
        point.reset();
        size.reset();
        point_updater.update(c.text);
        size_updater.update(c.text);
        EXPECT_EQ(point, c.expected) << c.text;
        EXPECT_EQ(size.has_value(), c.expected.has_value()) << c.text;
        // The size updater takes the same texts; its result is compared component by component
        // because the two types differ.
        if (size && c.expected) {
            EXPECT_EQ(*size, Dimensions2<int>(c.expected->x, c.expected->y));
        }
    }
}

TEST(PropertyValueTexts, ColourUpdaterKeepsTheLowEightBitsOfEachComponent)
{
    std::optional<Kit::Color> color;
    PropertyValueUpdater<const Kit::Color&> updater([&](const Kit::Color& c) { color = c; });
    // Only the low eight bits of 300 are kept: 300 - 256 = 44. Below, three components give alpha
    // 255, and two are rejected, so after the reset the optional stays empty.
    updater.update("300; 0; 0; 128");
    EXPECT_EQ(color, Kit::Color(44, 0, 0, 128));
    updater.update("1; 2; 3");
    EXPECT_EQ(color, Kit::Color(1, 2, 3, 255));
    color.reset();
    updater.update("1; 2");
    EXPECT_FALSE(color);
    // The typed read keeps the components as written.
    EXPECT_EQ(velto::kit::read_color("300; 0; 0; 128"), Kit::Color(300, 0, 0, 128));
}

TEST(PropertyValueTexts, AnEmptySetterThrowsOnlyForAnAcceptableText)
{
    // A default Setter is empty. "1; 2; 3" is rejected before any call, so nothing throws, while
    // "1; 2" reaches the call of the empty boost::function, which throws bad_function_call.
    PropertyValueUpdater<const Point2<int>&> updater{PropertyValueUpdater<const Point2<int>&>::Setter()};
    EXPECT_NO_THROW(updater.update("1; 2; 3"));
    try {
        updater.update("1; 2");
        FAIL() << "no exception";
    } catch (const boost::bad_function_call& e) {
        EXPECT_STREQ(e.what(), "call to empty boost::function");
    }
}

}  // namespace
