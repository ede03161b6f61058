#pragma once
// The game's application headless over the shipped data and xml folders, started to its main
// menu: the language's skin and properties are those the players get.
#include "../app/game_app_fixture.h"
#include "petalines/app/start_up.h"
#include "velto/kit/dev/property_manager_selecter.h"
#include "velto/kit/gui/screen_system.h"
#include "velto/kit/gui/skin/skin.h"

#include <filesystem>
#include <optional>

namespace shipped_app {

class ShippedAppTest : public app_fixture::AppTest {
protected:
    ShippedAppTest()
    {
        namespace fs = std::filesystem;
        for (const char* folder : {"data", "xml"})
            fs::create_directory_symlink(fs::path(PETALINES_SOURCE_DIR) / folder, program_file(folder));
        write_program_file("config/config_user.cfg.xml", game_app_fixture::user_config_with("full_screen=\"false\""));
        write_program_file("config/config.cfg.xml", "<root><debug show_load_progress=\"false\"/></root>");
        app.Init();
        start_.emplace(app, &velto::petalines::make_first_screen);
        start_->run();
    }
    ~ShippedAppTest() override
    {
        app.game_screen_system()->discard_all();
        start_.reset();
        velto::kit::destroy_skin();
        velto::kit::destroy_common_skin();
        velto::kit::set_property_manager_selecter(velto::kit::PropertyManagerSelecterPtr());
    }

    game_app_fixture::GameApp app;
    std::optional<velto::petalines::GameStart> start_;
};

}  // namespace shipped_app
