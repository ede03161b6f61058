// Operations of the application object that belong to its screen-saver mode and developer tools.
#include "kit/kit_app_base.h"

#include "kit/screen_saver.h"

namespace Kit {

void KitAppBase::LogScreenSaverError(const std::string& text)
{
    static ScreenSaverLog log;
    log.Write(text, mClock->GetTickCount());
}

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
