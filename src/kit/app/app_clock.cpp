/*
 * Forwards each AppClock call unchanged to the platform's timeGetTime, GetTickCount and Sleep.
 */
#include "kit/app/app_clock.h"

#include "platform/clock.h"

namespace Kit {

DWORD SystemAppClock::TimeGetTime() { return timeGetTime(); }

DWORD SystemAppClock::GetTickCount() { return ::GetTickCount(); }

void SystemAppClock::Sleep(DWORD ms) { ::Sleep(ms); }

}  // namespace Kit
