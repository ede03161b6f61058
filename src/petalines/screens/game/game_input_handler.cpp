/*
 * Adds a control to the screen's root control. test_event claims every keyboard event, and
 * process_event acts only on key presses. Developer keys set the screen's force flags or change
 * the game's gold, and Space asks the screen for a pause. Whether the pause opens is decided by
 * push_pause.
 */
#include "petalines/screens/game/game_input_handler.h"

#include "petalines/options/options.h"
#include "petalines/screens/game_services.h"
#include "petalines/stats/game_stat.h"
#include "platform/win32/input/virtual_keys.h"
#include "velto/kit/dev/property_manager_selecter.h"
#include "velto/kit/gui/input/keyboard_events.h"

namespace velto::petalines {

namespace {
const int key_g = 'G';
// The amount is signed so that Ctrl can negate it: Ctrl+G adds -100.
const std::int32_t cheat_gold = 100;
}  // namespace

GameScreen::InputHandler::InputHandler(GameScreen& screen)
    : Control(screen.control(), "", velto::kit::lang_property_manager_id), screen_(&screen)
{}

void GameScreen::InputHandler::test_event(velto::kit::TestResult& result, const velto::kit::events::Event& event)
{
    if (dynamic_cast<const velto::kit::KeyboardEvent*>(&event))
        result.set();
}

void GameScreen::InputHandler::process_event(velto::kit::ProcessResult& result, const velto::kit::events::Event& event)
{
    // The result is reset at the start and nothing here sets it.
    result.reset();
    const auto* press = dynamic_cast<const velto::kit::KeyPressEvent*>(&event);
    if (!press)
        return;
    const int key = press->get_key();
    if (cheats_enabled()) {
        // The Ctrl state is read once per press and chooses between each key's two actions.
        const bool control_down = press->is_key_down(VK_CONTROL);
        if (key == VK_F11) {
            if (control_down)
                screen_->force_fail();
            else
                screen_->force_win();
        } else if (key == key_g) {
            // Without a game in hand G does nothing.
            if (GameScreenGame* game = screen_->session().game())
                game->stat().add_gold(control_down ? -cheat_gold : cheat_gold);
        }
    }
    // Space is tested after the developer keys and whether cheats are on or off. It is skipped
    // when some other handler has already consumed the event.
    if (!event.is_consumed() && key == VK_SPACE)
        screen_->push_pause();
}

}  // namespace velto::petalines
