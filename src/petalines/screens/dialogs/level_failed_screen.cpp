/*
 * Builds the lost-level dialog once, in its constructor: two headlines and a table holding the
 * lives left, then the level's statistics, all added through ResultDialog's add_header and
 * add_row.
 */
#include "petalines/screens/dialogs/level_failed_screen.h"

#include "petalines/board/level_stat.h"
#include "petalines/io/game_log.h"
#include "petalines/screens/dialogs/stat_texts.h"

#include <ostream>

namespace velto::petalines {

// The seven table rows cover the five rows always added plus combs and butterflies, which are
// added only when above 0, so no row is ever dropped.
LevelFailedScreen::LevelFailedScreen(const LevelStat& stat, std::int32_t lives) : ResultDialog("root/level_failed", 7)
{
    add_header("/header_1", "root/headers/@level_failed_1");
    add_header("/header_2", "root/headers/@level_failed_2");
    // Only the lives label is read under this dialog's own skin path; every other label comes from
    // the shared level statistics path.
    add_row(skin_path() + "/@lives", format_number(lives));
    add_row(stat_path + "/@points", format_number(stat.points()));
    add_row(stat_path + "/@gold", format_number(stat.gold()));
    add_row(stat_path + "/@turns", format_number(stat.turns()));
    add_row(stat_path + "/@max_avalanche", format_number(stat.max_avalanche()));
    if (stat.combs() > 0)
        add_row(stat_path + "/@combs", format_number(stat.combs()));
    if (stat.butterflies() > 0)
        add_row(stat_path + "/@butterflyes", format_number(stat.butterflies()));
    log_line(game_log(), "LevelFailedScreen Constructed") << std::endl;
}

LevelFailedScreen::~LevelFailedScreen() = default;

}  // namespace velto::petalines
