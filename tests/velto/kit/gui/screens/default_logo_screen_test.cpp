// The framework's logo screen: the splash files, the publisher's and the game's logo folders in
// order, files that do not load skipped, and cancelling held back while preload groups load.
#include "velto/kit/gui/screens/default_logo_screen.h"

#include "resources/group.h"
#include "resources/group_resource_manager.h"
#include "velto/kit/gui/screens/screens_fixture.h"

#include <boost/make_shared.hpp>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace {

using velto::kit::DefaultLogoScreen;
namespace fs = std::filesystem;

class DefaultLogoScreenTest : public screens_test::ScreensTest {
protected:
    // Runs the pushed screen on the application's screen system until it calls back.
    int updates_until_finished(const boost::shared_ptr<DefaultLogoScreen>& screen, int limit = 200)
    {
        Kit::MemoryImage canvas;
        screens_test::fill_canvas(canvas, 0);
        Kit::Graphics g(&canvas);
        for (int i = 1; i <= limit; ++i) {
            app.screen_system()->calculate();
            if (finished)
                return i;
            screen->on_draw(&g);
        }
        return -1;
    }

    int finished = 0;
};

TEST_F(DefaultLogoScreenTest, ShowsThePublishersThenTheGamesLogosAndSkipsWhatDoesNotLoad)
{
    write_png("publisher/logo/b.png", 8, 8, 0xFF0000FFu);
    write_png("publisher/logo/a.png", 8, 8, 0xFF00FF00u);
    write_program_file("publisher/logo/notes.txt", "not an image");
    write_png("data/logo/maker.png", 8, 8, 0xFFFF0000u);
    write_program_file("data/logo/clips/intro.a3d", "not a scene");
    write_png("data/logo/clips/still.png", 8, 8, 0xFFFF0000u);  // subfolders give 3D animations only

    auto screen = boost::make_shared<DefaultLogoScreen>();
    screen->set_finished_callback([&] { ++finished; });
    app.screen_system()->push(screen);
    app.screen_system()->calculate();
    // The missing splash files were passed over for the first image, which is the one logo.
    EXPECT_EQ(screen->logo_count(), 1);
    EXPECT_EQ(screen->entries(),
              (std::vector<std::string>{"image:publisher/logo/b.png", "image:publisher/logo/notes.txt",
                                        "a3d:data/logo/clips/intro.a3d", "image:data/logo/maker.png"}));
    auto group = app.group_resource_manager()->find_group(DefaultLogoScreen::group_name);
    ASSERT_NE(group, nullptr);
    // Every scanned file is in the group under its kind (the requests made since are recorded too).
    std::set<std::string> files;
    for (const velto::resources::ResourceDesc& desc : group->resources())
        files.insert(desc.type + " " + desc.file);
    for (const char* file :
         {"kit::image publisher/logo/a.png", "kit::image publisher/logo/b.png", "kit::image publisher/logo/notes.txt",
          "a3d::animation data/logo/clips/intro.a3d", "kit::image data/logo/maker.png"})
        EXPECT_EQ(files.count(file), 1u) << file;
    EXPECT_TRUE(app.mDemoLoadingMode.load());

    // Three logos of 6 s each at 0.5 s per update; the text file and the damaged scene are skipped.
    const int updates = updates_until_finished(screen);
    EXPECT_GE(updates, 3 * 12);
    EXPECT_LE(updates, 3 * 12 + 3);
    EXPECT_TRUE(screen->entries().empty());
}

TEST_F(DefaultLogoScreenTest, WithoutLogosTheScreenHandsOverAtOnceAndMakesThePublishersFolder)
{
    auto screen = boost::make_shared<DefaultLogoScreen>();
    screen->set_finished_callback([&] { ++finished; });
    app.screen_system()->push(screen);
    EXPECT_EQ(updates_until_finished(screen), 1);
    EXPECT_TRUE(fs::is_directory(program_file("publisher/logo")));
}

TEST_F(DefaultLogoScreenTest, CancellingWaitsForThePreloadGroups)
{
    write_png("data/logo/maker.png", 8, 8, 0xFFFF0000u);
    write_png("data/menu.png", 8, 8, 0xFFFF0000u);
    // Nothing loads in the background from here on.
    velto::resources::GroupResourceManager& manager = *app.group_resource_manager();
    manager.stop_threads();
    manager.get_or_create_group("Menu")->add_resource("kit::image", "data/menu.png", "");
    auto screen = boost::make_shared<DefaultLogoScreen>();
    screen->add_preload_group("Menu");
    app.screen_system()->push(screen);
    app.screen_system()->calculate();
    EXPECT_FALSE(screen->is_cancellable());

    auto free = boost::make_shared<DefaultLogoScreen>();
    app.screen_system()->pop();
    app.screen_system()->push(free);
    app.screen_system()->calculate();
    app.screen_system()->calculate();
    EXPECT_TRUE(free->is_cancellable());
}

}  // namespace
