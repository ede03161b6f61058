// The scene player: sound events started and stopped in the windows of each step (wrapped at the
// play time of a looping scene), set_time resuming sounds at their offset, the finished state,
// the placement matrix and hit tests in the scene's own coordinates.
#include "kit/raster/triangle_rasterizer.h"
#include "kit/util/random.h"
#include "velto/kit/a3d/render/animation_render.h"
#include "velto/kit/a3d/scene_fixtures.h"
#include "velto/kit/sound/resource_sound.h"
#include "velto/kit/sound/sound_app.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

namespace scene_test {
namespace {

using velto::kit::a3d::AnimationRender;

// The fixture seeds the framework generator and gives the scene one ranged controller, ending at
// 2, which sets the scene's play time.
class AnimationPlayer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fixed seed makes each event's variant pick repeat from run to run.
        Kit::SeedRand(7);
        // A scene of play time 2 (its fog controller runs from 0 to 2).
        auto range = boost::make_shared<CountingController>();
        range->set_end(2.0f);
        scene->get_fog().add_controller(range);
        player.set_animation(scene);
    }

    // A sound of the length in seconds, loaded once per name.
    boost::shared_ptr<velto::kit::Sound> sound(const std::string& name, double seconds)
    {
        // The sample count is seconds × 44100 of constant samples, so 2 seconds is 88200 samples.
        sounds.write(name + ".wav",
                     sound_test::wav(std::vector<std::int16_t>(static_cast<std::size_t>(seconds * 44100), 1000)));
        auto s = boost::make_shared<velto::kit::Sound>();
        s->id = velto::kit::load_sound_file(sounds.file(name), false);
        return s;
    }

    // Adds a one-variant event to the scene's list and returns it, so tests can add variants
    // later.
    Animation::SoundInfoPtr event(const std::string& name, float start, bool loop = false, float stop = 0.0f,
                                  double seconds = 1.0)
    {
        auto e = boost::make_shared<Animation::SoundInfo>();
        e->name = name;
        e->variants = {sound(name, seconds)};
        e->start_time = start;
        e->loop = loop;
        e->stop_time = stop;
        scene->get_sound_events().push_back(e);
        return e;
    }

    // The names of the events started since the last call.
    std::vector<std::string> started()
    {
        std::vector<std::string> names;
        const auto& list = player.get_started_sounds();
        for (std::size_t i = seen; i < list.size(); ++i)
            names.push_back(list[i].event.lock()->name);
        // seen marks how far the started list has been reported, so each name comes back only
        // once.
        seen = list.size();
        return names;
    }

    // From time `from`, without resuming anything.
    void start_at(float from)
    {
        player.set_resume_sounds(false);
        player.set_time(from);
        player.set_resume_sounds(true);
    }

    sound_test::SoundApp sounds;
    boost::shared_ptr<Animation> scene = boost::make_shared<Animation>();
    AnimationRender player;
    std::size_t seen = 0;
};

// The step covers 1.9..2.1, which holds late (1.95) and after (2.05), in the scene's event order.
// The scene does not loop, so after still starts although it lies past the play time, early and
// zero lie behind the window, and the scene is finished. The next step, 2.1..2.3, starts nothing.
TEST_F(AnimationPlayer, AStepStartsTheEventsItPassesOnce)
{
    event("late", 1.95f);
    event("early", 0.05f);
    event("zero", 0.0f);
    event("after", 2.05f);
    start_at(1.9f);
    EXPECT_FALSE(player.is_finished());
    player.update(0.2f);
    EXPECT_EQ(started(), (std::vector<std::string>{"late", "after"}));
    EXPECT_FLOAT_EQ(player.get_time(), 2.1f);
    EXPECT_TRUE(player.is_finished());
    player.update(0.2f);
    EXPECT_TRUE(started().empty());
}

// The window 1.9..2.1 is split at the play time 2 into 1.9..2.0 and 0.0..0.1, so late starts, then
// early, and zero at the very start of the wrap. The next step, 2.1..3.05, wraps to 0.1..1.05,
// which holds middle.
TEST_F(AnimationPlayer, ALoopingSceneWrapsItsWindowsAtThePlayTime)
{
    scene->set_looping(true);
    event("late", 1.95f);
    event("early", 0.05f);
    event("zero", 0.0f);
    event("middle", 1.0f);
    start_at(1.9f);
    player.update(0.2f);
    EXPECT_EQ(started(), (std::vector<std::string>{"late", "early", "zero"}));
    // The clock itself goes on.
    EXPECT_FLOAT_EQ(player.get_time(), 2.1f);
    player.update(0.95f);
    EXPECT_EQ(started(), (std::vector<std::string>{"middle"}));
}

// hum loops and lasts 5 s. The step 1..2 starts nothing, and 2..3 wraps back over both events, but
// hum is still sounding, so only tick starts again.
TEST_F(AnimationPlayer, ALoopingEventSoundingAlreadyIsNotStartedAgain)
{
    scene->set_looping(true);
    event("hum", 0.5f, true, 0.0f, 5.0);
    event("tick", 0.5f);
    start_at(0.0f);
    player.update(1.0f);
    EXPECT_EQ(started(), (std::vector<std::string>{"hum", "tick"}));
    player.update(1.0f);
    player.update(1.0f);  // 2.0 .. 3.0 wraps to 0.0 .. 1.0
    EXPECT_EQ(started(), (std::vector<std::string>{"tick"}));
}

TEST_F(AnimationPlayer, AStopTimeInTheStepStopsTheEventsSounds)
{
    event("hum", 0.1f, true, 0.5f, 5.0);
    start_at(0.0f);
    player.update(0.2f);
    ASSERT_EQ(player.get_started_sounds().size(), 1u);
    const velto::kit::SoundHandle handle = player.get_started_sounds()[0].handle;
    EXPECT_TRUE(velto::kit::is_sound_playing(handle));
    player.update(0.2f);
    EXPECT_TRUE(velto::kit::is_sound_playing(handle));
    player.update(0.2f);
    EXPECT_FALSE(velto::kit::is_sound_playing(handle));
    EXPECT_EQ(player.get_started_sounds().size(), 1u);
}

// set_time(1.5) starts what would still be sounding at 1.5: long (from 1.0, lasting 2 s) resumes
// 0.5 s in, and looping resumes because it loops. short ended at 1.3, and now, exactly at 1.5, is
// not started.
TEST_F(AnimationPlayer, SetTimeResumesTheSoundsStillPlayingAtTheirOffset)
{
    event("long", 1.0f, false, 0.0f, 2.0);
    event("short", 1.0f, false, 0.0f, 0.3);
    event("looping", 0.2f, true, 0.0f, 0.3);
    event("now", 1.5f);
    player.set_time(1.5f);
    EXPECT_EQ(started(), (std::vector<std::string>{"long", "looping"}));
    ASSERT_NE(sounds.manager->mPlayingSounds[0], nullptr);
    DWORD position = 0;
    sounds.manager->mPlayingSounds[0]->mBuffer->GetCurrentPosition(&position, nullptr);
    EXPECT_EQ(position, 44100u);  // 0.5 seconds of 16-bit mono at 44100 Hz
    // Moving again stops what was started; with resume sounds off nothing new starts.
    const velto::kit::SoundHandle first = player.get_started_sounds()[0].handle;
    player.set_resume_sounds(false);
    player.set_time(1.6f);
    EXPECT_FALSE(velto::kit::is_sound_playing(first));
    EXPECT_TRUE(player.get_started_sounds().empty());
}

// Each pick draws one Rand15: three through update steps 0..1 and three through set_time(0.7),
// while pick (from 0.5, lasting 1 s) is still sounding. The next draw matching the seventh number
// after seeding 99 shows that exactly six draws happened in between.
TEST_F(AnimationPlayer, VariantsAreChosenByTheFrameworksGenerator)
{
    auto e = event("pick", 0.5f);
    e->variants.push_back(sound("other", 1.0));
    e->variants.push_back(sound("third", 1.0));
    const auto run = [&] {
        Kit::SeedRand(99);
        AnimationRender p;
        p.set_animation(scene);
        for (int i = 0; i < 3; ++i) {
            p.set_resume_sounds(false);
            p.set_time(0.0f);
            p.update(1.0f);
        }
        // Three more through set_time.
        p.set_resume_sounds(true);
        for (int i = 0; i < 3; ++i)
            p.set_time(0.7f);
        return Kit::Rand15();
    };
    // Six choices drew six numbers from the one sequence.
    Kit::SeedRand(99);
    for (int i = 0; i < 6; ++i)
        Kit::Rand15();
    const int expected = Kit::Rand15();
    EXPECT_EQ(run(), expected);
}

// Without a scene the player reports finished, a play time of 0 and no pixel, yet update still
// advances its clock.
TEST_F(AnimationPlayer, WithoutASceneNothingHappens)
{
    AnimationRender empty;
    EXPECT_TRUE(empty.is_finished());
    EXPECT_FLOAT_EQ(empty.play_time(), 0.0f);
    EXPECT_EQ(empty.get_pixel({1, 1}), 0u);
    empty.update(0.5f);
    EXPECT_FLOAT_EQ(empty.get_time(), 0.5f);
}

// The position of 500 and scale of 3 do not change the point: (52, 50) hits and (47, 50) misses,
// as in the scene's own hit test. Once mirrored, x is negated, so −52 hits and 52 misses.
TEST_F(AnimationPlayer, HitTestsTakeThePointInTheScenesOwnCoordinatesMirroredWhenTheSceneIs)
{
    Kit::InitTriangleRasterizers();
    auto sprites = boost::make_shared<Animation>();
    sprite_scene(*sprites);
    AnimationRender p;
    p.set_animation(sprites);
    p.set_position(500.0f, 500.0f);
    p.set_scale(3.0f);
    EXPECT_GE(p.get_pixel({52, 50}), 0x1000000u);
    EXPECT_EQ(p.get_pixel({47, 50}), 0u);
    p.set_mirror(true);
    EXPECT_GE(p.get_pixel({-52, 50}), 0x1000000u);
    EXPECT_EQ(p.get_pixel({52, 50}), 0u);
}

// Scaling comes before the position: (1, 1) × 2 + (10, 20) = (12, 22). The mirror negates the
// scaled x, so −2 + 10 = 8.
TEST_F(AnimationPlayer, ThePlacementScalesMirrorsTurnsAndFollowsTheParent)
{
    velto::math::Matrix4 m;
    player.set_position(10.0f, 20.0f);
    player.set_scale(2.0f);
    player.get_transformation(m);
    velto::kit::a3d::Vector3f p = m.transform({1.0f, 1.0f, 0.0f});
    EXPECT_FLOAT_EQ(p.x, 12.0f);
    EXPECT_FLOAT_EQ(p.y, 22.0f);
    player.set_mirror(true);
    player.get_transformation(m);
    p = m.transform({1.0f, 1.0f, 0.0f});
    EXPECT_FLOAT_EQ(p.x, 8.0f);
    // A half turn about (1, 1) after scaling: (-2, 2) goes to (4, 0).
    player.set_rotation(3.14159265f, 1.0f, 1.0f);
    player.get_transformation(m);
    p = m.transform({1.0f, 1.0f, 0.0f});
    // Adding the position (10, 20) to (4, 0) gives (14, 20).
    EXPECT_NEAR(p.x, 14.0f, 1e-4);
    EXPECT_NEAR(p.y, 20.0f, 1e-4);

    // The parent's unknown attachment is the identity; then its scale and position.
    AnimationRender parent;
    parent.set_animation(boost::make_shared<Animation>());
    parent.set_position(100.0f, 0.0f);
    parent.set_scale(0.5f);
    AnimationRender child;
    child.set_parent(&parent, "hand");
    // The child's own placement is the identity, so (4, 2) becomes (4 × 0.5 + 100, 2 × 0.5) =
    // (102, 1).
    child.get_transformation(m);
    p = m.transform({4.0f, 2.0f, 0.0f});
    EXPECT_FLOAT_EQ(p.x, 102.0f);
    EXPECT_FLOAT_EQ(p.y, 1.0f);
    // A parent without a scene carries nothing.
    parent.set_animation(nullptr);
    child.get_transformation(m);
    p = m.transform({4.0f, 2.0f, 0.0f});
    EXPECT_FLOAT_EQ(p.x, 4.0f);
}

}  // namespace
}  // namespace scene_test
