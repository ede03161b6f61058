/*
 * Builds a pause overlay that does two things: it draws one skin text and it closes on Space. The
 * InputHandler child control claims every key press in test_event. In process_event it pops the
 * screen system only for a Space press that has not been consumed, and it reports the event as
 * processed in that case alone. The constructor lays out the text from skin entries under the
 * pause path and centres it horizontally on the skin position.
 */
#include "petalines/screens/menus/pause_screen.h"

#include "petalines/io/game_log.h"
#include "platform/win32/input/virtual_keys.h"
#include "velto/kit/dev/property_manager_selecter.h"
#include "velto/kit/gui/input/keyboard_events.h"
#include "velto/kit/gui/screen_system.h"
#include "velto/kit/gui/skin/skin.h"

#include <boost/make_shared.hpp>

#include <ostream>
#include <string>

namespace velto::petalines {

namespace {
const std::string pause_path = "root/pause_screen";
}

PauseScreen::InputHandler::InputHandler(velto::kit::Control* parent, velto::kit::ScreenSystem& system)
    : Control(parent, "", velto::kit::lang_property_manager_id), system_(&system)
{}

void PauseScreen::InputHandler::test_event(velto::kit::TestResult& result, const velto::kit::events::Event& event)
{
    if (dynamic_cast<const velto::kit::KeyPressEvent*>(&event))
        result.set();
}

void PauseScreen::InputHandler::process_event(velto::kit::ProcessResult& result, const velto::kit::events::Event& event)
{
    // Starts as unprocessed, so a press that is not Space, or is already consumed, falls through
    // untouched.
    result.reset();
    const auto* press = dynamic_cast<const velto::kit::KeyPressEvent*>(&event);
    if (!press || press->get_key() != VK_SPACE || event.is_consumed())
        return;
    // Pops the system's top screen, whichever screen that is at the time.
    system_->pop();
    result.set();
}

PauseScreen::PauseScreen(velto::kit::ScreenSystem& system) : BasicScreen(&system, pause_path)
{
    input_handler_ = boost::make_shared<InputHandler>(control(), system);
    velto::kit::Skin& skin = *velto::kit::skin();
    const std::string text_path = pause_path + "/text";
    const math::Point2<int> place = skin.position(text_path);
    const math::Dimensions2<int> area = skin.dimensions(text_path);
    text_.set_dimensions(area);
    text_.set_font(skin.font(pause_path + "/font"));
    text_.set_color(skin.color(text_path));
    text_.set_text(skin.text(pause_path + "/@text"));
    // The skin position is the text's top centre: x 400 with a width of 200 puts the left edge at
    // 300.
    text_.set_position({place.x - area.width / 2, place.y});
    log_line(game_log(), "PauseScreen Constructed") << std::endl;
}

PauseScreen::~PauseScreen() = default;

void PauseScreen::on_draw(Kit::Graphics* g) { text_.draw(g); }

}  // namespace velto::petalines
