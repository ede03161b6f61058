// What each kind keeps of the base's panels when the game screen builds the level's screen.
#include "petalines/levels/kinds/clear_web_level.h"
#include "petalines/levels/kinds/kind_board.h"
#include "petalines/levels/kinds/puzzle_level.h"
#include "petalines/levels/kinds/survival_level.h"

#include <gtest/gtest.h>

namespace {

using namespace kind_board;

// Builds a board of the given kind, shows it, and copies the panel names the fake parts recorded.
// It then detaches the screen and expects the board manager to be gone.
template <class Kind>
std::vector<std::string> panels_on_screen(const char* mode)
{
    KindBoard<Kind> board(line_after_turn, {}, {}, mode);
    board.show();
    std::vector<std::string> made = board.game.parts.made;
    board.level->detach_screen();
    EXPECT_EQ(board.level->board_manager(), nullptr);
    return made;
}

TEST(KindScreens, EachKindPutsTheBasePanelsItKeepsOnItsScreen)
{
    // The lists compare in order, so each kind must make its panels in the order given.
    EXPECT_EQ(panels_on_screen<ClearWebLevel>("clear_web"),
              (std::vector<std::string>{"game_stat", "select_bonus", "lives"}));
    EXPECT_EQ(panels_on_screen<SurvivalLevel>("survival"), (std::vector<std::string>{"game_stat", "select_bonus"}))
        << "no lives in survival";
    EXPECT_EQ(panels_on_screen<PuzzleLevel>("puzzle"), (std::vector<std::string>{"lives"}))
        << "no statistics panel or bonus bar in a puzzle";
}

}  // namespace
