// The three push effects: how their progress follows the frame time, when each run ends, the
// dialog fader's veil, the cross-fade's pictures and the adventure zoom's source rectangle.
#include "petalines/screens/effects/adventure_start_level_push_screen_effect.h"
#include "petalines/screens/effects/effects_test_support.h"
#include "petalines/screens/effects/fader_push_screen_effect.h"
#include "petalines/screens/effects/non_modal_fader_push_screen_effect.h"
#include "velto/kit/gui/skin/skin.h"
#include "velto/log_capture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace velto::petalines;
using namespace effects_test;

namespace {

// Each is_running poll adds the app's frame time to the run. Progress is that time over the 0.25 s
// duration, clamped to 1. The listed veil alphas are progress × 128 cut to an integer: 0.4 gives
// 51, 0.8 gives 102 and 1 gives 128.
TEST(FaderPushScreenEffect, VeilDeepensToHalfBlackAndTheRunEndsInTheCallThatReachesOne)
{
    SmallApp small;
    BlockScreen dialog(20, 10, red);
    FaderPushScreenEffect effect(&dialog, &small.app, 0.25f);
    effect.start();
    EXPECT_EQ(effect.veil_alpha(), 0);

    // 100 ms frames over 0.25 s: progress 0.4, 0.8, then 1 (clamped) ends the run at once.
    small.set_frame_ms(100);
    struct Step {
        bool running;
        float progress;
        int veil;
    };
    const Step steps[] = {{true, 0.4f, 51}, {true, 0.8f, 102}, {false, 1.0f, 128}};
    // Only is_running advances the run; progress and veil_alpha read the state it left.
    for (const Step& s : steps) {
        EXPECT_EQ(effect.is_running(), s.running) << s.progress;
        EXPECT_FLOAT_EQ(effect.progress(), s.progress);
        EXPECT_EQ(effect.veil_alpha(), s.veil) << s.progress;
    }

    // Pushed again, it starts over; a 2 s frame ends it in its first poll.
    effect.start();
    EXPECT_EQ(effect.progress(), 0);
    small.set_frame_ms(2000);
    // 2000 ms is far past 0.25 s, so the first poll clamps the progress to 1 and already reports
    // the end.
    EXPECT_FALSE(effect.is_running());
    EXPECT_EQ(effect.veil_alpha(), 128);
}

// A 250 ms frame equals the duration, so one poll ends the run with the veil at 128.
TEST(FaderPushScreenEffect, DrawsTheVeilOverTheWindowAndTheDialogCentred)
{
    SmallApp small(40, 30);
    BlockScreen dialog(20, 10, red);
    FaderPushScreenEffect effect(&dialog, &small.app, 0.25f);
    effect.start();
    small.set_frame_ms(250);
    EXPECT_FALSE(effect.is_running());

    auto canvas = window_canvas(small.app);
    Kit::Graphics g(canvas.get());
    // The 20 × 10 dialog is centred in the 40 × 30 window: x runs from (40 − 20) / 2 = 10 to 29
    // and y from (30 − 10) / 2 = 10 to 19. The grey probes lie one pixel outside each edge.
    effect.draw(&g);
    // Half black over white everywhere but the dialog at (10, 10) .. (29, 19), fully opaque.
    const std::uint32_t grey = 0xFF7F7F7F;
    for (auto [x, y] : std::vector<std::pair<int, int>>{{0, 0}, {9, 10}, {30, 10}, {10, 9}, {10, 20}, {39, 29}})
        EXPECT_TRUE(close_to(pixel(*canvas, x, y), grey)) << x << "," << y << ": " << std::hex << pixel(*canvas, x, y);
    for (auto [x, y] : std::vector<std::pair<int, int>>{{10, 10}, {29, 19}, {20, 15}})
        EXPECT_TRUE(close_to(pixel(*canvas, x, y), red)) << x << "," << y;
    // draw must leave the graphics colour as it found it.
    EXPECT_EQ(g.GetColor().ToInt(), Kit::Color().ToInt()) << "the graphics colour is restored";
}

TEST(FaderPushScreenEffect, HalfWayTheDialogIsHalfOpaque)
{
    SmallApp small(40, 30);
    BlockScreen dialog(20, 10, red);
    FaderPushScreenEffect effect(&dialog, &small.app, 1.0f);
    effect.start();
    small.set_frame_ms(500);
    EXPECT_TRUE(effect.is_running());

    auto canvas = window_canvas(small.app);
    Kit::Graphics g(canvas.get());
    effect.draw(&g);
    // Veil alpha 64 over white: 255 - 64 = 191. Dialog alpha 128 of red over that grey.
    EXPECT_TRUE(close_to(pixel(*canvas, 0, 0), 0xFFBFBFBF)) << std::hex << pixel(*canvas, 0, 0);
    // Red at alpha 128 over 0xBF grey gives a red channel of about (255 + 191) / 2 = 0xDF, and
    // green and blue of about 191 / 2 = 0x5F.
    EXPECT_TRUE(close_to(pixel(*canvas, 20, 15), 0xFFDF5F5F)) << std::hex << pixel(*canvas, 20, 15);
}

// Unlike the dialog fader, this effect still reports running in the poll that reaches 1, and ends
// only in the next poll.
TEST(NonModalFaderPushScreenEffect, RunsOneFrameMoreAfterReachingOne)
{
    SmallApp small;
    BlockScreen screen(40, 30, red);
    NonModalFaderPushScreenEffect effect(&screen, &small.app, 0.75f);
    effect.start();
    small.set_frame_ms(2000);  // jumps past the end
    EXPECT_TRUE(effect.is_running());
    EXPECT_FLOAT_EQ(effect.progress(), 1.0f);
    EXPECT_FALSE(effect.is_running());

    effect.start();
    // 375 ms is half of 0.75 s. The polls give 0.5, then 1 with one frame still to run, then the
    // end.
    small.set_frame_ms(375);
    EXPECT_TRUE(effect.is_running());
    EXPECT_FLOAT_EQ(effect.progress(), 0.5f);
    EXPECT_TRUE(effect.is_running());
    EXPECT_FALSE(effect.is_running());
}

// start keeps a picture of what the window shows. Detaching the blue page afterwards therefore
// leaves the page in the effect's picture.
TEST(NonModalFaderPushScreenEffect, CrossFadesTheNewScreenOverWhatTheWindowShowedAtTheStart)
{
    SmallApp small(40, 30);
    BlockControl old_page(blue);
    old_page.set_dimensions({40, 30});
    small.manager.AddWidget(static_cast<Kit::Widget*>(old_page.get_widget()));

    BlockScreen screen(40, 30, red);
    NonModalFaderPushScreenEffect effect(&screen, &small.app, 1.0f);
    effect.start();
    old_page.detach();  // what the window showed is kept in the effect's picture

    auto canvas = window_canvas(small.app);
    {
        Kit::Graphics g(canvas.get());
        effect.draw(&g);
    }
    EXPECT_TRUE(close_to(pixel(*canvas, 5, 5), blue)) << "progress 0: only the old picture";

    // After 500 ms of 1 s, the red screen at half over the blue picture gives about 0x80 red and
    // 0x7F blue.
    small.set_frame_ms(500);
    effect.is_running();
    {
        Kit::Graphics g(canvas.get());
        effect.draw(&g);
    }
    EXPECT_TRUE(close_to(pixel(*canvas, 5, 5), 0xFF80007F)) << std::hex << pixel(*canvas, 5, 5);

    // This poll reaches 1, and the run keeps its extra frame, which is drawn fully red.
    effect.is_running();
    {
        Kit::Graphics g(canvas.get());
        effect.draw(&g);
    }
    EXPECT_TRUE(close_to(pixel(*canvas, 5, 5), red)) << "the last frame is fully faded in";
}

// Each effect is a temporary, started and destroyed within its own statement. The three lines
// therefore appear in the order of the statements.
TEST(PushScreenEffects, EachStartWritesItsLineToTheGameLog)
{
    SmallApp small;
    BlockScreen screen(10, 10, red);
    DefaultLogCapture log;
    FaderPushScreenEffect(&screen, &small.app, 0.25f).start();
    NonModalFaderPushScreenEffect(&screen, &small.app, 0.75f).start();
    AdventureStartLevelPushScreenEffect(&screen, &small.app).start();
    EXPECT_EQ(log.text(), "start FaderPushScreenEffect\nstart NonModalFaderPushScreenEffect\n"
                          "AdventureStartLevelPushScreenEffect started\n");
}

// Polls until the run ends; returns the number of polls that reported running.
int run_to_end(velto::kit::ScreenEffect& effect, int limit = 10000)
{
    int frames = 0;
    // limit ends a run that never stops; such a run returns limit.
    while (effect.is_running() && frames < limit)
        ++frames;
    return frames;
}

// The zoom takes 0.75 s, three 250 ms polls. The fade begins once the zoom passes three quarters,
// that is at 0.5625 s.
TEST(AdventureStartLevelPushScreenEffect, FadeFollowsThreeQuartersOfTheZoomAndEndsAFrameAfterIt)
{
    SmallApp small(800, 600);
    BlockScreen screen(800, 600, red);
    AdventureStartLevelPushScreenEffect effect(&screen, &small.app);
    effect.start();

    // 250 ms frames: zoom 1/3, 2/3, then 1 with the fade's first third in the same frame.
    small.set_frame_ms(250);
    struct Step {
        float zoom, fade;
    };
    // After the zoom reaches 1, the fade advances a third per poll. The poll after the fade
    // reaches 1 ends the run.
    for (const Step& s : {Step{1.0f / 3, 0}, Step{2.0f / 3, 0}, Step{1, 1.0f / 3}, Step{1, 2.0f / 3}, Step{1, 1}}) {
        EXPECT_TRUE(effect.is_running());
        EXPECT_NEAR(effect.zoom(), s.zoom, 1e-5);
        EXPECT_NEAR(effect.fade(), s.fade, 1e-5);
    }
    EXPECT_FALSE(effect.is_running());

    // 10 ms frames: the fade starts after 0.5625 s and the run ends about 1.31 s after the start.
    effect.start();
    small.set_frame_ms(10);
    // With 10 ms steps, the fade ends near 0.5625 + 0.75 = 1.3125 s, about 131 polls, and one more
    // frame follows. The range allows for steps that do not land on those times.
    const int frames = run_to_end(effect);
    EXPECT_GE(frames, 130);
    EXPECT_LE(frames, 133);
}

TEST(AdventureStartLevelPushScreenEffect, SourceRectangleSlidesFromTheMapOffsetToTheZoomCentre)
{
    SmallApp small(800, 600);
    BlockScreen screen(800, 600, red);
    struct Case {
        float max_zoom;
        int frame_ms;  // one poll; 750 ms completes the zoom
        Kit::Rect expected;
    };
    // At full zoom with maximum M, the rectangle is 800 / M by 600 / M centred on the zoom centre.
    // For 2.5 that gives 320 × 240 at (1000 − 160, 700 − 120) = (840, 580). For 1.0 it gives 800 ×
    // 600 at (600, 400).
    const Case cases[] = {
        {2.5f, 0, Kit::Rect(100, 50, 800, 600)},     // zoom 0: exactly what was visible
        {2.5f, 750, Kit::Rect(840, 580, 320, 240)},  // W / M by H / M centred on the zoom centre
        {1.0f, 750, Kit::Rect(600, 400, 800, 600)},  // no magnification: only slides
        {1.5f, 375, Kit::Rect(480, 320, 640, 480)},  // half way with the default maximum
    };
    for (const Case& c : cases) {
        AdventureStartLevelPushScreenEffect effect(&screen, &small.app);
        effect.set_max_zoom(c.max_zoom);
        effect.set_map_offset(100, 50);
        effect.set_zoom_center(1000, 700);
        effect.start();
        // A frame_ms of 0 means no poll, so the rectangle is read at zoom 0: the map offset with
        // the window size.
        if (c.frame_ms) {
            small.set_frame_ms(c.frame_ms);
            effect.is_running();
        }
        const Kit::Rect r = effect.source_rect();
        EXPECT_EQ(r, c.expected) << c.max_zoom << " " << c.frame_ms << ": " << r.mX << "," << r.mY << " " << r.mWidth
                                 << "x" << r.mHeight;
    }
}

TEST(AdventureStartLevelPushScreenEffect, DrawsTheMapAloneUntilTheFadeBegins)
{
    SmallApp small(40, 30);
    BlockScreen screen(40, 30, red);
    AdventureStartLevelPushScreenEffect effect(&screen, &small.app);
    // Before a snapshot is set, map_snapshot is empty. A blue 80 × 60 picture is then set as the
    // map snapshot.
    EXPECT_FALSE(effect.map_snapshot());
    auto map = boost::make_shared<Kit::MemoryImage>();
    map->Create(80, 60);
    std::fill(map->GetBits(), map->GetBits() + 80 * 60, blue);
    map->BitsChanged();
    effect.set_map_snapshot(map);
    EXPECT_EQ(effect.map_snapshot(), map);
    effect.set_zoom_center(40, 30);
    effect.start();

    auto draw = [&] {
        auto canvas = window_canvas(small.app);
        Kit::Graphics g(canvas.get());
        effect.draw(&g);
        return pixel(*canvas, 20, 15);
    };
    // 100 ms is below three quarters of the 0.75 s zoom, so the fade has not begun and the centre
    // pixel shows only the map.
    small.set_frame_ms(100);
    effect.is_running();
    EXPECT_TRUE(close_to(draw(), blue)) << "zoom below three quarters: no screen picture";
    // A 1000 ms poll takes the run far enough that the red screen covers the centre.
    small.set_frame_ms(1000);
    effect.is_running();
    EXPECT_TRUE(close_to(draw(), red)) << "faded in";
}

}  // namespace

namespace {

// With no application, the effect steps by the framework's default step. It veils and centres
// within the size given to set_screen_size, which is reset to 0 × 0 at the end. The assert checks
// that no application instance is left from another test.
TEST(FaderPushScreenEffect, WithoutAnApplicationItStepsByTheControlsStepOverTheScreenSize)
{
    ASSERT_EQ(Kit::kit_app_instance, nullptr);
    velto::kit::set_screen_size(40, 30);
    BlockScreen dialog(20, 10, red);
    FaderPushScreenEffect effect(&dialog, nullptr, 0.25f);
    effect.start();
    // The framework's default step of 10 ms: 25 polls to the end.
    int polls = 1;
    while (effect.is_running() && polls < 100)
        ++polls;
    EXPECT_EQ(polls, 25);

    auto canvas = boost::make_shared<Kit::MemoryImage>();
    canvas->Create(50, 40);
    std::fill(canvas->GetBits(), canvas->GetBits() + 50 * 40, white);
    canvas->BitsChanged();
    Kit::Graphics g(canvas.get());
    effect.draw(&g);
    EXPECT_TRUE(close_to(pixel(*canvas, 39, 29), 0xFF7F7F7F)) << "veiled inside the screen";
    // The 50 × 40 canvas is larger than the 40 × 30 screen, so (45, 35) shows that nothing is
    // drawn beyond the screen.
    EXPECT_EQ(pixel(*canvas, 45, 35), white) << "nothing beyond it";
    // The dialog lies at (10, 10) .. (29, 19), as in the windowed case.
    EXPECT_TRUE(close_to(pixel(*canvas, 10, 10), red)) << "the dialog centred on the screen";
    velto::kit::set_screen_size(0, 0);
}

}  // namespace
