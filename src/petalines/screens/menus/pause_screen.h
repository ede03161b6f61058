#pragma once
// The pause of play: one text over the game screen until the Space key. Escape and Enter do
// nothing, and it shows and goes without an effect.
#include "velto/kit/gui/basic_screen.h"
#include "velto/kit/gui/control.h"
#include "velto/kit/gui/spots/text_spot.h"

#include <boost/shared_ptr.hpp>

namespace velto::petalines {

class PauseScreen : public velto::kit::BasicScreen {
public:
    // Takes every key press; a Space no earlier control consumed queues the pop of the system's
    // top screen.
    class InputHandler : public velto::kit::Control {
    public:
        InputHandler(velto::kit::Control* parent, velto::kit::ScreenSystem& system);

        void test_event(velto::kit::TestResult& result, const velto::kit::events::Event& event) override;
        void process_event(velto::kit::ProcessResult& result, const velto::kit::events::Event& event) override;

    private:
        velto::kit::ScreenSystem* system_;
    };

    // The system the game screen lives in.
    explicit PauseScreen(velto::kit::ScreenSystem& system);
    ~PauseScreen() override;

    void on_draw(Kit::Graphics* g) override;

    const velto::kit::TextSpot& text() const { return text_; }
    InputHandler& input_handler() { return *input_handler_; }

private:
    boost::shared_ptr<InputHandler> input_handler_;
    velto::kit::TextSpot text_;
};

}  // namespace velto::petalines
