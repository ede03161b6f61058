/*
 * Builds the won-level dialog once, in its constructor; its skin path is the level statistics path
 * itself, so its table, headline and row labels all come from the same place.
 */
#include "petalines/screens/dialogs/level_stat_screen.h"

#include "petalines/board/level_stat.h"
#include "petalines/io/game_log.h"
#include "petalines/screens/dialogs/stat_texts.h"

#include <ostream>

namespace velto::petalines {

// Points and turns are always added and up to five rows are optional, so at most seven rows
// arrive, exactly the table's size.
LevelStatScreen::LevelStatScreen(const LevelStat& stat) : ResultDialog(stat_path, 7)
{
    add_header("/header", "root/headers/@level_stat");
    add_row(stat_path + "/@points", format_number(stat.points()));
    if (stat.gold() > 0)
        add_row(stat_path + "/@gold", format_number(stat.gold()));
    add_row(stat_path + "/@turns", format_number(stat.turns()));
    if (stat.max_avalanche() > 0)
        add_row(stat_path + "/@max_avalanche", format_number(stat.max_avalanche()));
    if (stat.combs() > 0)
        add_row(stat_path + "/@combs", format_number(stat.combs()));
    if (stat.butterflies() > 0)
        add_row(stat_path + "/@butterflyes", format_number(stat.butterflies()));
    // Any nonzero time adds the row, formatted by format_play_time as minutes and seconds, or with
    // hours from one hour on.
    if (stat.time() != 0)
        add_row(stat_path + "/@time_text", format_play_time(stat.time()));
    log_line(game_log(), "StatisticScreen Constructed") << std::endl;
}

LevelStatScreen::~LevelStatScreen() = default;

}  // namespace velto::petalines
