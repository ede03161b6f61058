#pragma once
// Named mutexes that span processes, as the single-instance check uses them. A named mutex is a
// lock file, "<name>.lock", held with flock in the instance folder; creating one that another
// process holds reports ERROR_ALREADY_EXISTS. A registered window message posted to
// HWND_BROADCAST also reaches the first process that registered it: that process listens on the
// UNIX socket "<name>.sock" in the same folder and posts the message to its own windows.
#include "platform/win32/windows_types.h"

#include <string>

#define ERROR_SUCCESS 0
#define ERROR_ALREADY_EXISTS 183

struct SECURITY_ATTRIBUTES;

// The mutex handle; with a name held by another process, GetLastError() is ERROR_ALREADY_EXISTS
// afterwards and the handle does not own the lock. Null when the lock file cannot be made.
HANDLE CreateMutexW(SECURITY_ATTRIBUTES* attributes, BOOL initial_owner, LPCWSTR name);
BOOL ReleaseMutex(HANDLE mutex);
// Closes a handle made by CreateMutexW (the lock is released with it).
BOOL CloseHandle(HANDLE handle);

DWORD GetLastError();
void SetLastError(DWORD error);

namespace platform {

// Folder of the lock files and wake-up sockets, where they can always be made whatever the data
// folders allow: "$XDG_RUNTIME_DIR/petalines" when that folder is usable, else
// "<temporary folder>petalines-<user id>". It is made private to the user (make_private_folder);
// one that is not (another user's, open to others, a link) is not used: the mutex cannot be made,
// and wake-ups are neither listened for nor sent.
std::string instance_folder();

}  // namespace platform
