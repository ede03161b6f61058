#pragma once
// Folder search and file attributes with the Win32 shapes: FindFirstFileA / FindNextFileA /
// FindClose over one folder with the wildcards "*" and "?" (matched without regard to case,
// "*.*" matching every name), and GetFileAttributesA. Names may use "/" or "\" and any case.
#include "platform/win32/windows_types.h"

#define FILE_ATTRIBUTE_READONLY 0x00000001u
#define FILE_ATTRIBUTE_HIDDEN 0x00000002u
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010u
#define FILE_ATTRIBUTE_NORMAL 0x00000080u
#define INVALID_FILE_ATTRIBUTES 0xFFFFFFFFu

struct WIN32_FIND_DATAA {
    DWORD dwFileAttributes;
    FILETIME ftCreationTime;
    FILETIME ftLastAccessTime;
    FILETIME ftLastWriteTime;
    DWORD nFileSizeHigh;
    DWORD nFileSizeLow;
    DWORD dwReserved0;
    DWORD dwReserved1;
    CHAR cFileName[MAX_PATH];
    CHAR cAlternateFileName[14];
};

// Lists the entries of the pattern's folder whose names match its last component, "." and ".."
// included when they match, sorted without regard to case. INVALID_HANDLE_VALUE when nothing
// matches or the folder cannot be read.
HANDLE FindFirstFileA(LPCSTR pattern, WIN32_FIND_DATAA* data);
BOOL FindNextFileA(HANDLE search, WIN32_FIND_DATAA* data);
BOOL FindClose(HANDLE search);

// FILE_ATTRIBUTE_* bits of a file or folder, INVALID_FILE_ATTRIBUTES when it does not exist.
DWORD GetFileAttributesA(LPCSTR name);

namespace platform {

// Windows wildcard match of one name: "*" any run, "?" one character, ASCII case ignored; a
// pattern ending in ".*" also matches the name without any extension ("*.*" matches all).
bool wildcard_match(const char* pattern, const char* name);

// Seconds since 1970 (UTC) as a FILETIME.
FILETIME filetime_from_unix(long long seconds, long nanoseconds = 0);

}  // namespace platform
