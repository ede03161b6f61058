#pragma once
// The debugger-output sink. Text goes to stderr when a debugger is attached (a tracer of the
// process) or the developer flag PETALINES_DEBUG_OUTPUT is set to anything but "0"; else nowhere.
#include "platform/win32/windows_types.h"

#include <functional>
#include <string_view>

namespace platform {

// True when a tracer is attached or the developer flag is set.
bool is_debugger_present();
void output_debug_string(std::string_view text);
// Stops in the debugger when one is attached; does nothing otherwise.
void debug_break();

// Redirects debugger output into a function (for tests); while set, a debugger counts as
// present. An empty function restores the normal sink.
void set_debug_output_capture(std::function<void(std::string_view)> capture);

}  // namespace platform

inline BOOL IsDebuggerPresent() { return platform::is_debugger_present() ? TRUE : FALSE; }
inline void OutputDebugStringA(const char* text)
{
    if (text)
        platform::output_debug_string(text);
}
inline void DebugBreak() { platform::debug_break(); }
