#include "petalines/tutorial/tutorial_screen_setup.h"

#include "kit/app/kit_app_base.h"
#include "petalines/screens/effects/screen_image.h"
#include "petalines/tutorial/tutorial_session.h"
#include "velto/kit/gui/basic_screen.h"
#include "velto/kit/gui/screen_control.h"
#include "velto/kit/gui/screen_system.h"

namespace velto::petalines {

void set_up_hint_screen(velto::kit::BasicScreen& screen)
{
    velto::kit::Control* root = screen.control();
    const auto [width, height] = window_size(Kit::kit_app_instance);
    root->set_position({0, 0});
    root->set_dimensions({width, height});
    // The GUI layer gives focus only on request, so turning the fader off is all there is to do.
    if (auto* screen_control = dynamic_cast<velto::kit::ScreenControl*>(root))
        screen_control->disable_fader();
}

void end_hint_screen(velto::kit::BasicScreen& screen, TutorialSession& session, const char* key)
{
    record_tutorial_key(session, key);
    if (velto::kit::ScreenSystem* system = screen.screen_system())
        system->pop();
}

}  // namespace velto::petalines
