#pragma once
// The lesson on bouquet buyers, on the second level of the game. Once every buyer has arrived it
// holds the game, dims the screen except over the buyers' roll and explains their orders. A click
// on the balloon ends it; a click on a buyer instead lets that buyer pay for its order and opens
// the veil over the order and the gold with a second balloon, which a click ends. The keys go
// into the player's flag set and the screen pops itself after the fade-out. A level that ends
// before the lesson ends it (end_with_level).
//
//   auto lesson = boost::make_shared<TutorialBouquetsScreen>(session);
//   screen_system->push_overlay(lesson);
#include "petalines/levels/level_hints.h"
#include "velto/kit/gui/basic_screen.h"

#include <memory>

namespace Kit {
class MemoryImage;
}

namespace velto::petalines {

class HintBalloon;
class LessonSession;

class TutorialBouquetsScreen : public velto::kit::BasicScreen, public LevelHintScreen {
public:
    enum Mode {
        waiting_for_buyers = 0,
        fading_in = 1,
        first_balloon = 2,
        order_balloon = 3,
        fading_out = 4,
        finished = 5
    };

    // Needs a level with buyers (LessonSession::bouquets).
    explicit TutorialBouquetsScreen(LessonSession& session);
    ~TutorialBouquetsScreen() override;

    // The balloon and the veil go, the buyers are not asked any more and the game's suspension is
    // lifted; nothing is recorded for the player.
    void end_with_level() override;

    // One step of the lesson by the step taken at construction.
    void on_calculate() override;
    void on_draw(Kit::Graphics* g) override;

    int mode() const;
    float fader_alpha() const;
    HintBalloon* balloon() const;
    Kit::MemoryImage& fader() const;
    void set_mode_for_test(int mode);

private:
    struct _Impl_;
    std::unique_ptr<_Impl_> impl_;
};

}  // namespace velto::petalines
