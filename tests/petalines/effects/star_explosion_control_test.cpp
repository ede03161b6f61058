// Star bursts: each star's speed within the spread, the time a star needs for its way, resting at
// the end, leaving when its animation ends, and an empty control that does nothing.
#include "petalines/effects/star_explosion_control.h"

#include "kit/util/random.h"
#include "petalines/effects/test_fx.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace velto::petalines;
using test_fx::Fx;
using test_fx::Library;
using Explosion = BasicStarExplosionControl<test_fx::Fx>;

TEST(StarExplosion, StarSpeedsLieWithinTheSpread)
{
    struct Case {
        int speed;
        float spread;
        int distance;
        float low, high;
    };
    // The bounds allow the speed times one plus or minus half the spread: 100 with 0.1 gives 95 to
    // 105, and a spread of 0 pins every star to 300.
    for (const Case& c : {Case{100, 0.1f, 400, 95.0f, 105.0f}, Case{300, 0.0f, 800, 300.0f, 300.0f}}) {
        Kit::SeedRand(3);
        Library library;
        Explosion burst(nullptr, "root/explosion/t", 4, Fx{&library});
        burst.add_explosion({400, 300}, 10, c.speed, c.spread, c.distance);
        ASSERT_EQ(burst.stars().size(), 10u);
        float slowest = 1e9f, fastest = 0;
        for (const auto& star : burst.stars()) {
            // direction is the star's whole way, so its length is the distance, and rate times
            // length gives px/s: rate is progress per second, 300 px/s over 800 px being 0.375.
            const float length = std::hypot(star.direction.x, star.direction.y);
            EXPECT_NEAR(length, static_cast<float>(c.distance), 0.01f);
            const float speed = star.rate * length;
            slowest = std::min(slowest, speed);
            fastest = std::max(fastest, speed);
            EXPECT_TRUE(star.spot->playing);
            // The first 16 characters are the prefix passed in; the control was made with 4, and
            // the last character is checked to lie between '0' and '3'.
            EXPECT_EQ(star.spot->key.substr(0, 16), "root/explosion/t");
            EXPECT_GE(star.spot->key.back(), '0');
            EXPECT_LE(star.spot->key.back(), '3');
        }
        EXPECT_GE(slowest, c.low - 0.01f);
        EXPECT_LE(fastest, c.high + 0.01f);
        if (c.spread > 0) {
            EXPECT_LT(slowest, fastest) << "speeds differ within the spread";
        }
    }
}

TEST(StarExplosion, StarNeedsDistanceOverSpeedAndRestsAtTheEndOfItsWay)
{
    Library library;
    // A 10 s animation outlasts the 800 px way at 300 px/s, about 2.667 s, so the stars must rest
    // at the end rather than leave.
    library.spot_life = 10.0f;
    Explosion burst(nullptr, "root/explosion/t", 4, Fx{&library});
    burst.add_explosion({400, 300}, 3, 300, 0.0f, 800);
    float elapsed = 0;
    while (burst.stars().front().progress < 1.0f && elapsed < 10) {
        ASSERT_TRUE(burst.update(0.01f));
        elapsed += 0.01f;
    }
    EXPECT_NEAR(elapsed, 2.667f, 0.011f);
    for (const auto& star : burst.stars()) {
        const auto end_x = 400.0f + star.direction.x - 4.0f, end_y = 300.0f + star.direction.y - 3.0f;
        EXPECT_NEAR(star.spot->position.x, end_x, 0.01f) << "centred on the end of its way";
        EXPECT_NEAR(star.spot->position.y, end_y, 0.01f);
    }
    burst.update(1.0f);
    EXPECT_NEAR(burst.stars().front().spot->position.x, 400.0f + burst.stars().front().direction.x - 4.0f, 0.01f);
    EXPECT_EQ(burst.stars().size(), 3u) << "resting until the animation ends";
}

TEST(StarExplosion, StarWhoseAnimationEndsEarlyLeavesAtOnce)
{
    Library library;
    // Half a second of life ends long before the 400 px way at about 100 px/s, which takes about 4
    // s.
    library.spot_life = 0.5f;
    Explosion burst(nullptr, "root/explosion/t", 4, Fx{&library});
    burst.add_explosion({100, 100}, 5, 100, 0.1f, 400);
    EXPECT_TRUE(burst.update(0.25f));
    EXPECT_EQ(burst.stars().size(), 5u);
    EXPECT_TRUE(burst.update(0.25f));
    // The second 0.25 s step brings life to 0, and the stars leave in that same update, which
    // still returns true; only the next update finds none and returns false.
    EXPECT_TRUE(burst.stars().empty());
    EXPECT_FALSE(burst.update(0.25f)) << "no star left";
}

TEST(StarExplosion, NothingIsAddedForNoStars)
{
    Library library;
    Explosion burst(nullptr, "root/explosion/t", 4, Fx{&library});
    EXPECT_EQ(burst.get_dimensions(), (velto::math::Dimensions2<int>{800, 600})) << "covers the window";
    // Zero and negative counts add no star and load no spot.
    burst.add_explosion({100, 100}, 0, 100, 0.1f, 400);
    burst.add_explosion({100, 100}, -3, 100, 0.1f, 400);
    EXPECT_TRUE(burst.stars().empty());
    EXPECT_TRUE(library.spots.empty());
    EXPECT_FALSE(burst.update(0.1f));
}

}  // namespace
