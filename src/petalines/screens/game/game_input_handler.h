#pragma once
// The keys of play: Space pauses where the level allows it, and, with "debug/@cheats_enable" set
// in the application configuration, the developer keys: F11 wins the level (Ctrl+F11 loses it),
// G gives 100 gold (Ctrl+G takes 100). It has no picture and never reports a key as handled.
#include "petalines/screens/game/game_screen.h"
#include "velto/kit/gui/control.h"

namespace velto::petalines {

class GameScreen::InputHandler : public velto::kit::Control {
public:
    // A child of the screen's root control.
    explicit InputHandler(GameScreen& screen);

    // Wants every keyboard event.
    void test_event(velto::kit::TestResult& result, const velto::kit::events::Event& event) override;
    void process_event(velto::kit::ProcessResult& result, const velto::kit::events::Event& event) override;

private:
    GameScreen* screen_;
};

}  // namespace velto::petalines
