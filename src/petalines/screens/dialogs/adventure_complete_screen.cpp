/*
 * Builds the adventure-complete result dialog from the skin's adventure_complete_screen node: two
 * header texts, then the whole game's rows from the stat, and logs its construction.
 */
#include "petalines/screens/dialogs/adventure_complete_screen.h"

#include "petalines/io/game_log.h"
#include "petalines/screens/dialogs/stat_texts.h"
#include "petalines/stats/game_stat.h"

#include <ostream>

namespace velto::petalines {

AdventureCompleteScreen::AdventureCompleteScreen(const GameStat& stat)
    : ResultDialog("root/adventure_complete_screen", 9)
{
    add_header("/header_1", "root/headers/@adventure_complete_1");
    add_header("/header_2", "root/headers/@adventure_complete_2");
    add_game_rows(stat);
    log_line(game_log(), "AdventureCompleteScreen Constructed") << std::endl;
}

AdventureCompleteScreen::~AdventureCompleteScreen() = default;

}  // namespace velto::petalines
