// The chain of first screens over a small program folder of its own (the loading art and cursors
// of the shipped data set, no logos): the log lines of the hand-overs, the holders and their
// release at shut-down, the loading screen's fade-in and its indicator at the share loaded.
#include "petalines/screens/start/game_loading_screen.h"

#include "kit/graphics/graphics.h"
#include "kit/graphics/memory_image.h"
#include "petalines/app/game_app_fixture.h"
#include "petalines/options/options.h"
#include "petalines/screens/start/logo_screen.h"
#include "velto/kit/gui/screens/default_logo_screen.h"
#include "velto/kit/gui/skin/skin.h"
#include "velto/kit/resources/resource_manager.h"
#include "velto/log_capture.h"
#include "velto/screens/screen_system.h"

#include <boost/make_shared.hpp>
#include <boost/weak_ptr.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using game_app_fixture::GameApp;
using namespace velto::petalines;

// "Common" holds five images: the cursors and three of the dialogs' pictures.
const char* const manifest_xml = "<ResourceManifest>"
                                 "<Resources id=\"Loading\"><SetDefaults path=\"data\"/>"
                                 "<Image id=\"root/loading/progress\" path=\"loading/progress.png\"/>"
                                 "<Font id=\"root/loading/font\" path=\"fonts/button_22.txt\"/></Resources>"
                                 "<Resources id=\"Common\"><SetDefaults path=\"data\"/>"
                                 "<Image id=\"cursor/pointer\" path=\"cursors/pointer.png\"/>"
                                 "<Image id=\"cursor/hand\" path=\"cursors/hand.png\"/>"
                                 "<Image id=\"root/common/check/normal\" path=\"common/check_normal.png\"/>"
                                 "<Image id=\"root/common/check/active\" path=\"common/check_active.png\"/>"
                                 "<Image id=\"root/common/slider/thumb\" path=\"common/slider_thumb.png\"/></Resources>"
                                 "</ResourceManifest>";
const char* const skin_xml =
    "<root><loading><progress position=\"160,250\"/><text position=\"400,460\"/></loading></root>";
const char* const texts_xml = "<root><loading text=\"Loading\"/></root>";

// The indicator's box at its skin position and the caption's, where the picture is drawn.
constexpr int frame_left = 160, frame_top = 250, frame_right = 640, frame_bottom = 420;
constexpr int caption_left = 250, caption_top = 440, caption_right = 550, caption_bottom = 510;

class FirstScreensTest : public app_fixture::AppTest {
protected:
    FirstScreensTest()
    {
        for (const char* folder : {"loading", "fonts", "cursors", "common"}) {
            fs::create_directories(program_file("data"));
            fs::create_directory_symlink(fs::path(PETALINES_SOURCE_DIR) / "data" / folder,
                                         program_file(std::string("data/") + folder));
        }
        write_program_file("xml/resource.xml", manifest_xml);
        write_program_file("xml/skin.xml", skin_xml);
        write_program_file("xml/texts.xml", texts_xml);
        write_program_file("config/config_user.cfg.xml",
                           game_app_fixture::user_config_with("full_screen=\"false\" custom_cursor=\"true\""));
    }
    ~FirstScreensTest() override
    {
        destroy_logo_screen();
        destroy_loading_screen();
        destroy_main_menu();
        if (velto::screens::ScreenSystem* screens = app.screen_system())
            screens->discard_all();
        velto::kit::destroy_skin();
    }

    void start()
    {
        app.Init();
        ASSERT_TRUE(app.mHWnd);
        velto::kit::set_skin_file(program_file("xml/skin.xml"));
        velto::kit::set_language_text_file(program_file("xml/texts.xml"));
        velto::kit::set_resource_definitions_file(program_file("xml/resource.xml"));
        velto::kit::set_screen_size(app.mWidth, app.mHeight);
        velto::kit::create_skin(app.resource_manager());
    }

    // The lines of the first screens in the captured log, in order.
    std::vector<std::string> chain_lines(const std::string& log) const
    {
        std::vector<std::string> lines;
        std::size_t at = 0;
        while (at < log.size()) {
            const std::size_t end = log.find('\n', at);
            const std::string line = log.substr(at, end == std::string::npos ? std::string::npos : end - at);
            for (const char* name :
                 {"start_logo_screen", "start_loading_screen", "LS::on_deactivated", "start_main_menu",
                  "destroy_logo_screen", "destroy_loading_screen", "destroy_main_menu"})
                if (line.find(name) != std::string::npos)
                    lines.push_back(name);
            if (end == std::string::npos)
                break;
            at = end + 1;
        }
        return lines;
    }

    // The screen on a canvas first filled with green; the canvas.
    std::unique_ptr<Kit::MemoryImage> draw(LS& screen)
    {
        auto canvas = std::make_unique<Kit::MemoryImage>();
        canvas->Create(800, 600);
        std::fill(canvas->GetBits(), canvas->GetBits() + 800 * 600, 0xFF00FF00u);
        canvas->BitsChanged();
        Kit::Graphics g(canvas.get());
        screen.on_draw(&g);
        return canvas;
    }
    // Drawn frames and updates until the fade-in is complete.
    void fade_in(LS& screen)
    {
        for (int i = 0; i < 100 && screen.alpha() < 1.0f; ++i) {
            draw(screen);
            screen.on_calculate();
        }
        ASSERT_EQ(screen.alpha(), 1.0f);
    }
    static int lit_pixels(Kit::MemoryImage& canvas, int left, int top, int right, int bottom)
    {
        int lit = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                lit += canvas.GetBits()[y * 800 + x] != 0xFF000000u;
        return lit;
    }

    GameApp app;
    boost::shared_ptr<app_fixture::CountingScreen> menu = boost::make_shared<app_fixture::CountingScreen>();
    int menus_made = 0;
    StartSession session{app,
                         [this] {
                             ++menus_made;
                             return menu;
                         },
                         [this] { app.apply_cursors(); }};
};

TEST_F(FirstScreensTest, TheLogosHandOverToTheLoadingWhichHandsOverToTheMainMenu)
{
    start();
    const DefaultLogCapture log;
    start_logo_screen(session);
    const boost::weak_ptr<velto::kit::DefaultLogoScreen> logo = logo_screen_holder();
    ASSERT_FALSE(logo.expired());
    boost::weak_ptr<LS> loading;
    ASSERT_TRUE(app.run_until(
        [&] {
            if (!loading_screen_holder())
                return false;
            loading = loading_screen_holder();
            // The cursors' images come with "Common": they are applied only after the loading.
            EXPECT_FALSE(app.mCustomCursorsEnabled);
            return true;
        },
        2000));
    ASSERT_TRUE(app.run_until([&] { return app.screen_system()->top() == menu; }, 20000));

    // The pop of the loading screen is queued: the main menu's start is logged before it leaves.
    EXPECT_EQ(chain_lines(log.text()), (std::vector<std::string>{"start_logo_screen", "start_loading_screen",
                                                                 "start_main_menu", "LS::on_deactivated"}));
    EXPECT_TRUE(app.resource_manager()->IsGroupLoaded("Common"));
    EXPECT_TRUE(app.mCustomCursorsEnabled);
    EXPECT_EQ(menus_made, 1);
    EXPECT_EQ(main_menu_holder(), menu);
    // The loading screen is gone with its deactivation; the logo screen waits for shut-down.
    EXPECT_FALSE(loading_screen_holder());
    EXPECT_TRUE(loading.expired());
    EXPECT_FALSE(logo.expired());
    EXPECT_EQ(app.screen_system()->screens().size(), 1u);

    // Later updates hand nothing over again.
    for (int i = 0; i < 5; ++i)
        app.UpdateApp();
    EXPECT_EQ(menus_made, 1);
    EXPECT_EQ(app.screen_system()->top(), menu);

    destroy_logo_screen();
    destroy_loading_screen();
    destroy_main_menu();
    EXPECT_TRUE(logo.expired());
    EXPECT_FALSE(main_menu_holder());
    EXPECT_EQ(
        chain_lines(log.text()),
        (std::vector<std::string>{"start_logo_screen", "start_loading_screen", "start_main_menu", "LS::on_deactivated",
                                  "destroy_logo_screen", "destroy_loading_screen", "destroy_main_menu"}));
}

// Each drawn frame lets the next update add 5 x the last frame time to the fade, up to 1; an
// update after no drawing adds nothing.
TEST_F(FirstScreensTest, TheFadeInAdvancesOnlyAcrossDrawnFrames)
{
    start();
    LS screen(session);
    EXPECT_EQ(screen.alpha(), 0.0f);
    const float step = 5.0f * static_cast<float>(app.frame_time()) / 1000.0f;
    ASSERT_GT(step, 0.0f);
    const bool drawn[] = {false, true, false, false, true, true, false};
    int drawn_frames = 0;
    for (bool d : drawn) {
        if (d) {
            draw(screen);
            ++drawn_frames;
        }
        screen.on_calculate();
        EXPECT_FLOAT_EQ(screen.alpha(), std::min(1.0f, static_cast<float>(drawn_frames) * step)) << drawn_frames;
    }
    for (int i = 0; i < 100 && screen.alpha() < 1.0f; ++i) {
        draw(screen);
        screen.on_calculate();
    }
    draw(screen);
    screen.on_calculate();
    EXPECT_EQ(screen.alpha(), 1.0f);
}

// Once faded in, the one-second animation stands at the share loaded: two of five records are
// 400 milliseconds.
TEST_F(FirstScreensTest, TheIndicatorStandsAtTheShareLoaded)
{
    start();
    LS screen(session);
    fade_in(screen);

    EXPECT_EQ(screen.indicator().get_play_time(), 1.0f);
    ASSERT_EQ(app.resource_manager()->start_load_group("Common"), 5);
    int previous_frame = -1;
    for (int loaded = 0; loaded <= 5; ++loaded) {
        if (loaded > 0)
            app.resource_manager()->load_next();
        auto canvas = draw(screen);
        EXPECT_FLOAT_EQ(screen.progress(), loaded / 5.0f);
        EXPECT_EQ(screen.indicator().get_time_ms(), loaded * 200) << loaded;
        EXPECT_GT(screen.indicator().get_frame_index(), previous_frame) << loaded;
        previous_frame = screen.indicator().get_frame_index();
        // Black everywhere but the indicator and the caption.
        EXPECT_EQ(lit_pixels(*canvas, 0, 0, 800, 600),
                  lit_pixels(*canvas, frame_left, frame_top, frame_right, frame_bottom) +
                      lit_pixels(*canvas, caption_left, caption_top, caption_right, caption_bottom));
        EXPECT_GT(lit_pixels(*canvas, caption_left, caption_top, caption_right, caption_bottom), 0);
    }
}

// Before the fade-in ends the picture shows over black at the fade's alpha.
TEST_F(FirstScreensTest, ThePictureFadesInOverBlack)
{
    start();
    LS screen(session);
    auto dark = draw(screen);
    EXPECT_EQ(lit_pixels(*dark, 0, 0, 800, 600), 0);
    screen.on_calculate();
    const float alpha = screen.alpha();
    ASSERT_GT(alpha, 0.0f);
    ASSERT_LT(alpha, 0.5f);
    auto faded_in_part = draw(screen);
    fade_in(screen);
    auto full = draw(screen);

    // The brightest caption pixel at full alpha, as bright as the fade before.
    int best = 0, best_at = 0;
    for (int y = caption_top; y < caption_bottom; ++y)
        for (int x = caption_left; x < caption_right; ++x) {
            const int green = (full->GetBits()[y * 800 + x] >> 8) & 0xFF;
            if (green > best) {
                best = green;
                best_at = y * 800 + x;
            }
        }
    ASSERT_GT(best, 200);
    const std::uint32_t faded = faded_in_part->GetBits()[best_at];
    EXPECT_EQ(faded >> 24, 0xFFu);
    EXPECT_NEAR(static_cast<int>((faded >> 8) & 0xFF), best * std::lround(alpha * 255) / 255, 3);
}

// A group already loaded is complete at the first update after the start; the hand-over follows at
// the next one.
TEST_F(FirstScreensTest, AGroupWithNothingLeftHandsOverOnTheSecondUpdate)
{
    start();
    velto::kit::skin()->load_resources("Common");
    start_loading_screen(session);
    velto::screens::ScreenSystem& screens = *app.screen_system();
    screens.calculate();
    EXPECT_EQ(screens.top(), loading_screen_holder());
    EXPECT_TRUE(loading_screen_holder()->is_finished());
    EXPECT_EQ(menus_made, 0);
    screens.calculate();
    EXPECT_EQ(screens.top(), menu);
    EXPECT_EQ(menus_made, 1);
    EXPECT_FALSE(loading_screen_holder());
}

// A manifest without the entry: the loading screen cannot be made.
class MissingArtTest : public FirstScreensTest,
                       public ::testing::WithParamInterface<std::pair<const char*, const char*>> {};

TEST_P(MissingArtTest, RaisesTheSkinsError)
{
    const auto [removed, error] = GetParam();
    std::string manifest = manifest_xml;
    manifest.erase(manifest.find(removed), std::string(removed).size());
    write_program_file("xml/resource.xml", manifest);
    start();
    try {
        LS screen(session);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), error);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Entries, MissingArtTest,
    ::testing::Values(std::make_pair("<Image id=\"root/loading/progress\" path=\"loading/progress.png\"/>",
                                     "Image resource not found: root/loading/progress"),
                      std::make_pair("<Font id=\"root/loading/font\" path=\"fonts/button_22.txt\"/>",
                                     "Font resource not found: root/loading/font")));

// Emptying a holder that holds nothing is no error.
TEST_F(FirstScreensTest, EmptyHoldersMayBeDestroyed)
{
    const DefaultLogCapture log;
    destroy_logo_screen();
    destroy_loading_screen();
    destroy_main_menu();
    EXPECT_EQ(chain_lines(log.text()),
              (std::vector<std::string>{"destroy_logo_screen", "destroy_loading_screen", "destroy_main_menu"}));
}

}  // namespace
