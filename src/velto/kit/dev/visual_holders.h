#pragma once
// The one process-wide point that tells whether the live editing overlay is installed and shown.
// The screen system and the input processor ask it before they hand input on; rectangle property
// holders find the overlay through it. Nothing is installed unless the developer tools do it, and
// the pointer never owns the overlay. Main thread only.
namespace velto::kit {

class KitVisualHoldersManager;

// Installs the overlay, or removes it with null.
void set_visual_holders_manager(KitVisualHoldersManager* manager);
KitVisualHoldersManager* visual_holders_manager();
// True while an overlay is installed and shown.
bool visual_holders_active();

}  // namespace velto::kit
