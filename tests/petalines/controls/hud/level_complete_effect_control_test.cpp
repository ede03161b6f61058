// The level-complete effect: the overlay's alpha, the texts' slide to the meeting point (speed
// growing 5 pixels an update, the early one held, the end sound once), the third volley, a burst
// of 32 stars pointing down first, and whether the salutes have finished.
#include "petalines/controls/hud/level_complete_effect_control.h"

#include "kit/graphics/graphics.h"
#include "kit/graphics/memory_image.h"
#include "kit/util/random.h"
#include "petalines/fixture/hud_fixture.h"
#include "petalines/fixture/skin_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

using namespace velto::petalines;
using velto::math::Point2;

// The meeting point's x comes from the skin's level_complete_text position, and its y of 250 is
// where both texts sit in every assertion below; the two texts "123" and "45" give the texts their
// widths.
petalines_fixture::SkinExtras complete_skin(int meeting_x)
{
    petalines_fixture::SkinExtras extras;
    // Four 4 x 4 star frames, t0 to t3: a salute's animation key is this prefix plus one
    // character, as the salute test checks.
    for (int i = 0; i < 4; ++i)
        extras.images.push_back({"root/level_complete_effect_star/t" + std::to_string(i), 4, 4, 0xFFFFFFFF});
    extras.fonts = {"root/level_complete_text/font"};
    extras.skin_xml = "<level_complete_text position=\"" + std::to_string(meeting_x) + ",250\"/>";
    extras.texts_xml = "<level_complete text_1=\"123\" text_2=\"45\"/>";
    return extras;
}

// The members are built in order, so the skin files exist before the effect reads them, and the
// effect, declared last, is destroyed before the screen it was given.
struct Effect {
    petalines_fixture::SkinFixture files;
    hud_fixture::Caught caught;
    velto::kit::Control screen;
    std::unique_ptr<LevelCompleteEffectControl> effect;

    explicit Effect(int meeting_x = 400) : files(complete_skin(meeting_x))
    {
        // Seeding before the effect is built makes its random choices repeat from run to run.
        Kit::SeedRand15(9);
        // The size is set before the effect is built because the effect takes its parent's size
        // (800 x 600) and places the second text at the right edge, x 800.
        screen.set_dimensions({800, 600});
        effect = std::make_unique<LevelCompleteEffectControl>(&screen);
    }
    // caught.sounds holds one entry per play, so counting a key tells how often that sound was
    // played.
    int sounds(const std::string& key) const
    {
        return static_cast<int>(std::count(caught.sounds.begin(), caught.sounds.end(), key));
    }
};

TEST(LevelCompleteEffectControl, WaitsHiddenWithItsTextsOffTheEdges)
{
    Effect e;
    EXPECT_FALSE(e.effect->is_visible());
    EXPECT_FALSE(e.effect->is_running());
    EXPECT_TRUE(e.effect->salutes_finished());
    EXPECT_EQ(e.effect->get_dimensions(), (velto::math::Dimensions2<int>{800, 600}));
    const int width = e.effect->first_text().get_dimensions().width;
    EXPECT_GT(width, 0);
    // The first text starts exactly its own width left of the screen, so its right edge touches x
    // 0.
    EXPECT_EQ(e.effect->first_text().get_position(), (Point2<int>{-width, 250}));
    EXPECT_EQ(e.effect->second_text().get_position(), (Point2<int>{800, 250}));
    // An update before start() advances nothing.
    e.effect->update(1.0f);
    EXPECT_EQ(e.effect->fade(), 0.0f) << "nothing runs before the start";
}

TEST(LevelCompleteEffectControl, TheOverlayDarkensToAlpha150)
{
    struct Case {
        float time;
        int alpha;
    };
    // The alpha grows at 150 a second and then holds: 0.5 s gives 75, and 1 s or more gives 150.
    for (const Case& c : {Case{0.0f, 0}, Case{0.5f, 75}, Case{1.0f, 150}, Case{3.0f, 150}}) {
        Effect e;
        e.effect->start();
        // The case at time 0 skips the update, so it checks the alpha right after start().
        if (c.time > 0)
            e.effect->update(c.time);
        EXPECT_EQ(e.effect->overlay_alpha(), c.alpha) << c.time;
        Kit::MemoryImage target;
        target.Create(800, 600);
        target.Clear();
        {
            Kit::Graphics g(&target);
            e.effect->on_draw(&g);
        }
        // This reads the pixel at column 10 of the bottom row (599 x 800 + 10) and compares its
        // top byte, the alpha, allowing one step for blending.
        EXPECT_NEAR(static_cast<int>(target.GetBits()[599 * 800 + 10] >> 24), c.alpha, 1) << c.time;
    }
}

TEST(LevelCompleteEffectControl, TextsSlideInFasterEachUpdateAndMeetEdgeToEdge)
{
    // The first text is 300 pixels from the point: 5 + 10 + ... + 55 = 330 reaches it in 11
    // slide updates; the second, 500 away, needs 14 (5 x 14 x 15 / 2 = 525).
    Effect e(300);
    e.effect->start();
    const int first_width = e.effect->first_text().get_dimensions().width;
    int update = 0;
    // 0.5 s a step: the delay of 2.5 s ends in the fifth update, which starts the slide.
    for (; update < 5; ++update)
        e.effect->update(0.5f);
    // After five 0.5 s updates the 2.5 s delay has passed; the start sound has played once.
    EXPECT_TRUE(e.effect->texts_moving());
    EXPECT_EQ(e.sounds("/level_complete/move_text_start"), 1);
    int first_arrival = 0;
    // The cap of 20 keeps a slide that never ends from looping forever.
    for (int slide = 1; slide <= 20 && e.effect->texts_moving(); ++slide) {
        e.effect->update(0.5f);
        // This records the first update in which the first text's right edge reaches the meeting
        // point at x 300.
        if (!first_arrival && e.effect->first_text().get_position().x == 300 - first_width)
            first_arrival = slide;
        // The second text needs 14 slide updates, so the end sound must not play before then,
        // although the first text has arrived after 11.
        if (slide < 14) {
            EXPECT_EQ(e.sounds("/level_complete/move_text_fin"), 0) << slide;
        }
        if (slide == 13) {
            // After 13 updates the second text has moved 5 + 10 + ... + 65 = 455, so it is at x
            // 345, still 45 short.
            EXPECT_EQ(e.effect->second_text().get_position().x, 800 - 5 * 13 * 14 / 2);
        }
    }
    EXPECT_EQ(first_arrival, 11);
    EXPECT_FALSE(e.effect->texts_moving());
    EXPECT_EQ(e.sounds("/level_complete/move_text_fin"), 1) << "once, when both are there";
    // Overshooting steps stop at the point: the first text ends with its right edge at 300 and the
    // second with its left edge at 300.
    EXPECT_EQ(e.effect->first_text().get_position(), (Point2<int>{300 - first_width, 250}));
    EXPECT_EQ(e.effect->second_text().get_position(), (Point2<int>{300, 250}));
}

TEST(LevelCompleteEffectControl, TwoVolleysAtTheStartAndTheThirdASecondLater)
{
    Effect e;
    e.effect->start();
    EXPECT_TRUE(e.effect->is_running());
    EXPECT_TRUE(e.effect->is_visible());
    EXPECT_FALSE(e.effect->salutes_finished());
    EXPECT_EQ(e.sounds("/level_complete/salute_shoot"), 1);
    ASSERT_EQ(e.effect->salutes().size(), 2u);
    // 0.6 s is not yet the one second the third volley waits for; the next 0.4 s completes it and
    // plays the second shoot sound.
    e.effect->update(0.6f);
    EXPECT_EQ(e.sounds("/level_complete/salute_shoot"), 1);
    e.effect->update(0.4f);
    EXPECT_EQ(e.sounds("/level_complete/salute_shoot"), 2);

    // Every salute dies out in the end; the control keeps running and visible.
    int updates = 0;
    // 2000 updates of 0.05 s bound the wait at 100 s, so a salute that never finishes fails the
    // test instead of hanging it.
    while (!e.effect->salutes_finished() && updates++ < 2000)
        e.effect->update(0.05f);
    EXPECT_TRUE(e.effect->salutes_finished());
    EXPECT_TRUE(e.effect->is_running());
    EXPECT_TRUE(e.effect->is_visible());
    EXPECT_GE(e.sounds("/level_complete/salute_explosion"), 1);
}

TEST(LevelCompleteEffectControl, AVolleyLaunchesOneRocketAnUpdateAndBurstsInto32Stars)
{
    Effect e;
    // The 150 is the speed every star gets, as the hypot check below shows.
    LevelCompleteEffectControl::Salute salute({400, 600}, {400, -50}, 150);
    const std::string& key = salute.animation_key();
    EXPECT_EQ(key.substr(0, key.size() - 1), "root/level_complete_effect_star/t");
    // A volley holds 5 rockets and launches one each update.
    EXPECT_EQ(salute.rockets_left(), 5);

    salute.explode({100, 200});
    ASSERT_EQ(salute.stars().size(), 32u);
    EXPECT_EQ(e.sounds("/level_complete/salute_explosion"), 1);
    const auto& first = salute.stars().front();
    EXPECT_EQ(first.origin_x, 100);
    EXPECT_EQ(first.origin_y, 200);
    // Angle 0 gives velocity (0, 150); y grows down the screen.
    EXPECT_NEAR(first.velocity_x, 0.0f, 1e-4);
    EXPECT_NEAR(first.velocity_y, 150.0f, 1e-4) << "angle 0 points down the screen";
    // All 32 stars share the speed of 150 and differ only in direction.
    for (const auto& star : salute.stars())
        EXPECT_NEAR(std::hypot(star.velocity_x, star.velocity_y), 150.0f, 1e-3);

    // Stars in flight leave a spark behind at every update; no rocket bursts meanwhile.
    salute.update(0.01f);
    EXPECT_EQ(salute.rockets_left(), 4);
    EXPECT_EQ(salute.rockets().size(), 1u);
    EXPECT_EQ(salute.stars().size(), 32u);
    // Each of the 32 stars drops one spark at its own current position.
    EXPECT_EQ(salute.sparks().size(), 32u);
    EXPECT_EQ(salute.sparks().front()->get_float_position(), salute.stars().front().spot->get_float_position());
    EXPECT_EQ(e.sounds("/level_complete/salute_explosion"), 1);
}

}  // namespace
