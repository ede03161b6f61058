#pragma once
// The shipped skin of a language over the shipped manifest, group "Common" loaded, with the
// source folder as the current folder, and its language properties: the data set as the game
// reads it.
#include "data/current_folder.h"
#include "kit/app/app_test_fixture.h"
#include "kit/sound/dsound_manager.h"
#include "support/gui_driver.h"
#include "velto/kit/dev/property_manager_selecter.h"
#include "velto/kit/gui/skin/skin.h"
#include "velto/kit/resources/resource_manager.h"

#include <boost/make_shared.hpp>

#include <filesystem>
#include <memory>
#include <string>

namespace data_test {

class ShippedSkin {
public:
    explicit ShippedSkin(const std::string& lang) : here_(kSource)
    {
        app_test::use_temporary_user_data();
        app_test::use_group_resource_manager(app_);
        app_.RegisterResourceLoaders();
        if (!app_.mSoundManager)
            app_.mSoundManager = new Kit::DSoundManager(nullptr, false);
        resources_ = std::make_unique<velto::kit::ResourceManager>(&app_);
        velto::kit::set_skin_file("xml/" + lang + "/skin_" + lang + ".xml");
        velto::kit::set_language_text_file("xml/" + lang + "/" + lang + ".xml");
        velto::kit::set_resource_definitions_file("xml/resource.xml");
        velto::kit::create_skin_and_load(resources_.get(), "Common");
    }
    ~ShippedSkin() { velto::kit::destroy_skin(); }
    ShippedSkin(const ShippedSkin&) = delete;
    ShippedSkin& operator=(const ShippedSkin&) = delete;

    app_test::TestApp& app() { return app_; }
    // The game's 800 x 600 screen, for the screens' and the hints' layout, at a frame time in ms.
    void use_game_screen(int frame_time)
    {
        app_.mWidth = 800;
        app_.mHeight = 600;
        app_.mFrameTime = frame_time;
        test_support::GuiDriver::set_area(*app_.mWidgetManager, 800, 600);
        velto::kit::set_screen_size(800, 600);
    }

private:
    CurrentFolder here_;
    app_test::TestApp app_;
    std::unique_ptr<velto::kit::ResourceManager> resources_;
};

// The language's and the common properties as the start-up loads them, for the guard's life.
class LanguageProperties {
public:
    explicit LanguageProperties(const std::string& lang)
    {
        velto::kit::set_property_manager_selecter(boost::make_shared<velto::kit::PropertyManagerSelecter>());
        velto::kit::property_manager_selecter()->register_property_manager(velto::kit::lang_property_manager_id,
                                                                           "xml/properties_" + lang + ".xml");
        velto::kit::property_manager_selecter()->register_property_manager(velto::kit::common_property_manager_id,
                                                                           "xml/properties.xml");
    }
    ~LanguageProperties() { velto::kit::set_property_manager_selecter(nullptr); }
};

}  // namespace data_test
