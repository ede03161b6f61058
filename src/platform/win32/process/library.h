#pragma once
// Run-time loading of shared libraries under the names the framework uses. A bare name ("tool")
// stands for "libtool.so", looked for first in the program's folder, then where the system
// loader looks; a name with a "/" or ending in ".so" is used as given.
#include "platform/win32/windows_types.h"

struct HINSTANCE__;
typedef HINSTANCE__* HMODULE;
typedef void (*FARPROC)();

// Null when the library cannot be loaded.
HMODULE LoadLibraryA(LPCSTR name);
// Null when the library has no such export.
FARPROC GetProcAddress(HMODULE module, LPCSTR name);
BOOL FreeLibrary(HMODULE module);
