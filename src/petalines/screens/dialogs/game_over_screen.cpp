/*
 * Builds the game-over result dialog: one header text from the skin, the game's rows from the
 * stat, and a log line on construction.
 */
#include "petalines/screens/dialogs/game_over_screen.h"

#include "petalines/io/game_log.h"
#include "petalines/screens/dialogs/stat_texts.h"
#include "petalines/stats/game_stat.h"

#include <ostream>

namespace velto::petalines {

GameOverScreen::GameOverScreen(const GameStat& stat) : ResultDialog("root/game_over", 9)
{
    add_header("/header", "root/headers/@game_over");
    add_game_rows(stat);
    log_line(game_log(), "GameOverScreen Constructed") << std::endl;
}

GameOverScreen::~GameOverScreen() = default;

}  // namespace velto::petalines
