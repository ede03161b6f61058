#pragma once
// The skin's load-on-demand mode: while it is set, the skin's resources come through the group
// resource manager as they are asked for, and a group load of the GUI layer's resource manager
// finishes at once instead of loading the manifests' records.
namespace velto::kit {

void set_skin_mode(bool on);
bool skin_mode();

}  // namespace velto::kit
