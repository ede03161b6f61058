// The game's effects over the GUI layer's animation spots and positions paths loaded from the
// skin: a gather flight trailed by stars that follow the skin's star path and live for their
// animation's play time, a gold flight along the turned and squeezed skin path onto its target, a
// missing path image, and a star burst that rests at the end of its way until its animations end.
#include "petalines/effects/skin_effects.h"

#include "kit/graphics/graphics.h"
#include "kit/graphics/memory_image.h"
#include "kit/util/random.h"
#include "petalines/effects/effects_skin.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace {

using namespace velto::petalines;
using velto::math::Point2;

// Drawn over opaque black.
struct Canvas {
    boost::shared_ptr<Kit::MemoryImage> image = effects_skin::filled_image(900, 700, 0xFF000000u);
    Kit::Graphics graphics{image.get()};
    std::uint32_t at(int x, int y) { return image->GetBits()[y * 900 + x]; }
};

struct SkinEffects : ::testing::Test {
    effects_skin::EffectsSkin skin;
    SkinEffects() { Kit::SeedRand(11); }
};

TEST_F(SkinEffects, GatherStarsFollowTheSkinPathForTheirPlayTime)
{
    GatherEffectController gather(nullptr);
    int arrived = 0;
    const auto image = effects_skin::filled_image(8, 8, 0);
    gather.add_flight(image, {100, 100}, {500, 400}, {8, 8}, [&] { ++arrived; });

    gather.update(0.032f);  // progress 0.0512: the image's top-left at (120.48, 115.36)
    ASSERT_EQ(gather.stars().size(), 1u);
    const auto first = gather.stars().front().spot;
    EXPECT_TRUE(first->is_playing());
    EXPECT_EQ(first->get_image()->GetBits()[0], effects_skin::gather_star_pixel) << "a gather star of the skin";
    EXPECT_EQ(first->get_animation_dimensions(), (velto::math::Dimensions2<int>{4, 4}));
    EXPECT_FLOAT_EQ(first->get_float_position().x, 124.0f) << "at the image's centre";
    EXPECT_FLOAT_EQ(first->get_float_position().y, 119.0f);
    // The path's first point lies where the star's animation is centred on the image's centre;
    // at 200 px/s the star moves 6.4 px along the path's first segment in the next update.
    EXPECT_EQ(gather.stars().front().path->position(0), (Point2<int>{122, 117}));
    gather.update(0.032f);
    EXPECT_NEAR(first->get_float_position().x, 128.4f, 1e-3f);
    EXPECT_NEAR(first->get_float_position().y, 117.0f, 1e-3f);

    // A star plays 0.1 s: stopped in its fourth update after its birth, gone in the fifth; one is
    // born every update, so five are alive.
    for (int i = 0; i < 6; ++i)
        gather.update(0.032f);
    EXPECT_FALSE(first->is_playing());
    EXPECT_EQ(gather.stars().size(), 5u);
    EXPECT_NE(gather.stars().front().spot, first);

    // Every playing star is drawn, also between whole pixels (the image is clear here); the
    // stopped one is not.
    Canvas canvas;
    gather.draw(canvas.graphics);
    int playing = 0;
    for (const auto& star : gather.stars()) {
        if (!star.spot->is_playing())
            continue;
        ++playing;
        const auto at = star.spot->get_float_position();
        // Blending may lose a unit per channel.
        EXPECT_EQ(canvas.at(static_cast<int>(at.x) + 2, static_cast<int>(at.y) + 2) & 0xFFF0F0F0u,
                  effects_skin::gather_star_pixel & 0xFFF0F0F0u)
            << at.x << ", " << at.y;
    }
    EXPECT_EQ(playing, 4);
    gather.stars().front().spot->set_float_position(700, 600);
    Canvas stopped;
    gather.draw(stopped.graphics);
    EXPECT_EQ(stopped.at(701, 601), 0xFF000000u);

    for (int i = 0; i < 20 && arrived == 0; ++i)
        gather.update(0.032f);
    EXPECT_EQ(arrived, 1) << "500 px at 800 px/s: progress 1 in the twentieth update, arrived in the next";
}

TEST_F(SkinEffects, GoldFlightRunsAlongTheSkinPathOntoItsTarget)
{
    GetGoldEffectController gold;
    int arrived = 0;
    gold.add_flight(effects_skin::filled_image(20, 20, 0xFFFF0000u), {300, 300}, {700, 50}, {10, 10}, 0.0f,
                    [&] { ++arrived; });
    const auto& path = *gold.flights().front().path;
    ASSERT_EQ(path.size(), 4) << "the skin's three points and the target";
    Point2<float> last;
    int updates = 0;
    for (; updates < 200 && arrived == 0; ++updates) {
        last = gold.flights().front().current;
        gold.update(0.032f);
    }
    EXPECT_EQ(arrived, 1);
    EXPECT_TRUE(gold.is_idle());
    EXPECT_NEAR(last.x, 700.0f, 0.01f);
    EXPECT_NEAR(last.y, 50.0f, 0.01f);
    EXPECT_EQ(gold.stars().size(), 35u)
        << "five stars an update, each gone in the eighth update after its own; none in the last";
    for (const auto& star : gold.stars())
        EXPECT_EQ(star.spot->get_image()->GetBits()[0], effects_skin::gold_star_pixel);
}

TEST_F(SkinEffects, MissingPathImageFailsTheController)
{
    try {
        FlyCombController combs(nullptr);
        ADD_FAILURE() << "built without its path";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Image resource not found: root/buyers/comb_path");
    }
}

TEST_F(SkinEffects, ButterflyPathIsTurnedToFitTheScreen)
{
    ButterflyGoldEffectController butterfly(nullptr);
    butterfly.add_flight(effects_skin::filled_image(10, 10, 0xFFFF0000u), {790, 590}, {20, 20}, {10, 10}, {});
    const auto& path = *butterfly.flights().front().path;
    EXPECT_EQ(path.position(0), (Point2<int>{790, 590}));
    EXPECT_TRUE(velto::kit::is_inside(path, {0, 0}, {800, 600})) << "turned until it fits the 800 x 600 screen";
    EXPECT_EQ(path.position(2), (Point2<int>{20, 20}));
}

TEST_F(SkinEffects, BurstStarsRestAtTheEndOfTheirWayUntilTheirAnimationEnds)
{
    StarExplosionControl burst(nullptr, "root/explosion/t", 4);
    EXPECT_EQ(burst.get_dimensions(), (velto::math::Dimensions2<int>{800, 600})) << "covers the screen";
    burst.add_explosion({400, 300}, 3, 300, 0.0f, 800);
    ASSERT_EQ(burst.stars().size(), 3u);
    float elapsed = 0.5f;
    ASSERT_TRUE(burst.update(elapsed));  // 150 px out
    Canvas canvas;
    burst.draw(canvas.graphics);
    for (const auto& star : burst.stars()) {
        const auto at = star.spot->get_float_position();
        EXPECT_NEAR(std::hypot(at.x + 2 - 400, at.y + 2 - 300), 150.0f, 0.01f);
        EXPECT_EQ(canvas.at(static_cast<int>(at.x) + 2, static_cast<int>(at.y) + 2) & 0xFFF0F0F0u,
                  effects_skin::explosion_pixel & 0xFFF0F0F0u);
    }
    while (burst.stars().front().progress < 1.0f && elapsed < 10) {
        ASSERT_TRUE(burst.update(0.01f));
        elapsed += 0.01f;
    }
    EXPECT_NEAR(elapsed, 2.667f, 0.011f) << "800 px at 300 px/s";
    burst.update(0.5f);
    for (const auto& star : burst.stars()) {
        EXPECT_TRUE(star.spot->is_playing());
        const auto at = star.spot->get_float_position();
        EXPECT_NEAR(at.x, 400.0f + star.direction.x - 2.0f, 0.01f) << "centred on the end of its way";
        EXPECT_NEAR(at.y, 300.0f + star.direction.y - 2.0f, 0.01f);
        EXPECT_EQ(star.spot->get_image()->GetBits()[0], effects_skin::explosion_pixel);
    }
    // The animations play 4 s: the stars leave in the update after.
    EXPECT_TRUE(burst.update(1.0f));
    EXPECT_TRUE(burst.stars().empty());
    EXPECT_FALSE(burst.update(0.01f));
}

}  // namespace
