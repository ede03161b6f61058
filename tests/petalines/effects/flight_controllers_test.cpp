// The flying effects: the straight gather flight's timing and stars, the image shrinking on the
// way, the gold flight's wait, the comb flights completed at once, the butterfly path turned until
// it fits, and stars that live as long as their animation.
#include "petalines/effects/flight_controllers.h"

#include "kit/graphics/memory_image.h"
#include "kit/util/random.h"
#include "petalines/effects/test_fx.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace velto::petalines;
using test_fx::Fx;
using test_fx::Library;
using velto::math::Dimensions2;
using velto::math::Point2;

using Gather = BasicGatherEffectController<test_fx::Fx>;
using Gold = BasicGetGoldEffectController<test_fx::Fx>;
using CombFlight = BasicFlyCombController<test_fx::Fx>;
using ButterflyGold = BasicButterflyGoldEffectController<test_fx::Fx>;

// Every pixel gets the same nonzero value, so painted_box, which counts any nonzero pixel, sees
// the image's whole rectangle wherever it is drawn.
Kit::ImagePtr opaque_image(int width, int height)
{
    auto image = boost::make_shared<Kit::MemoryImage>();
    image->Create(width, height);
    for (int i = 0; i < width * height; ++i)
        image->GetBits()[i] = 0xFF336699;
    image->BitsChanged();
    return image;
}

// The bounding box of the painted pixels of a target, as x, y, width, height.
std::vector<int> painted_box(Kit::MemoryImage& target)
{
    // The box starts inverted, left and top past the far edges and right and bottom at -1, so the
    // first painted pixel sets all four; with nothing painted a 900 x 700 target gives {900, 700,
    // -900, -700}.
    int left = target.GetWidth(), top = target.GetHeight(), right = -1, bottom = -1;
    const std::uint32_t* bits = target.GetBits();
    for (int y = 0; y < target.GetHeight(); ++y)
        for (int x = 0; x < target.GetWidth(); ++x)
            if (bits[y * target.GetWidth() + x] != 0) {
                left = std::min(left, x);
                top = std::min(top, y);
                right = std::max(right, x);
                bottom = std::max(bottom, y);
            }
    // Bounds are inclusive, so painted columns 400 through 447 give a width of 48.
    return {left, top, right - left + 1, bottom - top + 1};
}

std::vector<int> drawn_box(FlyPetalinesVisualizer& effect)
{
    Kit::MemoryImage target;
    target.Create(900, 700);
    target.Clear();
    Kit::Graphics g(&target);
    effect.draw(g);
    return painted_box(target);
}

// library is declared before fx, so fx gets the address of a constructed Library; Fx::load_path
// throws for a key missing from library.paths, so these paths must be in place before any
// controller is built.
struct Flights : ::testing::Test {
    Library library;
    Fx fx{&library};
    Flights()
    {
        Kit::SeedRand(7);
        library.paths["root/gathered_petalines_control/star_path"].points = {{0, 0}, {10, 0}, {20, 5}};
        library.paths["root/buyers/gold_path"].points = {{5, 5}, {50, 80}, {100, 60}};
        library.paths["root/buyers/comb_path"].points = {{0, 0}, {30, -40}};
        library.paths["root/butterfly/butterfly_path"].points = {{0, 0}, {40, 10}};
    }
};

TEST_F(Flights, GatherFlightArrivesAfterItsDistanceAt800PixelsASecond)
{
    struct Case {
        Point2<int> from, to;
        int updates_to_arrive;  // until progress reaches 1, at 0.032 s
    };
    // 500 px take 0.625 s: the twentieth update; a flight onto its start is there at once.
    for (const Case& c : {Case{{100, 100}, {500, 400}, 20}, Case{{300, 200}, {300, 200}, 1}}) {
        Gather gather(nullptr, fx);
        int arrived = 0;
        gather.add_flight(opaque_image(64, 64), c.from, c.to, {64, 64}, [&] { ++arrived; });
        int updates = 0;
        while (gather.flights().front().progress < 1.0f && updates < 100) {
            gather.update(0.032f);
            ++updates;
        }
        EXPECT_EQ(updates, c.updates_to_arrive);
        EXPECT_EQ(arrived, 0) << "the completion runs in the update after";
        EXPECT_FLOAT_EQ(gather.flights().front().current.x, static_cast<float>(c.to.x));
        EXPECT_FLOAT_EQ(gather.flights().front().current.y, static_cast<float>(c.to.y));
        // The completion runs, and the flight is removed, in the update after arrival; the third
        // update checks that it is not called again.
        gather.update(0.032f);
        EXPECT_EQ(arrived, 1);
        EXPECT_TRUE(gather.flights().empty());
        gather.update(0.032f);
        EXPECT_EQ(arrived, 1);
        // Twenty flying updates leave twenty spots while the two updates after arrival load none;
        // the zero-distance case leaves one.
        EXPECT_EQ(library.spots.size(), static_cast<std::size_t>(c.updates_to_arrive)) << "one star an update";
        // library lives across both cases, so its spots are cleared before the second.
        library.spots.clear();
    }
}

TEST_F(Flights, GatherStarStartsCentredOnTheImageAndFollowsItsPath)
{
    Gather gather(nullptr, fx);
    gather.add_flight(opaque_image(64, 40), {0, 0}, {800, 0}, {64, 40}, [] {});
    gather.update(0.25f);  // progress 0.25: the image's top-left at (200, 0)
    ASSERT_EQ(library.spots.size(), 1u);
    // The 64 x 40 image with its top-left at (200, 0) has its centre at (232, 20), where the first
    // star is placed.
    const test_fx::Spot& star = *library.spots[0];
    EXPECT_TRUE(star.playing);
    // The key's last character is not fixed by this test, so the check drops it.
    EXPECT_EQ(star.key.substr(0, star.key.size() - 1), "root/gather_effect/t");
    EXPECT_EQ(star.position.x, 232.0f) << "placed at the image's centre";
    EXPECT_EQ(star.position.y, 20.0f);
    ASSERT_EQ(gather.stars().size(), 1u);
    // The path's first point lies where the star's animation is centred on that point.
    EXPECT_EQ(gather.stars().front().path->position(0), (Point2<int>{232 - 4, 20 - 3}));
    gather.update(0.05f);  // at 200 px/s the star moved 10 px along the path
    // The star path's first segment, (0, 0) to (10, 0), is exactly 10 px long, so the star lands
    // on the second point, (228 + 10, 17 + 0).
    EXPECT_FLOAT_EQ(star.position.x, 238.0f);
    EXPECT_FLOAT_EQ(star.position.y, 17.0f);
}

TEST_F(Flights, ShrinkingImageIsDrawnAtTheMeanSizeHalfWay)
{
    Gather gather(nullptr, fx);
    // The image shrinks from 64 x 64 to 32 x 32; half way the mean, 48 x 48, is expected, with its
    // top-left at the flight's position.
    gather.add_flight(opaque_image(64, 64), {0, 100}, {800, 100}, {32, 32}, [] {});
    EXPECT_EQ(drawn_box(gather), (std::vector<int>{0, 100, 64, 64})) << "full size at the start";
    gather.update(0.5f);  // 800 px in 1 s: half way
    library.spots.clear();
    EXPECT_EQ(drawn_box(gather), (std::vector<int>{400, 100, 48, 48}));
}

TEST_F(Flights, GoldFlightWaitsAtItsStartAtFullSizeUntilItsDelayIsOver)
{
    Gold gold(fx);
    int arrived = 0;
    // A delay of 0.5 s is four updates of 0.125 s; the 10 x 10 target size does not apply while
    // waiting, as the expected 20 x 20 box shows.
    gold.add_flight(opaque_image(20, 20), {300, 300}, {700, 50}, {10, 10}, 0.5f, [&] { ++arrived; });
    EXPECT_FALSE(gold.is_idle());
    for (int i = 0; i < 4; ++i) {
        gold.update(0.125f);
        EXPECT_EQ(gold.flights().front().current, (Point2<float>{300, 300})) << i;
        EXPECT_EQ(drawn_box(gold), (std::vector<int>{300, 300, 20, 20})) << i;
    }
    EXPECT_TRUE(library.spots.empty()) << "no stars while waiting";
    gold.update(0.125f);  // speed 0 for the first step: it speeds up but has not moved
    EXPECT_EQ(gold.flights().front().current, (Point2<float>{300, 300}));
    EXPECT_EQ(library.spots.size(), 5u) << "five stars an update once under way";
    gold.update(0.125f);
    EXPECT_NE(gold.flights().front().current, (Point2<float>{300, 300}));
    // Up to 100 more updates of 0.125 s are allowed; the completion must run once and leave the
    // controller idle.
    for (int i = 0; i < 100 && arrived == 0; ++i)
        gold.update(0.125f);
    EXPECT_EQ(arrived, 1);
    EXPECT_TRUE(gold.is_idle());
}

TEST_F(Flights, GoldFlightEndsOnItsTarget)
{
    Gold gold(fx);
    gold.add_flight(opaque_image(20, 20), {300, 300}, {700, 50}, {10, 10}, 0.0f, [] {});
    Point2<float> last;
    // last is taken before each update, so after the loop it holds the position from before the
    // update that left the controller idle.
    for (int i = 0; i < 200 && !gold.is_idle(); ++i) {
        last = gold.flights().front().current;
        gold.update(0.032f);
    }
    // The appended point is the target in the path's own coordinates.
    EXPECT_NEAR(last.x, 700.0f, 0.01f);
    EXPECT_NEAR(last.y, 50.0f, 0.01f);
}

TEST_F(Flights, CompleteAllCallsEveryCombCompletionInOrderOnce)
{
    CombFlight combs(nullptr, fx);
    std::vector<int> calls;
    combs.add_flight(opaque_image(10, 10), {0, 0}, {100, 100}, {10, 10}, [&] { calls.push_back(1); });
    combs.add_flight(opaque_image(10, 10), {0, 0}, {200, 100}, {10, 10}, [&] { calls.push_back(2); });
    combs.add_flight(opaque_image(10, 10), {0, 0}, {300, 100}, {10, 10}, {});  // none: skipped
    combs.complete_all();
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    EXPECT_TRUE(combs.flights().empty());
    combs.update(1.0f);
    EXPECT_EQ(calls, (std::vector<int>{1, 2}));
    EXPECT_TRUE(library.spots.empty()) << "comb flights have no stars";
}

TEST_F(Flights, RequiredCompletionThatIsEmptyRaisesTheCallbackError)
{
    Gather gather(nullptr, fx);
    // The flight starts on its target, so, as in the zero-distance gather case, the first update
    // reaches progress 1 and the second runs the empty required completion, which throws.
    gather.add_flight(opaque_image(10, 10), {0, 0}, {0, 0}, {10, 10}, {});
    gather.update(0.032f);
    EXPECT_THROW(gather.update(0.032f), boost::bad_function_call);
}

TEST_F(Flights, ButterflyPathIsTurnedUntilItFitsAndUsedAfterTwentyTries)
{
    struct Case {
        std::vector<Point2<int>> path;
        int draws;
    };
    // A path longer than the window is turned twenty times; a dot fits at the first turn.
    for (const Case& c : {Case{{{0, 0}, {2000, 0}}, 20}, Case{{{0, 0}, {1, 0}}, 1}}) {
        library.paths["root/butterfly/butterfly_path"].points = c.path;
        // The same seed is drawn 21 times first: the 20-turn case consumes 20 values, and the read
        // after it must match the 21st.
        Kit::SeedRand(99);
        std::vector<int> expected_sequence;
        for (int i = 0; i < 21; ++i)
            expected_sequence.push_back(Kit::Rand());
        Kit::SeedRand(99);
        ButterflyGold butterfly(nullptr, fx);
        butterfly.add_flight(opaque_image(10, 10), {400, 300}, {780, 20}, {10, 10}, {});
        // If construction and add_flight drew n values, the next draw equals element n of the
        // recorded sequence.
        EXPECT_EQ(Kit::Rand(), expected_sequence[static_cast<std::size_t>(c.draws)]) << c.draws << " turns drawn";
        const auto& path = *butterfly.flights().front().path;
        EXPECT_EQ(path.position(0), (Point2<int>{400, 300})) << "the path starts at the start";
        EXPECT_EQ(path.position(static_cast<unsigned>(path.size() - 1)), (Point2<int>{780, 20}));
    }
}

TEST_F(Flights, StarLivesAsLongAsItsAnimationPlays)
{
    // With 0.1 s of life a star stops after two 0.05 s steps, as Spot::calculate stops at life <=
    // 0; the 8000 px flight takes 10 s, so it does not arrive during the test.
    library.spot_life = 0.1f;
    Gather gather(nullptr, fx);
    gather.add_flight(opaque_image(10, 10), {0, 0}, {8000, 0}, {10, 10}, [] {});
    gather.update(0.05f);  // the first star
    gather.update(0.05f);  // the second
    gather.update(0.05f);  // the first star's animation ends; a third
    ASSERT_EQ(library.spots.size(), 3u);
    EXPECT_FALSE(library.spots[0]->playing);
    EXPECT_EQ(gather.stars().size(), 3u) << "a stopped star is freed in the next update";
    gather.update(0.05f);
    EXPECT_EQ(gather.stars().size(), 3u) << "the first went, a fourth came";
    // The survivors keep the order they were loaded in, so the second spot loaded is now first.
    EXPECT_EQ(gather.stars().front().spot, library.spots[1]);
    gather.clear();
    EXPECT_TRUE(gather.stars().empty());
    EXPECT_TRUE(gather.flights().empty());
}

}  // namespace
