#pragma once
// A one-balloon hint: the veil its creator prepared fades in, grandma's balloon speaks about one
// point of the screen until the player clicks it, the veil fades out, the hint's key goes into
// the player's flag set and the screen pops itself. The game stands still while the screen lives,
// or until a level that ends before the hint ends it (end_with_level).
//
//   auto hint = boost::make_shared<TutorialSimpleScreen>(session, fader, text, point, "shop_button");
//   screen_system->push_overlay(hint);
#include "petalines/levels/level_hints.h"
#include "velto/kit/gui/basic_screen.h"
#include "velto/math/point2.h"

#include <boost/shared_ptr.hpp>

#include <memory>
#include <string>

namespace Kit {
class MemoryImage;
}

namespace velto::kit {
class Control;
}

namespace velto::petalines {

class HintBalloon;
class TutorialSession;

class TutorialSimpleScreen : public velto::kit::BasicScreen, public LevelHintScreen {
public:
    enum Mode { fading_in = 0, waiting = 1, fading_out = 2, finished = 3 };

    // Suspends the game's updates and clears the board's selection.
    TutorialSimpleScreen(TutorialSession& session, const boost::shared_ptr<Kit::MemoryImage>& fader,
                         const std::wstring& text, const math::Point2<int>& point, const std::string& hint_name,
                         bool flip_horizontal = false, bool flip_vertical = false);
    // Resumes the game's updates.
    ~TutorialSimpleScreen() override;

    // The balloon and the veil go and the game's updates resume; nothing is recorded for the player.
    void end_with_level() override;

    // One step of the hint by the step taken at construction (the given one is not used).
    void on_calculate() override;
    void on_draw(Kit::Graphics* g) override;

    int mode() const;
    float fader_alpha() const;
    float step() const;
    // The balloon while it is shown.
    HintBalloon* balloon() const;
    // The control over the balloon's content that takes the closing click, null without one.
    velto::kit::Control* click_handler() const;
    // Any other value makes the next step throw (a broken state).
    void set_mode_for_test(int mode);

private:
    struct _Impl_;
    std::unique_ptr<_Impl_> impl_;
};

}  // namespace velto::petalines
