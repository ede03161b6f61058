/*
 * Tests PositionsPath, built from an image in which each non-zero pixel becomes a point ordered by
 * pixel value, along with its transforms, bounds check, error reporting and stream format. It also
 * tests PositionsPathController, which moves a position along the points at a set speed. The
 * helpers make a small image from raw pixel words, a path from literal points, and a vector back
 * from a path, so results compare as plain point lists.
 */
#include "velto/kit/gui/paths/positions_path.h"

#include "kit/graphics/memory_image.h"
#include "velto/io/stream.h"
#include "velto/kit/gui/paths/positions_path_controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace {

using velto::kit::PixelPoint;
using velto::kit::PositionsPath;
using velto::kit::PositionsPathController;
using Point = velto::math::Point2<int>;

// A 4 x 2 path image: zero pixels are no points.
Kit::MemoryImage path_image(const std::vector<std::uint32_t>& pixels, int width = 4, int height = 2)
{
    // Pixels are given row by row, so index i lands at (i % width, i / width).
    Kit::MemoryImage image;
    image.SetBits(pixels.data(), width, height);
    return image;
}

std::vector<Point> points_of(const PositionsPath& path)
{
    std::vector<Point> points;
    for (int i = 0; i < path.size(); ++i)
        points.push_back(path.position(static_cast<std::uint32_t>(i)));
    return points;
}

PositionsPath path_of(std::initializer_list<Point> points)
{
    PositionsPath path;
    for (const Point& p : points)
        path.push_back(p);
    return path;
}

TEST(PositionsPath, PointsFollowThePixelValuesAndEqualValuesKeepTheirReadingOrder)
{
    // Values in reading order: 3 at (1,0), 1 at (3,0), 2 at (0,1); semi-transparent before opaque.
    Kit::MemoryImage ordered = path_image({0, 0xFF000003u, 0, 0xFF000001u, 0xFF000002u, 0, 0x80FFFFFFu, 0});
    // With no ordering given, points sort ascending by whole pixel value. As unsigned numbers
    // 0x80FFFFFF is below 0xFF000001, so (2, 1) comes first, then the values 1, 2 and 3.
    const PositionsPath path(&ordered);
    EXPECT_EQ(points_of(path), (std::vector<Point>{{2, 1}, {3, 0}, {0, 1}, {1, 0}}));
    EXPECT_EQ(path.width(), 4);
    EXPECT_EQ(path.height(), 2);

    // One colour: reading order, and the ordering call-back is never consulted.
    Kit::MemoryImage single = path_image({0, 0xFF00FF00u, 0xFF00FF00u, 0, 0xFF00FF00u, 0, 0, 0xFF00FF00u});
    int asked = 0;
    // The counter checks that the call-back is never called when every value is equal, while
    // reading order is kept.
    const PositionsPath same(&single, [&asked](const PixelPoint& a, const PixelPoint& b) {
        ++asked;
        return a.value > b.value;
    });
    EXPECT_EQ(points_of(same), (std::vector<Point>{{1, 0}, {2, 0}, {0, 1}, {3, 1}}));
    EXPECT_EQ(asked, 0);

    // A custom order is used when the values differ.
    const PositionsPath descending(&ordered,
                                   [](const PixelPoint& a, const PixelPoint& b) { return a.value > b.value; });
    // Descending by value reverses the default: 3 at (1, 0), 2 at (0, 1), 1 at (3, 0), then the
    // semi-transparent (2, 1).
    EXPECT_EQ(points_of(descending), (std::vector<Point>{{1, 0}, {0, 1}, {3, 0}, {2, 1}}));

    // A null image leaves a loaded path as it was.
    PositionsPath kept = same;
    kept.load(static_cast<Kit::Image*>(nullptr));
    EXPECT_EQ(points_of(kept), points_of(same));
}

TEST(PositionsPath, TransformsMoveMirrorRotateAndScaleEveryPoint)
{
    Kit::MemoryImage image = path_image({0xFF000001u, 0, 0, 0, 0, 0, 0, 0xFF000002u});
    PositionsPath path(&image);
    // Mirroring uses the image size, 4 x 2: x becomes 3 - x and y becomes 1 - y. So (0, 0) and (3,
    // 1) go to (3, 0) and (0, 1), then to (3, 1) and (0, 0).
    path.mirror_x();
    EXPECT_EQ(points_of(path), (std::vector<Point>{{3, 0}, {0, 1}}));
    path.mirror_y();
    EXPECT_EQ(points_of(path), (std::vector<Point>{{3, 1}, {0, 0}}));
    path.translate({10, 20});
    EXPECT_EQ(points_of(path), (std::vector<Point>{{13, 21}, {10, 20}}));

    PositionsPath turned = path_of({{10, 0}, {0, 5}});
    // A quarter turn about the origin takes (10, 0) to (0, 10) and (0, 5) to about (-5, 0).
    turned.rotate(static_cast<float>(std::numbers::pi / 2), {0, 0});
    // Half is added before truncating toward zero, so -5 (a hair above after the turn) becomes -4.
    EXPECT_EQ(points_of(turned), (std::vector<Point>{{0, 10}, {-4, 0}}));

    PositionsPath scaled = path_of({{4, 4}, {6, 2}});
    // Scaling by 2 in x and 0.5 in y about (5, 2): (4, 4) gives (5 + 2 * -1, 2 + 0.5 * 2) = (3,
    // 3), and (6, 2) gives (7, 2).
    scaled.scale(2.0f, 0.5f, {5, 2});
    EXPECT_EQ(points_of(scaled), (std::vector<Point>{{3, 3}, {7, 2}}));

    // From corner (3, 2) with extent (4, 1), x runs 3 to 7 and y 2 to 3, so both points are
    // inside. Moving the corner to x 4 leaves (3, 3) out, and an empty path counts as inside any
    // area.
    EXPECT_TRUE(is_inside(scaled, {3, 2}, {4, 1}));  // both ends included
    EXPECT_FALSE(is_inside(scaled, {4, 2}, {4, 1}));
    EXPECT_TRUE(is_inside(PositionsPath(), {0, 0}, {0, 0}));
}

TEST(PositionsPath, APositionPastTheEndIsAnError)
{
    const PositionsPath path = path_of({{1, 1}});
    try {
        // Index 1 is one past the only point.
        path.position(1);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Attempt to take non-existent positions-path's position");
    }
    PositionsPath empty;
    PositionsPathController controller(&empty);
    // set_reversed on a controller over an empty path throws too.
    EXPECT_THROW(controller.set_reversed(false), std::runtime_error);
}

TEST(PositionsPath, StreamsRoundTripAndReadTheLongCountForm)
{
    Kit::MemoryImage image = path_image({0xFF000001u, 0, 0, 0, 0, 0, 0, 0xFF000002u});
    const PositionsPath path(&image);
    std::stringbuf buffer;
    {
        velto::io::OStream out(&buffer);
        out << path;
    }
    const std::string bytes = buffer.str();
    // Four header numbers plus x and y for each of the two points, 4 bytes each: 4 * (4 + 4) = 32
    // bytes.
    ASSERT_EQ(bytes.size(), 4u * (4 + 2 * 2));
    // The target starts with a point of its own, so the equality below shows that reading replaces
    // its contents.
    PositionsPath read = path_of({{9, 9}});
    {
        std::stringbuf in_buffer(bytes);
        velto::io::IStream in(&in_buffer);
        in >> read;
        EXPECT_TRUE(in);
    }
    EXPECT_EQ(points_of(read), points_of(path));
    EXPECT_EQ(read.width(), 4);

    // -2 announces the count in the next number.
    const std::int32_t long_form[] = {0, 7, 8, -2, 1, 5, 6};
    // The record reads as leading 0, width 7, height 8, the -2 marker, count 1 and the point (5,
    // 6).
    std::stringbuf long_buffer(std::string(reinterpret_cast<const char*>(long_form), sizeof long_form));
    velto::io::IStream in(&long_buffer);
    in >> read;
    EXPECT_TRUE(in);
    EXPECT_EQ(points_of(read), (std::vector<Point>{{5, 6}}));
    EXPECT_EQ(read.height(), 8);
}

// One controller run: the direction and looping flags, the update steps in seconds, and the
// expected position, progress and finished state after them.
struct RunCase {
    const char* name;
    bool reversed;
    bool looped;
    std::vector<float> steps;
    float x, y;
    float progress;
    bool finished;
};

TEST(PositionsPathController, MovesAtItsSpeedAcrossSegments)
{
    // The path (0, 0), (10, 0), (10, 10) is 20 long at speed 10, so progress is distance over 20.
    // 1.5 s covers 15 to (10, 5) at 0.75, and reversed 1 s runs from (10, 10) to (10, 0) at 0.5.
    // Small steps totalling 1.25 s reach (10, 2.5) at 0.625. Looping 2.5 s covers 25, 5 along the
    // closing diagonal, so progress 1.25 exceeds 1.
    const std::vector<RunCase> cases = {
        {"one and a half segments", false, false, {1.5f}, 10, 5, 0.75f, false},
        {"reversed", true, false, {1.0f}, 10, 0, 0.5f, false},
        {"several small steps", false, false, {0.25f, 0.25f, 0.75f}, 10, 2.5f, 0.625f, false},
        {"a run past the end stops on the last point", false, false, {3.0f}, 10, 10, 1.0f, true},
        {"reversed past the start stops on the first point", true, false, {2.5f}, 0, 0, 1.0f, true},
        // The closing segment runs from (10, 10) back to (0, 0).
        {"looping continues from the last point to the first",
         false,
         true,
         {2.5f},
         10 - 5 / std::sqrt(2.0f),
         10 - 5 / std::sqrt(2.0f),
         1.25f,
         false},
    };
    for (const RunCase& c : cases) {
        PositionsPath path = path_of({{0, 0}, {10, 0}, {10, 10}});
        PositionsPathController controller(&path);
        controller.set_speed(10);
        controller.set_looped(c.looped);
        // set_reversed comes last because, as the next test shows, it is what starts a controller.
        controller.set_reversed(c.reversed);
        for (float step : c.steps)
            controller.update(step);
        if (c.finished)  // the update that crosses the end finishes on the next one
            controller.update(0.1f);
        EXPECT_NEAR(controller.get_position().x, c.x, 1e-3) << c.name;
        EXPECT_NEAR(controller.get_position().y, c.y, 1e-3) << c.name;
        EXPECT_NEAR(controller.get_progress(), c.progress, 1e-4) << c.name;
        EXPECT_EQ(controller.is_finished(), c.finished) << c.name;
        EXPECT_EQ(controller.is_reversed(), c.reversed) << c.name;
    }
}

TEST(PositionsPathController, ANewOrStoppedControllerDoesNotMove)
{
    PositionsPath path = path_of({{0, 0}, {10, 0}});
    PositionsPathController controller(&path);
    // A new controller reports finished and ignores updates until set_reversed starts it.
    EXPECT_TRUE(controller.is_finished());
    controller.update(1.0f);
    EXPECT_EQ(controller.get_position().x, 0.0f);

    controller.set_reversed(false);
    // Speed 0 keeps it in place; at speed 4 one second moves it 4 along x.
    controller.set_speed(0);
    controller.update(1.0f);
    EXPECT_EQ(controller.get_position().x, 0.0f);
    controller.set_speed(4);
    controller.update(1.0f);
    EXPECT_FLOAT_EQ(controller.get_position().x, 4.0f);
    // finish() sets progress to 1 and freezes the position where it stood.
    controller.finish();
    EXPECT_TRUE(controller.is_finished());
    EXPECT_FLOAT_EQ(controller.get_progress(), 1.0f);
    controller.update(1.0f);
    EXPECT_FLOAT_EQ(controller.get_position().x, 4.0f);
}

TEST(PositionsPathController, ASinglePointPathFinishesOnItsFirstUpdate)
{
    PositionsPath path = path_of({{3, 4}});
    PositionsPathController controller(&path);
    controller.set_reversed(false);
    // set_reversed starts it. The one-point path has no length, so the first update finishes it on
    // that point with progress 1.
    EXPECT_FALSE(controller.is_finished());
    controller.update(0.5f);
    EXPECT_TRUE(controller.is_finished());
    EXPECT_FLOAT_EQ(controller.get_position().x, 3.0f);
    EXPECT_FLOAT_EQ(controller.get_progress(), 1.0f);
}

TEST(PositionsPathController, ALoopOverSegmentsOfNoLengthEndsItsUpdate)
{
    // Both paths have no length: a single point, and three equal points.
    for (const PositionsPath& path : {path_of({{3, 4}}), path_of({{2, 2}, {2, 2}, {2, 2}})}) {
        PositionsPath copy = path;
        PositionsPathController controller(&copy);
        controller.set_looped(true);
        controller.set_reversed(false);
        for (int i = 0; i < 3; ++i)
            controller.update(0.5f);  // returns instead of going round for ever
        // Looping such a path never finishes: the position stays on the first point and progress
        // stays 0.
        EXPECT_FALSE(controller.is_finished());
        EXPECT_EQ(controller.get_position().x, static_cast<float>(copy.position(0).x));
        EXPECT_EQ(controller.get_progress(), 0.0f);
    }
    // Segments of no length inside a path with length are crossed in no time.
    PositionsPath mixed = path_of({{0, 0}, {0, 0}, {5, 0}, {5, 0}, {5, 5}});
    PositionsPathController controller(&mixed);
    controller.set_looped(true);
    controller.set_reversed(false);
    controller.set_speed(1);
    // Speed 1 for 7 s covers 7 of the open length 10. That is 5 along x to (5, 0), with the
    // repeated points adding nothing, then 2 up to (5, 2).
    controller.update(7.0f);
    EXPECT_FLOAT_EQ(controller.get_position().x, 5.0f);
    EXPECT_FLOAT_EQ(controller.get_position().y, 2.0f);
}

}  // namespace
