/*
 * Process-wide flag, atomic so that set_skin_mode and skin_mode may run on different threads.
 */
#include "velto/kit/resources/skin_mode.h"

#include <atomic>

namespace velto::kit {

namespace {
std::atomic<bool> g_skin_mode{false};
}

void set_skin_mode(bool on) { g_skin_mode = on; }

bool skin_mode() { return g_skin_mode; }

}  // namespace velto::kit
