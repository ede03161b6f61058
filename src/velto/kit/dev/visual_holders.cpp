/*
 * Holds the one installed overlay without owning it; the overlay counts as active only while
 * installed and reporting itself shown.
 */
#include "velto/kit/dev/visual_holders.h"

#include "velto/kit/dev/visual_holders_manager.h"

namespace velto::kit {

namespace {
KitVisualHoldersManager* installed = nullptr;
}

void set_visual_holders_manager(KitVisualHoldersManager* manager) { installed = manager; }
KitVisualHoldersManager* visual_holders_manager() { return installed; }
bool visual_holders_active() { return installed && installed->is_active(); }

}  // namespace velto::kit
