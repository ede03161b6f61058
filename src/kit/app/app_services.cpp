// The screen-saver mode's log in place of message boxes.
#include "kit/app/kit_app_base.h"
#include "kit/app/screen_saver.h"

namespace Kit {

void KitAppBase::LogScreenSaverError(const std::string& text)
{
    static ScreenSaverLog log;
    log.Write(text, mClock->GetTickCount());
}

}  // namespace Kit
