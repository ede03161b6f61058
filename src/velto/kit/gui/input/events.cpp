#include "velto/kit/gui/input/events.h"

namespace velto::kit::events {

// Out of line: the event classes' type information lives here.
Event::~Event() = default;

}  // namespace velto::kit::events
