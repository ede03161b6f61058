// The flight controllers as a level holds them: a comb's flight added through the level's
// interface moves and lands as the wrapped controller's own, and the level's updates move the
// buyers' gold flights.
#include "petalines/game/level_flights.h"

#include "kit/graphics/memory_image.h"
#include "kit/util/random.h"
#include "petalines/effects/test_fx.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

namespace {

using namespace velto::petalines;
using test_fx::Fx;
using test_fx::Library;

// Makes a blank in-memory image of the given size to fly.
Kit::ImagePtr image(int width, int height)
{
    auto made = boost::make_shared<Kit::MemoryImage>();
    made->Create(width, height);
    return made;
}

struct LevelFlights : ::testing::Test {
    Library library;
    Fx fx{&library};
    LevelFlights()
    {
        // A fixed seed makes any random choices in the flights repeat from run to run.
        Kit::SeedRand(7);
        // Each flight kind looks up its path by this name in the library; each path runs between
        // two points.
        library.paths["root/gathered_petalines_control/star_path"].points = {{0, 0}, {10, 0}};
        library.paths["root/buyers/gold_path"].points = {{5, 5}, {50, 80}};
        library.paths["root/buyers/comb_path"].points = {{0, 0}, {30, -40}};
    }
};

TEST_F(LevelFlights, ACombFlightLandsThroughTheLevelsInterface)
{
    BasicLevelCombFlights<Fx> combs(nullptr, fx);
    // The calls below go through the level's interface, not the wrapper's own type.
    CombFlights& level_view = combs;
    int landed = 0;
    level_view.add_flight(image(10, 10), {0, 0}, {100, 100}, {4, 4}, [&] { ++landed; });
    ASSERT_EQ(combs.flights().flights().size(), 1u);
    // The size passed to add_flight becomes the flight's final size unchanged.
    EXPECT_EQ(combs.flights().flights().front().final_size, velto::math::Dimensions2<int>(4, 4));
    // At most 200 frames of 0.032 s, about 6.4 s, and the loop stops as soon as the flight lands.
    for (int frame = 0; frame < 200 && landed == 0; ++frame)
        level_view.update(0.032f);
    EXPECT_EQ(landed, 1) << "landed by flying";

    level_view.add_flight(image(10, 10), {0, 0}, {100, 100}, {4, 4}, [&] { ++landed; });
    // complete_all lands a flight still in the air at once and fires its callback.
    level_view.complete_all();
    EXPECT_EQ(landed, 2);
    EXPECT_TRUE(combs.flights().flights().empty());
}

TEST_F(LevelFlights, GoldFlightsAreSteppedThroughTheLevelsInterface)
{
    BasicLevelGoldFlights<Fx> gold(fx);
    velto::kit::Control layer;
    gold.set_control(&layer);
    int arrived = 0;
    gold.flights().add_flight(image(6, 6), {0, 0}, {40, 40}, {2, 2}, 0.0f, [&] { ++arrived; });
    for (int frame = 0; frame < 300 && arrived == 0; ++frame)
        static_cast<Controller&>(gold).update(0.032f);
    EXPECT_EQ(arrived, 1);
}

}  // namespace
