#include "petalines/io/game_log.h"

namespace velto::petalines {

LogChannel& game_log()
{
    static LogChannel channel("", 4, 0);  // flags 4: the message kind
    return channel;
}

}  // namespace velto::petalines
