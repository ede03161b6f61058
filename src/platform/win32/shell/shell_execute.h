#pragma once
// Opening a document or URL with the desktop's preferred program (xdg-open).
#include "platform/win32/windows_types.h"

#include <functional>
#include <string>

typedef void* HINSTANCE;

#ifndef SW_SHOWNORMAL
#define SW_SHOWNORMAL 1
#endif

// Only the verb "open" (or none) is known. The result is above 32 when the opener was started,
// else an error code (ERROR_FILE_NOT_FOUND 2 when no opener could be run). The opener runs detached.
HINSTANCE ShellExecuteA(HWND window, LPCSTR verb, LPCSTR file, LPCSTR parameters, LPCSTR folder, INT show);

namespace platform {

// Replaces the opener (tests): called with the file or URL, returns whether it was taken.
// An empty function restores xdg-open.
void set_shell_open_handler(std::function<bool(const std::string&)> handler);

}  // namespace platform
