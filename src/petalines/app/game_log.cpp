/*
 * Keeps one process-wide "game" log channel, made at first use.
 */
#include "petalines/app/game_log.h"

namespace velto::petalines {

LogChannel& game_log()
{
    static LogChannel channel("game", 4, 0);
    return channel;
}

}  // namespace velto::petalines
