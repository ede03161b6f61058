#pragma once
// What the hint screens' tests share: an application of 800 x 600 with its widget manager and
// screen system, a skin with the portrait, the dagger and the balloon font, a session fake that
// records the game's suspension and the selection clears, and the left press sent through the
// screen system.
#include "kit/app/kit_app_base.h"
#include "kit/graphics/memory_image.h"
#include "kit/widgets/widget.h"
#include "kit/widgets/widget_manager.h"
#include "petalines/tutorial/fader_image.h"
#include "petalines/tutorial/tutorial_session.h"
#include "petalines/users/user.h"
#include "support/gui_driver.h"
#include "velto/kit/gui/control.h"
#include "velto/kit/gui/input/cursor_events.h"
#include "velto/kit/gui/screen_system.h"
#include "velto/kit/gui/skin/skin.h"
#include "velto/kit/gui/widget_test_support.h"

#include <boost/make_shared.hpp>

#include <string>
#include <vector>

namespace hint_test {

inline constexpr int portrait_width = 40, portrait_height = 50, dagger_size = 12;

struct FakeSession : velto::petalines::TutorialSession {
    velto::petalines::User* current_user() override { return &user; }
    void set_tutorial_active(bool active) override { calls.push_back(active ? "suspend" : "resume"); }
    void clear_board_selection() override { calls.push_back("clear selection"); }

    velto::petalines::User user;
    std::vector<std::string> calls;
};

// Updates the screen until its mode changes, at most the limit; the number of updates, -1 when
// the mode stayed.
template <class Screen>
int run_until_mode_changes(Screen& screen, int limit = 100)
{
    const int mode = screen.mode();
    for (int n = 1; n <= limit; ++n) {
        screen.on_calculate();
        if (screen.mode() != mode)
            return n;
    }
    return -1;
}

class HintFixture {
public:
    explicit HintFixture(const std::string& texts_xml = "<root/>")
        : skin("<root/>", texts_xml), system(app.mWidgetManager, nullptr)
    {
        app.mWidth = 800;
        app.mHeight = 600;
        app.mFrameTime = 32;
        test_support::GuiDriver::set_area(*app.mWidgetManager, 800, 600);
        velto::kit::set_screen_size(800, 600);
        skin.resources.add_font("root/tooltips/tooltip/font", font);
        skin.resources.add_image("root/start_location/grandma",
                                 gui_test::solid_image(portrait_width, portrait_height, 0xFF804020));
        skin.resources.add_image("root/dagger/normal", gui_test::solid_image(dagger_size, dagger_size, 0xFFFF0000));
        skin.create();
    }
    ~HintFixture() { system.discard_all(); }

    boost::shared_ptr<Kit::MemoryImage> make_fader()
    {
        auto fader = boost::make_shared<Kit::MemoryImage>();
        fader->Create(800, 600);
        velto::petalines::fill_fader_image(*fader);
        return fader;
    }
    // A left press at the point, offered to the controls as the screen system offers it.
    void press(velto::math::Point2<int> at)
    {
        velto::kit::Input input;
        input.set_position(at);
        system.dispatch(velto::kit::SelectPressEvent(input));
    }
    bool in_widget_manager(velto::kit::Control& control)
    {
        return app.mWidgetManager->HasWidget(static_cast<Kit::Widget*>(control.get_widget()));
    }

    Kit::KitAppBase app;
    gui_test::SkinFixture skin;
    velto::kit::ScreenSystem system;
    boost::shared_ptr<gui_test::TestFont> font = boost::make_shared<gui_test::TestFont>();
    FakeSession session;
};

}  // namespace hint_test
