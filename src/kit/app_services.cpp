// Operations of the application object that belong to its screen-saver mode, demos and developer
// tools. Each does the least its callers in the shell rely on: no screen-saver log, no demo file,
// no developer keys.
#include "kit/kit_app_base.h"

namespace Kit {

void KitAppBase::LogScreenSaverError(const std::string&) {}

// Developer tools.

bool KitAppBase::DebugKeyDown(int)
{
    return false;
}

std::string KitAppBase::GetProgramInfo()
{
    return std::string();
}

}  // namespace Kit
