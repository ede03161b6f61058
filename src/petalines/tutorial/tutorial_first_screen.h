#pragma once
// The scripted lesson of the game's first level. It lays a fixed board from "data/tutorial/
// board.dat" over the level's own, its flower kinds standing for the level's kinds in play, dims
// the screen with holes over the cells it teaches, and lets the player make only the two taught
// moves: one triangle turned with the left button, then another with the right button; between
// them it explains the chain the first move made and the gather control. At the end it records
// "first_screen" for the player and pops itself. Saving is forbidden while it lives; a level that
// ends before the lesson ends it (end_with_level).
//
//   auto lesson = boost::make_shared<TutorialFirstScreen>(session);
//   screen_system->push_overlay(lesson);
#include "petalines/levels/level_hints.h"
#include "velto/kit/gui/basic_screen.h"

#include <memory>
#include <string>

namespace Kit {
class Image;
class MemoryImage;
}  // namespace Kit

namespace velto::kit {
class Control;
}

namespace velto::petalines {

class LessonSession;
class HintBalloon;
namespace detail {
class LessonInputHandler;
}

// Where the lesson's board is read from.
inline constexpr const char* tutorial_board_file = "data/tutorial/board.dat";

class TutorialFirstScreen : public velto::kit::BasicScreen, public LevelHintScreen {
public:
    // Needs a level on the board. A board file that is missing, damaged or of another size than
    // the level's board is ignored: the level keeps its own board.
    explicit TutorialFirstScreen(LessonSession& session, const std::string& board_file = tutorial_board_file);
    // Ends the lesson as end_with_level does.
    ~TutorialFirstScreen() override;

    // Lets go of the board and the game's listener list; the balloon, the veil and the input filter
    // go, the game's suspension is lifted and saving is allowed again. The lesson stays unfinished:
    // nothing is recorded for the player.
    void end_with_level() override;

    // One step of the lesson by the step taken at construction.
    void on_calculate() override;
    // The blinking marker under the veil, then the veil.
    void on_draw(Kit::Graphics* g) override;

    int mode() const;
    float fader_alpha() const;
    int moved_count() const;
    bool board_file_used() const;
    HintBalloon* balloon() const;
    // The dagger button of the current balloon.
    velto::kit::Control* dagger() const;
    // Null once the lesson has ended with its level.
    detail::LessonInputHandler* input_handler() const;
    Kit::MemoryImage& fader() const;
    // Null while no marker blinks.
    Kit::Image* blink_image() const;
    math::Point2<int> blink_position() const;
    void set_mode_for_test(int mode);

private:
    struct _Impl_;
    std::unique_ptr<_Impl_> impl_;
};

}  // namespace velto::petalines
