// The sparkles over the open locations: ten per location, their random directions and animation
// variants drawn in the order of the location names, the rise from the centre, the rest after a
// second, the replacement of finished sparkles, and clearing.
#include "petalines/map/location_highlights.h"

#include "kit/util/random.h"
#include "velto/kit/gui/control.h"
#include "velto/kit/gui/widget_test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using namespace velto::petalines;

namespace {

class LocationHighlightsTest : public ::testing::Test {
protected:
    // Empty skin and texts: only the four variant images are added.
    LocationHighlightsTest() : skin("<root/>", "<root/>")
    {
        for (int k = 0; k < 4; ++k) {
            // Four frames of 10 x 6, not looping.
            variants[k] = gui_test::solid_image(40, 6, 0xFF000000u | static_cast<std::uint32_t>(k + 1));
            variants[k]->mNumCols = 4;
            skin.resources.add_image("root/highlight_location/t" + std::to_string(k), variants[k]);
        }
        skin.create();
        // Meadow, 31 x 21 at (100, 200), has its centre at (115, 210) by integer halves (15 and
        // 10).
        meadow.set_position({100, 200});
        meadow.set_dimensions({31, 21});
        lake.set_position({500, 50});
        lake.set_dimensions({40, 40});
    }

    struct Draw {
        float velocity_x, velocity_y;
        int variant;
    };
    // The draws of n sparkles from the generator seeded with the seed.
    static std::vector<Draw> expected_draws(std::uint32_t seed, int n)
    {
        Kit::SeedRand15(seed);
        std::vector<Draw> draws;
        for (int i = 0; i < n; ++i) {
            const float a = static_cast<float>(Kit::Rand15()) / 32767.0f * 3.1415927f * 0.5f - 0.7853982f;
            const int variant = Kit::Rand15() % 4;
            draws.push_back({100.0f * std::sin(a), -100.0f * std::cos(a), variant});
        }
        return draws;
    }
    // The skin gives no play time: the tests give each sparkle its own.
    static void set_play_times(const LocationHighlights& highlights, float seconds)
    {
        for (const auto& [name, location] : highlights.locations())
            for (const HighlightParticle& p : location.particles)
                if (p.t == 0)
                    p.spot->set_play_time(seconds);
    }
    // Returns -1 when the spot's image is none of the four variants.
    int variant_of(const HighlightParticle& particle) const
    {
        for (int k = 0; k < 4; ++k)
            if (particle.spot->get_image() == variants[k])
                return k;
        return -1;
    }

    gui_test::SkinFixture skin;
    boost::shared_ptr<Kit::MemoryImage> variants[4];
    velto::kit::Control meadow, lake;
};

TEST_F(LocationHighlightsTest, EveryLocationGetsTenSparklesDrawnInNameOrder)
{
    LocationHighlights highlights;
    // Added in the other order, and the lake twice.
    highlights.add_location("meadow", &meadow);
    highlights.add_location("lake", &lake);
    // The duplicate add leaves the lake as a single entry.
    highlights.add_location("lake", &lake);
    EXPECT_EQ(highlights.locations().size(), 2u);
    EXPECT_TRUE(highlights.locations().at("lake").particles.empty());

    // Twenty draws: the first ten go to the lake and the next ten to the meadow, because locations
    // are iterated by name.
    const std::vector<Draw> draws = expected_draws(77, 20);
    // Reseeded with the same seed, so the update consumes exactly the sequence expected_draws
    // recorded.
    Kit::SeedRand15(77);
    highlights.update(0.0f);

    int i = 0;
    for (const char* name : {"lake", "meadow"}) {
        const auto& particles = highlights.locations().at(name).particles;
        ASSERT_EQ(particles.size(), 10u) << name;
        for (const HighlightParticle& p : particles) {
            SCOPED_TRACE(testing::Message() << name << " " << i);
            const Draw& d = draws[static_cast<std::size_t>(i++)];
            EXPECT_FLOAT_EQ(p.velocity_x, d.velocity_x);
            EXPECT_FLOAT_EQ(p.velocity_y, d.velocity_y);
            EXPECT_EQ(variant_of(p), d.variant);
            EXPECT_TRUE(p.spot->is_playing());
            // |vx| is at most 100 sin(pi/4), about 70.71, plus a small tolerance.
            EXPECT_LE(std::abs(p.velocity_x), 100.0f * std::sin(0.7853982f) + 1e-3f);
            EXPECT_LT(p.velocity_y, 0.0f) << "every sparkle leaves upwards";
        }
    }
    // Further updates keep ten: nothing new is drawn while the ten play.
    set_play_times(highlights, 0.4f);
    highlights.update(0.1f);
    EXPECT_EQ(highlights.locations().at("meadow").particles.size(), 10u);
}

TEST_F(LocationHighlightsTest, SparklesRiseFromTheCentreForOneSecondThenRest)
{
    LocationHighlights highlights;
    highlights.add_location("meadow", &meadow);
    Kit::SeedRand15(5);
    highlights.update(0.0f);
    // Two seconds, so no sparkle finishes during these steps.
    set_play_times(highlights, 2.0f);
    const HighlightParticle first = highlights.locations().at("meadow").particles.front();
    const float vx = first.velocity_x, vy = first.velocity_y;

    highlights.update(0.25f);
    const HighlightParticle& p = highlights.locations().at("meadow").particles.front();
    EXPECT_FLOAT_EQ(p.t, 0.25f);
    // Centre (100 + 15, 200 + 10), frame 10 x 6.
    const auto at = p.spot->get_float_position();
    EXPECT_NEAR(at.x, 115.0f + 0.25f * vx - 5.0f, 1e-3f);
    // y = centre + t (vy + 25 t) less half the frame height; at t = 0.25 the added term is 25 x
    // 0.25 x 0.25 = 1.5625.
    EXPECT_NEAR(at.y, 210.0f + 0.25f * (vy + 25.0f * 0.25f) - 3.0f, 1e-3f);

    // The sparkle follows its location while it is young.
    meadow.set_position({110, 200});
    highlights.update(0.05f);
    EXPECT_NEAR(p.spot->get_float_position().x, 125.0f + 0.3f * vx - 5.0f, 1e-3f);
}

TEST_F(LocationHighlightsTest, FinishedSparklesAreDroppedAndReplacedAtTheNextUpdate)
{
    LocationHighlights highlights;
    highlights.add_location("lake", &lake);
    Kit::SeedRand15(9);
    highlights.update(0.0f);
    set_play_times(highlights, 0.4f);
    const auto first = highlights.locations().at("lake").particles.front().spot;
    highlights.update(0.3f);
    EXPECT_EQ(highlights.locations().at("lake").particles.size(), 10u);
    // At t = 0.5 every 0.4 s animation is done: all ten are dropped and none are drawn in the same
    // update.
    highlights.update(0.2f);  // past the 0.4 s of every animation
    EXPECT_TRUE(highlights.locations().at("lake").particles.empty());
    // The next update draws ten new spots.
    highlights.update(0.0f);
    const auto& refilled = highlights.locations().at("lake").particles;
    ASSERT_EQ(refilled.size(), 10u);
    EXPECT_NE(refilled.front().spot, first);
}

TEST_F(LocationHighlightsTest, ASparkleOlderThanASecondStaysPutWhenTheMapMoves)
{
    LocationHighlights highlights;
    highlights.add_location("lake", &lake);
    Kit::SeedRand15(3);
    highlights.update(0.0f);
    auto& particle = const_cast<HighlightParticle&>(highlights.locations().at("lake").particles.front());
    particle.spot->set_play_time(0.4f);
    // Looping keeps this sparkle from finishing, so it outlives its other nine.
    particle.spot->set_loop(true);
    highlights.update(0.6f);
    highlights.update(0.6f);
    // Two steps of 0.6 s would reach 1.2, but t stops at 1.0.
    EXPECT_EQ(particle.t, 1.0f);
    const auto rested = particle.spot->get_float_position();
    lake.set_position({0, 0});
    highlights.update(0.2f);
    // After a second the sparkle no longer follows its location.
    EXPECT_EQ(particle.spot->get_float_position(), rested);
}

TEST_F(LocationHighlightsTest, ClearDropsEveryLocation)
{
    LocationHighlights highlights;
    highlights.add_location("lake", &lake);
    highlights.update(0.0f);
    highlights.clear();
    EXPECT_TRUE(highlights.locations().empty());
    // With no locations left, updates draw nothing.
    highlights.update(0.1f);
    EXPECT_TRUE(highlights.locations().empty());
}

}  // namespace
