#pragma once
// The game's log channel: screens write their construction and activation lines here, the
// session one line per message. Entries go to the default log under the name "game".
//
//   log_line(game_log(), "ShopScreen::on_activated") << std::endl;
#include "velto/log.h"

namespace velto::petalines {

LogChannel& game_log();

}  // namespace velto::petalines
