#pragma once
// The clock and the sleep of the main loop. The application reads time and sleeps only through
// its clock, so tests drive the loop's timing rules with a clock of their own.
#include "platform/win32/windows_types.h"

namespace Kit {

class AppClock {
public:
    virtual ~AppClock() {}
    // Multimedia time in milliseconds (wraps at 2^32).
    virtual DWORD TimeGetTime() = 0;
    // System tick count in milliseconds (wraps at 2^32).
    virtual DWORD GetTickCount() = 0;
    virtual void Sleep(DWORD ms) = 0;
};

// The monotonic clock of the platform layer.
class SystemAppClock : public AppClock {
public:
    DWORD TimeGetTime() override;
    DWORD GetTickCount() override;
    void Sleep(DWORD ms) override;
};

}  // namespace Kit
