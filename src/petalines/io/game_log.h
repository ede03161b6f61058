#pragma once
// The game's log: screens write their construction and activation lines here, the session one
// line per message. A message channel with an empty name, so its entries begin with "[] ".
//
//   log_line(game_log(), "ShopScreen::on_activated") << std::endl;
#include "velto/log/log.h"

namespace velto::petalines {

LogChannel& game_log();

}  // namespace velto::petalines
